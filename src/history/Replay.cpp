/*
 * Replays a history in two stages: ItemsOf runs the events (all, or the first eventCount) through
 * a Standing to learn which Rounds and closes stand and what can be reverted or redone, then the
 * fold functions feed those items one by one through the recording functions into a player-set
 * file, starting from the baseline or from nothing. The fold templates take either Items, which
 * point into the history's events and are copied from, or Played, which are moved from. When the
 * Player Set's current key splits into names, those names replace the typed ones in every Round
 * and in the baseline, so renames read as if typed that way.
 */
#include "history/Replay.h"

#include "history/Standing.h"

namespace tt::history {

namespace {

const recording::RoundEntry* EntryOf(const Item& item) { return item.entry; }
const recording::RoundEntry* EntryOf(const Played& p) { return p.isClose ? nullptr : &p.entry; }
const recording::RoundEntry* EntryOf(const Event& e) { return IsClose(e) ? nullptr : &e.entry; }

template <class Slot>
std::optional<ChangeNote> NoteOf(const Kept<Slot>* k, const std::vector<Slot>& items) {
    if (!k) return std::nullopt;
    ChangeNote note{k->kind, k->round, k->when, k->revertedWhen, {}, k->from, k->to};
    // The Round concerned: one taken away or put back, or a correction's Round as it will stand.
    const Slot* round = WithKind(k->kind, [&]<class Home>() -> const Slot* { return Home::Concerned(*k, items); });
    // A close has no entry, so a note about one keeps none.
    if (round && EntryOf(*round)) note.entry = *EntryOf(*round);
    return note;
}

template <class Slot>
UndoState UndoAt(Standing<Slot>& standing) {
    UndoState undo;
    const std::vector<Slot>& items = standing.Items();
    undo.toRevert = NoteOf(standing.ToRevert(), items);
    undo.toRedo = NoteOf(standing.ToRedo(), items);
    undo.lastChangeWhen = standing.LastChangeWhen();
    undo.importTaken = standing.ImportTaken();
    undo.key = standing.Key();
    // Set only when a reverted rebuild tops the redo stack; the inner value is the file's bytes
    // before it, or nothing when there was no file.
    if (const auto* rebuild = standing.RebuildTaken()) undo.rebuildTaken.emplace(rebuild->fileBefore);
    return undo;
}

}  // namespace

UndoState UndoOf(Standing<Item>& standing) { return UndoAt(standing); }
UndoState UndoOf(Standing<Played>& standing) { return UndoAt(standing); }
UndoState UndoOf(Standing<Event>& standing) { return UndoAt(standing); }

Result<std::vector<Item>> ItemsOf(const History& h, std::optional<std::size_t> eventCount, UndoState* undo) {
    // A count past the end is clamped: asking for 10 events of a 6-event history replays all 6.
    const std::size_t n = eventCount ? std::min(*eventCount, h.events.size()) : h.events.size();
    Standing<Item> standing(h.key);
    standing.Items().reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        if (auto why = ApplyEvent(standing, h.events[k]))
            return Error{"event " + std::to_string(k + 1) + " of the history: " + *why};
    if (undo) *undo = UndoOf(standing);
    return std::move(standing.Items());
}

namespace {

// A Round's date and entries from where its item keeps them: copied from
// the events an Item points into, moved from a Played.
const std::string& WhenTaken(const Item& item) { return *item.when; }
// Returns an rvalue reference so the date and entries are moved into the row, leaving the Played
// empty; each Played can be folded only once.
std::string&& WhenTaken(Played& p) { return std::move(p.when); }
const recording::RoundEntry& EntryTaken(const Item& item) { return *item.entry; }
recording::RoundEntry&& EntryTaken(Played& p) { return std::move(p.entry); }

template <class Slot>
void FoldOne(Replayed& r, Slot& item) {
    if (item.isClose) {
        // A close lapses where no Tourney is open.
        if (!r.file || r.file->currentRounds < 1 || r.file->currentRounds > 9) return;
        r.file = recording::CloseEarly(*r.file, recording::CurrentFiguresOf(*r.file, {}));
        (r.rounds.empty() ? r.closedAfterBaseline : r.rounds.back().closedAfter) = WhenTaken(item);
        return;
    }
    RoundRow& row = r.rounds.emplace_back();
    row.number = static_cast<int>(r.rounds.size());
    row.when = WhenTaken(item);
    row.entry = EntryTaken(item);
    // Empty names mean no key was split (as in Fold), so entries keep the names typed.
    if (!r.player1.empty() && (row.entry.player1 != r.player1 || row.entry.player2 != r.player2)) {
        // As if typed with the names the renames left.
        row.entry.player1 = r.player1;
        row.entry.player2 = r.player2;
    }
    // Numbers the Tourney as the file will count it: tourneys already played plus one, so a first
    // Round with no file is in Tourney 1.
    row.tourney = (r.file ? r.file->tourneysPlayed : 0) + 1;
    if (r.file)
        recording::FoldRoundInPlace(*r.file, row.entry);
    else
        r.file = recording::FirstRoundFile(row.entry);
}

// `items`: Items (copied from) or Played (moved from).
template <class Items>
void FoldAll(Replayed& r, Items& items) {
    // Starts again from the baseline, so folding twice into one Replayed does not stack Rounds.
    r.file = r.baseline;
    r.rounds.reserve(items.size());
    for (auto& item : items) FoldOne(r, item);
}

}  // namespace

void FoldItem(Replayed& r, const Item& item) { FoldOne(r, item); }

Replayed Fold(const std::optional<store::PlayerSetFile>& baseline, const std::vector<Item>& items) {
    Replayed r;
    r.baseline = baseline;
    FoldAll(r, items);
    return r;
}

store::PlayerSetFile WithNames(store::PlayerSetFile file, const std::string& player1, const std::string& player2) {
    // The old names are saved first, so renaming player1Name cannot change what player2Name is
    // compared with; with Bob and Ann renamed to Rob and Ann, every Bob becomes Rob.
    const std::string was1 = file.player1Name, was2 = file.player2Name;
    const auto rename = [&](std::string& name) {
        if (name == was1)
            name = player1;
        else if (name == was2)
            name = player2;
    };
    rename(file.player1Name);
    rename(file.player2Name);
    for (auto& slot : file.slots)
        if (!slot.IsEmpty()) {
            rename(slot.leaderName);
            rename(slot.otherName);
        }
    return file;
}

namespace {

template <class Items>
Replayed FoldHistoryOf(const History& h, Items& items, UndoState undo) {
    Replayed r;
    // While the import that brought the history is reverted, nothing stands, so the fold starts
    // from no baseline.
    if (!undo.importTaken) r.baseline = h.baseline;
    // Every Round, and the baseline, as if typed with the names the Player Set has now.
    if (auto parts = SplitPlayerSetKey(undo.key.empty() ? h.key : undo.key)) {
        r.player1 = parts->player1;
        r.player2 = parts->player2;
        if (r.baseline && (r.baseline->player1Name != r.player1 || r.baseline->player2Name != r.player2))
            r.baseline = WithNames(std::move(*r.baseline), r.player1, r.player2);
    }
    FoldAll(r, items);
    r.undo = std::move(undo);
    return r;
}

}  // namespace

Replayed FoldHistory(const History& h, const std::vector<Item>& items, UndoState undo) {
    return FoldHistoryOf(h, items, std::move(undo));
}

// Taken by value so the Played items can be moved into the rows.
Replayed FoldHistory(const History& h, std::vector<Played> played, UndoState undo) {
    return FoldHistoryOf(h, played, std::move(undo));
}

Result<Replayed> Replay(const History& h, std::optional<std::size_t> eventCount) {
    UndoState undo;
    auto items = ItemsOf(h, eventCount, &undo);
    if (!items) return items.error();
    return FoldHistory(h, *items, std::move(undo));
}

}  // namespace tt::history
