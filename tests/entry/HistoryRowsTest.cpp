// The History screen's rows without the screen: which Round a row stands for,
// and when a row may be corrected or deleted.

#include <gtest/gtest.h>

#include "entry/HistoryRows.h"
#include "support/Rounds.h"

namespace tt::entry {
namespace {

using testing_support::MakeRound;

// Builds three rows numbered 1 to 3, where row n's Round has 60 + n as its first total, so the row
// at place 1 holds number 2 and 62.
std::vector<history::RoundRow> ThreeRounds() {
    std::vector<history::RoundRow> rows;
    for (int n = 1; n <= 3; ++n) {
        history::RoundRow row;
        row.number = n;
        row.when = "2026-11-01 20:1" + std::to_string(n) + ":00";
        row.entry = MakeRound("Bob", "Ann", "Easy", 60 + n, 50);
        rows.push_back(row);
    }
    return rows;
}

TEST(HistoryRowsTest, ARowStandsForTheRoundOfItsPlaceWhileTheFileAgrees) {
    // The second argument says the file agrees with its history, which is what lets rows be
    // changed.
    const HistoryRows rows(ThreeRounds(), true);
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_TRUE(rows.CanChange());
    // The latest row is the last place, 2 for three rows.
    EXPECT_EQ(rows.LatestRow(), 2);
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(rows.Changeable(row), nullptr) << row;
        EXPECT_EQ(rows.Changeable(row)->number, row + 1);
    }
    const std::optional<Correction> second = rows.CorrectionAt(1);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(second->round.racePoints, MakeRound("Bob", "Ann", "Easy", 62, 50).racePoints);
    // Places -1 and 3 lie just outside 0..2, so they give no row and no correction.
    for (int row : {-1, 3}) {
        EXPECT_EQ(rows.Changeable(row), nullptr) << row;
        EXPECT_FALSE(rows.CorrectionAt(row).has_value()) << row;
    }
}

TEST(HistoryRowsTest, NoRowMayBeChangedWhenTheFileDisagreesOrThereIsNoRound) {
    // With the file disagreeing, the rows still list and count, but none is offered for change.
    const HistoryRows disagree(ThreeRounds(), false);
    EXPECT_EQ(disagree.Count(), 3) << "the Rounds are still listed";
    EXPECT_EQ(disagree.LatestRow(), 2);
    EXPECT_FALSE(disagree.CanChange());
    EXPECT_EQ(disagree.Changeable(0), nullptr);
    EXPECT_FALSE(disagree.CorrectionAt(0).has_value());

    // A default-built set and one built from no rows with agreement both behave as empty: no
    // count, latest row -1, nothing changeable.
    for (const HistoryRows& none : {HistoryRows(), HistoryRows({}, true)}) {
        EXPECT_EQ(none.Count(), 0);
        EXPECT_EQ(none.LatestRow(), -1);
        EXPECT_FALSE(none.CanChange());
        EXPECT_EQ(none.Changeable(0), nullptr);
    }
}

}  // namespace
}  // namespace tt::entry
