// The table of the kinds of history line: every kind has a row of its own,
// found by its kind and by the word its line begins with, and the one rule
// for pushing a change onto the undo stack.

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "history/UndoOffers.h"
#include "history/changes/ChangeKinds.h"
#include "support/ChangeText.h"

namespace tt::history {
namespace {

TEST(ChangeKinds, EveryKindHasARowOfItsOwnFoundByKindAndByWord) {
    std::set<std::string_view> words;
    // Merged is the last kind of the enum: a kind added after it belongs in this loop's bound.
    for (int k = 0; k <= static_cast<int>(EventKind::Merged); ++k) {
        const auto kind = static_cast<EventKind>(k);
        const auto [home, word] =
            WithKind(kind, [&]<class Home>() { return std::pair<EventKind, std::string_view>{Home::kKind, Home::kWord}; });
        EXPECT_EQ(home, kind) << "kind " << k << " falls through to the home of another kind";
        EXPECT_EQ(KindOfWord(word), kind) << word;
        EXPECT_TRUE(words.insert(word).second) << "two kinds begin their lines with " << word;
    }
    for (std::string_view notAKind : {"baseline", "", "Round", "rounds", "Tolvek Tourney history"})
        EXPECT_FALSE(KindOfWord(notAKind)) << notAKind;
}

TEST(ChangeKinds, OnlyChangesAreKeptForUndoAndOnlyLaterVersionsAreNeeded) {
    // A revert, a redo, a state and a merged line are marks, not changes;
    // a kind never needs a version this program does not write.
    const std::set<EventKind> marks{EventKind::Revert, EventKind::Redo, EventKind::State, EventKind::Merged};
    for (int k = 0; k <= static_cast<int>(EventKind::Merged); ++k) {
        const auto kind = static_cast<EventKind>(k);
        const auto [change, since] =
            WithKind(kind, [&]<class Home>() { return std::pair<bool, int>{Home::kChange, Home::kSince}; });
        EXPECT_EQ(change, !marks.count(kind)) << k;
        EXPECT_GE(since, kFirstVersion) << k;
        EXPECT_LE(since, kFormatVersion) << k;
    }
}

TEST(ChangeKinds, APushedChangeEmptiesTheRedoStackAndTheOldestGoesPastTheLimit) {
    std::deque<int> toRevert;
    std::vector<int> toRedo{7, 8};
    PushChange(toRevert, toRedo, 1);
    EXPECT_EQ(toRevert, std::deque<int>{1});
    EXPECT_TRUE(toRedo.empty());
    for (int i = 2; i <= static_cast<int>(kUndoLimit) + 2; ++i) PushChange(toRevert, toRedo, int{i});
    ASSERT_EQ(toRevert.size(), kUndoLimit);
    EXPECT_EQ(toRevert.front(), 3);  // 1 and 2 can no longer be reverted
    EXPECT_EQ(toRevert.back(), static_cast<int>(kUndoLimit) + 2);
}

}  // namespace
}  // namespace tt::history

namespace tt::history {
namespace {

// File > Undo names the change that stands; File > Redo the one to be made
// again, on a Player Set as it stands without it.
TEST(ChangeKinds, AChangeIsDescribedByWhatItIsOrWillBeWhenUndoneOrRedone) {
    Replayed now;  // two Rounds standing, four Tourneys played
    now.rounds.resize(2);
    now.file = store::PlayerSetFile{};
    now.file->tourneysPlayed = 4;
    struct Case {
        EventKind kind;
        bool redo;
        std::string title;
    };
    const Case cases[] = {
        {EventKind::Round, false, "Round 2 of Bob&Ann(Easy)"},
        {EventKind::Round, true, "Round 3 of Bob&Ann(Easy)"},
        {EventKind::Undo, false, "Removal of Round 3 of Bob&Ann(Easy)"},
        {EventKind::Undo, true, "Removal of Round 2 of Bob&Ann(Easy)"},
        {EventKind::Close, false, "Early Close of Tourney 4 of Bob&Ann(Easy)"},
        {EventKind::Close, true, "Early Close of Tourney 5 of Bob&Ann(Easy)"},
        {EventKind::Correct, false, "Correction of Round 7 of Bob&Ann(Easy)"},
        {EventKind::Delete, true, "Deletion of Round 7 of Bob&Ann(Easy)"},
        {EventKind::Import, false, "Import of 7 Rounds"},
        {EventKind::Rename, false, "Rename of Bob to Rob"},
        {EventKind::Join, true, "Rename of Bob to Rob"},
        {EventKind::Rebuild, false, "Rebuild of the file of Bob&Ann(Easy)"},
    };
    for (const Case& c : cases) {
        ChangeNote note;
        note.kind = c.kind;
        note.round = 7;
        note.from = "Bob";
        note.to = "Rob";
        const auto described = DescribeChange(note, now, "Bob&Ann(Easy)", c.redo);
        ASSERT_TRUE(described.has_value()) << c.title;
        EXPECT_EQ(testing_support::ChangeText(*described), c.title);
    }
    for (EventKind mark : {EventKind::Revert, EventKind::Redo, EventKind::State})
        EXPECT_FALSE(DescribeChange(ChangeNote{mark, 0, {}, {}, {}, {}, {}}, now, "Bob&Ann(Easy)", false));
}

}  // namespace
}  // namespace tt::history
