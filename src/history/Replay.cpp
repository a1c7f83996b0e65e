#include "history/Replay.h"

namespace tt::history {

Result<std::vector<Item>> ItemsOf(const History& h, std::optional<std::size_t> eventCount) {
    const std::size_t n = eventCount ? std::min(*eventCount, h.events.size()) : h.events.size();
    std::vector<Item> items;
    items.reserve(n);
    std::vector<std::size_t> rounds;  // where each Round stands among the items
    rounds.reserve(n);
    bool dirty = false;  // `rounds` must be worked out again
    auto reindex = [&] {
        if (!dirty) return;
        rounds.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].isClose) rounds.push_back(i);
        dirty = false;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const Event& e = h.events[k];
        const std::string which = "event " + std::to_string(k + 1) + " of the history: ";
        const bool named = e.kind == EventKind::Round || e.kind == EventKind::Correct;
        if (named && PlayerSetKey(e.entry.player1, e.entry.player2, e.entry.difficulty) != h.key)
            return Error{which + "its Round is not of the Player Set " + h.key};
        switch (e.kind) {
            case EventKind::Round:
                reindex();
                rounds.push_back(items.size());
                items.push_back({false, &e.when, &e.entry});
                break;
            case EventKind::Close: items.push_back({true, &e.when, nullptr}); break;
            case EventKind::Undo:
                reindex();
                if (rounds.empty()) return Error{which + "there is no Round to undo"};
                items.resize(rounds.back());
                rounds.pop_back();
                break;
            case EventKind::Correct:
                reindex();
                if (e.round < 1 || static_cast<std::size_t>(e.round) > rounds.size())
                    return Error{which + "there is no Round " + std::to_string(e.round)};
                items[rounds[static_cast<std::size_t>(e.round - 1)]].entry = &e.entry;
                break;
            case EventKind::Delete:
                reindex();
                if (e.round < 1 || static_cast<std::size_t>(e.round) > rounds.size())
                    return Error{which + "there is no Round " + std::to_string(e.round)};
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(rounds[static_cast<std::size_t>(e.round - 1)]));
                dirty = true;
                break;
        }
    }
    return items;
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
        *r.file = recording::FoldRound(*r.file, *item.entry);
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
    auto items = ItemsOf(h, eventCount);
    if (!items) return items.error();
    return Fold(h.baseline, *items);
}

}  // namespace tt::history
