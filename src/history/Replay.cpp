#include "history/Replay.h"

#include "history/Standing.h"

namespace tt::history {

namespace {

std::optional<ChangeNote> NoteOf(const Kept<Item>* k, const std::vector<Item>& items) {
    if (!k) return std::nullopt;
    ChangeNote note{k->kind, k->round, k->when, k->revertedWhen, {}};
    // The Round concerned: one taken away or put back, or a correction's Round as it will stand.
    const Item* round = nullptr;
    switch (k->kind) {
        case EventKind::Round:
            round = k->held.empty() ? (items.empty() ? nullptr : &items.back()) : &k->held.front();
            break;
        case EventKind::Undo:
            round = k->held.empty() ? (k->at < items.size() ? &items[k->at] : nullptr) : &k->held.front();
            break;
        case EventKind::Correct: round = &k->held.front(); break;
        case EventKind::Delete:
            round = k->held.empty() ? (k->at < items.size() ? &items[k->at] : nullptr) : &k->held.front();
            break;
        default: break;
    }
    if (round && round->entry) note.entry = *round->entry;
    return note;
}

}  // namespace

Result<std::vector<Item>> ItemsOf(const History& h, std::optional<std::size_t> eventCount, UndoState* undo) {
    const std::size_t n = eventCount ? std::min(*eventCount, h.events.size()) : h.events.size();
    Standing<Item> standing(h.key);
    standing.Items().reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Event& e = h.events[k];
        if (auto why = standing.Check(e)) return Error{"event " + std::to_string(k + 1) + " of the history: " + *why};
        standing.Apply(e.kind, e.round, e.when, Item{IsClose(e), &e.when, IsClose(e) ? nullptr : &e.entry},
                       [&e](Item& item) { item.entry = &e.entry; });
    }
    if (undo) {
        undo->toRevert = NoteOf(standing.ToRevert(), standing.Items());
        undo->toRedo = NoteOf(standing.ToRedo(), standing.Items());
        undo->lastChangeWhen = standing.LastChangeWhen();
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
    row.tourney = (r.file ? r.file->tourneysPlayed : 0) + 1;
    if (r.file)
        recording::FoldRoundInPlace(*r.file, *item.entry);
    else
        r.file = recording::FirstRoundFile(*item.entry);
}

Replayed Fold(const std::optional<store::PlayerSetFile>& baseline, const std::vector<Item>& items) {
    Replayed r;
    r.file = baseline;
    r.rounds.reserve(items.size());
    for (const Item& item : items) FoldItem(r, item);
    return r;
}

Result<Replayed> Replay(const History& h, std::optional<std::size_t> eventCount) {
    UndoState undo;
    auto items = ItemsOf(h, eventCount, &undo);
    if (!items) return items.error();
    Replayed r = Fold(h.baseline, *items);
    r.undo = std::move(undo);
    return r;
}

}  // namespace tt::history
