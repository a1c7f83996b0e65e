/*
 * Compares two replays of a history with gtest checks, so a test can show that two ways of reading
 * it reach the same result: first the file, the baseline and the undo state, with each change note
 * compared through ExpectSameNote, then every Round in order.
 */
#pragma once
// Two replays of a history compared field by field: the file, what can be
// reverted and redone, and every Round as it stands.

#include <gtest/gtest.h>

#include "history/Replay.h"

namespace tt::history {

// An ASSERT here returns only from this function, so a note present on one side alone still lets
// the caller's other checks run; entries are compared by race points alone.
inline void ExpectSameNote(const std::optional<ChangeNote>& a, const std::optional<ChangeNote>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->kind, b->kind);
    EXPECT_EQ(a->round, b->round);
    EXPECT_EQ(a->when, b->when);
    EXPECT_EQ(a->revertedWhen, b->revertedWhen);
    ASSERT_EQ(a->entry.has_value(), b->entry.has_value());
    if (a->entry) {
        EXPECT_EQ(a->entry->racePoints, b->entry->racePoints);
    }
}

inline void ExpectSameReplay(const Replayed& a, const Replayed& b) {
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.baseline, b.baseline);
    EXPECT_EQ(a.undo.importTaken, b.undo.importTaken);
    ExpectSameNote(a.undo.toRevert, b.undo.toRevert);
    ExpectSameNote(a.undo.toRedo, b.undo.toRedo);
    EXPECT_EQ(a.undo.lastChangeWhen, b.undo.lastChangeWhen);
    EXPECT_EQ(a.undo.key, b.undo.key);
    EXPECT_EQ(a.undo.rebuildTaken, b.undo.rebuildTaken);
    EXPECT_EQ(a.closedAfterBaseline, b.closedAfterBaseline);
    // The sizes are asserted first so the loop never indexes past the shorter list.
    ASSERT_EQ(a.rounds.size(), b.rounds.size());
    for (std::size_t i = 0; i < a.rounds.size(); ++i) {
        SCOPED_TRACE("Round " + std::to_string(i + 1));
        EXPECT_EQ(a.rounds[i].number, b.rounds[i].number);
        EXPECT_EQ(a.rounds[i].when, b.rounds[i].when);
        EXPECT_EQ(a.rounds[i].entry.racePoints, b.rounds[i].entry.racePoints);
        EXPECT_EQ(a.rounds[i].entry.player1, b.rounds[i].entry.player1);
        EXPECT_EQ(a.rounds[i].tourney, b.rounds[i].tourney);
        EXPECT_EQ(a.rounds[i].closedAfter, b.rounds[i].closedAfter);
    }
}

}  // namespace tt::history
