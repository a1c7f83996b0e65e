#pragma once
// The History screen's table without the widgets: one row per Round of the
// Player Set's history, in order, and which Round a row stands for. A row
// can be corrected or deleted only while the file agrees with its history.

#include <optional>
#include <vector>

#include "entry/EntryModel.h"
#include "history/Replay.h"

namespace tt::entry {

class HistoryRows {
public:
    HistoryRows() = default;
    // The Rounds a replay of the history gives; `agrees`: the player-set
    // file is what the history replays to (or will be once a cut-short change
    // is completed).
    HistoryRows(std::vector<history::RoundRow> rounds, bool agrees);

    int Count() const { return static_cast<int>(rounds_.size()); }
    // Correct and Delete are offered: the file agrees and there is a Round.
    bool CanChange() const { return agrees_ && !rounds_.empty(); }
    // The row chosen when the table is filled: the latest Round; -1 for none.
    int LatestRow() const { return Count() - 1; }

    // The Round that row 0.. stands for, when it may be changed; nothing for
    // a row outside the table or while no change is offered.
    const history::RoundRow* Changeable(int row) const;
    // The same Round handed to the entry screen for correcting.
    std::optional<Correction> CorrectionAt(int row) const;

private:
    std::vector<history::RoundRow> rounds_;
    bool agrees_ = false;
};

}  // namespace tt::entry
