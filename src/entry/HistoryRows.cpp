/*
 * Wraps a replayed history's Rounds and hands out a row's Round, or a Correction of it, only while
 * changes are allowed.
 */
#include "entry/HistoryRows.h"

namespace tt::entry {

HistoryRows::HistoryRows(std::vector<history::RoundRow> rounds, bool agrees)
    : rounds_(std::move(rounds)), agrees_(agrees) {}

const history::RoundRow* HistoryRows::Changeable(int row) const {
    // A forbidden change and an out-of-range row both give null.
    if (!CanChange() || row < 0 || row >= Count()) return nullptr;
    return &rounds_[static_cast<std::size_t>(row)];
}

std::optional<Correction> HistoryRows::CorrectionAt(int row) const {
    const history::RoundRow* round = Changeable(row);
    if (!round) return std::nullopt;
    return Correction{round->number, round->entry};
}

}  // namespace tt::entry
