#pragma once
// Replaying a history: the Rounds and early closes its events leave, and the
// player-set file they fold into, from the baseline (or from nothing) with the
// very functions a recording uses.
//
// Undo removes the last Round and any early close made after it (that close
// was made on that Round's figures). A correction replaces a Round's entries
// and keeps its place and date; every later Round is folded again. A deletion
// removes one Round. An early close stays where it was made, after the same
// Rounds, and is made again on the figures the Tourney has there: it keeps the
// person's decision even when a correction means the Tourney would no longer
// be decided (the Tourney then goes to the player ahead in Rounds won, or to
// nobody on equal Rounds won). It lapses only where no Tourney is open any
// more (no Round in it, or ten), which only a deletion or an undo can cause.

#include <optional>
#include <string>
#include <vector>

#include "history/HistoryFile.h"

namespace tt::history {

// A Round or a close as it stands after the events, pointing into the
// history's events (valid while the history lives and is not changed).
struct Item {
    bool isClose = false;
    const std::string* when = nullptr;
    const recording::RoundEntry* entry = nullptr;  // a Round's
};

// The Rounds and closes left by the first `eventCount` events (all of them
// when absent). An event naming a Round that is not there is an error.
Result<std::vector<Item>> ItemsOf(const History& history, std::optional<std::size_t> eventCount = std::nullopt);

struct RoundRow {
    int number = 0;        // from 1
    std::string when;
    recording::RoundEntry entry;
    std::int64_t tourney = 0;  // the Tourney it belongs to, counted as the file counts them
    std::string closedAfter;   // the date-time of an early close made right after it, if one was made
};

struct Replayed {
    std::optional<store::PlayerSetFile> file;  // nothing: no Round and no baseline
    std::vector<RoundRow> rounds;
    std::string closedAfterBaseline;           // an early close made before the first Round
};

inline bool IsClose(const Item& item) { return item.isClose; }

// Folds one more item into a replay.
void FoldItem(Replayed& replayed, const Item& item);

// Folds the items into the file, from the baseline or from nothing.
Replayed Fold(const std::optional<store::PlayerSetFile>& baseline, const std::vector<Item>& items);

// ItemsOf then Fold.
Result<Replayed> Replay(const History& history, std::optional<std::size_t> eventCount = std::nullopt);

}  // namespace tt::history
