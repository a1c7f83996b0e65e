#include "history/Replay.h"

#include "history/Standing.h"

namespace tt::history {

namespace {

std::optional<ChangeNote> NoteOf(const Kept<Item>* k, const std::vector<Item>& items) {
    if (!k) return std::nullopt;
    ChangeNote note{k->kind, k->round, k->when, k->revertedWhen, {}, k->from, k->to};
    // The Round concerned: one taken away or put back, or a correction's Round as it will stand.
    const Item* round = WithKind(k->kind, [&]<class Home>() -> const Item* { return Home::Concerned(*k, items); });
    if (round && round->entry) note.entry = *round->entry;
    return note;
}

}  // namespace

Result<std::vector<Item>> ItemsOf(const History& h, std::optional<std::size_t> eventCount, UndoState* undo) {
    const std::size_t n = eventCount ? std::min(*eventCount, h.events.size()) : h.events.size();
    Standing<Item> standing(h.key);
    standing.Items().reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        if (auto why = ApplyEvent(standing, h.events[k]))
            return Error{"event " + std::to_string(k + 1) + " of the history: " + *why};
    if (undo) {
        undo->toRevert = NoteOf(standing.ToRevert(), standing.Items());
        undo->toRedo = NoteOf(standing.ToRedo(), standing.Items());
        undo->lastChangeWhen = standing.LastChangeWhen();
        undo->importTaken = standing.ImportTaken();
        undo->key = standing.Key();
        if (const auto* rebuild = standing.RebuildTaken()) undo->rebuildTaken.emplace(rebuild->fileBefore);
    }
    return std::move(standing.Items());
}

void FoldItem(Replayed& r, const Item& item) {
    if (item.isClose) {
        // A close lapses where no Tourney is open.
        if (!r.file || r.file->currentRounds < 1 || r.file->currentRounds > 9) return;
        r.file = recording::CloseEarly(*r.file, recording::CurrentFiguresOf(*r.file, {}));
        (r.rounds.empty() ? r.closedAfterBaseline : r.rounds.back().closedAfter) = *item.when;
        return;
    }
    RoundRow& row = r.rounds.emplace_back();
    row.number = static_cast<int>(r.rounds.size());
    row.when = *item.when;
    row.entry = *item.entry;
    if (!r.player1.empty() && (row.entry.player1 != r.player1 || row.entry.player2 != r.player2)) {
        // As if typed with the names the renames left.
        row.entry.player1 = r.player1;
        row.entry.player2 = r.player2;
    }
    row.tourney = (r.file ? r.file->tourneysPlayed : 0) + 1;
    if (r.file)
        recording::FoldRoundInPlace(*r.file, row.entry);
    else
        r.file = recording::FirstRoundFile(row.entry);
}

namespace {

void FoldAll(Replayed& r, const std::vector<Item>& items) {
    r.file = r.baseline;
    r.rounds.reserve(items.size());
    for (const Item& item : items) FoldItem(r, item);
}

}  // namespace

Replayed Fold(const std::optional<store::PlayerSetFile>& baseline, const std::vector<Item>& items) {
    Replayed r;
    r.baseline = baseline;
    FoldAll(r, items);
    return r;
}

store::PlayerSetFile WithNames(store::PlayerSetFile file, const std::string& player1, const std::string& player2) {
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

Replayed FoldHistory(const History& h, const std::vector<Item>& items, UndoState undo) {
    Replayed r;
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

Result<Replayed> Replay(const History& h, std::optional<std::size_t> eventCount) {
    UndoState undo;
    auto items = ItemsOf(h, eventCount, &undo);
    if (!items) return items.error();
    return FoldHistory(h, *items, std::move(undo));
}

}  // namespace tt::history
