// Replaying a history gives the player-set file the same Rounds and closes
// typed from scratch would give, byte for byte, with undo, corrections and
// deletions reaching the later Rounds and closes.

#include <gtest/gtest.h>

#include "history/Replay.h"
#include "history/Typed.h"
#include "support/Rounds.h"

namespace tt::history {
namespace {

using testing_support::MakeRound;
using testing_support::TempFolder;
using testing_support::Typed;

// The key of the Player Set that every Round from R belongs to; a Round of another level fails the
// replay as not of this Player Set.
const std::string kKey = "Bob&Ann(Easy)";

// Every Round here is Bob against Ann on Easy; only the two totals vary, Player 1's first.
recording::RoundEntry R(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }

std::string Time(int i) {
    char buf[32];
    // One minute per event: i = 17 gives 00:17 on the first day and i = 61 gives 01:01, with days
    // wrapping after 28.
    std::snprintf(buf, sizeof buf, "2026-05-%02d %02d:%02d:00", 1 + i / 1440 % 28, i / 60 % 24, i % 60);
    return buf;
}

// Builds a history with no baseline; each added event takes the next minute of clock, so the event
// at index k is stamped Time(k), which the tests compare closedAfter against.
struct Builder {
    History h{kKey, std::nullopt, "", {}};
    int clock = 0;
    Builder& Round(int t1, int t2) { return Add({EventKind::Round, "", R(t1, t2), 0, {}}); }
    Builder& Close() { return Add({EventKind::Close, "", {}, 0, {}}); }
    Builder& Undo() { return Add({EventKind::Undo, "", {}, 0, {}}); }
    // n is the Round's number from 1, counting Rounds alone and not closes.
    Builder& Correct(int n, int t1, int t2) { return Add({EventKind::Correct, "", R(t1, t2), n, {}}); }
    Builder& Delete(int n) { return Add({EventKind::Delete, "", {}, n, {}}); }
    Builder& Add(Event e) {
        e.when = Time(clock++);
        h.events.push_back(std::move(e));
        return *this;
    }
};

// Encodes a file as it would be written; no file gives the empty string, which is what a Player
// Set with no Round left compares to.
std::string Bytes(const std::optional<store::PlayerSetFile>& f) {
    return f ? store::EncodeLines(store::ToLines(*f)) : std::string();
}

// Each pair becomes a typed Round, with no close among them.
std::vector<Typed> Rounds(const std::vector<std::pair<int, int>>& totals) {
    std::vector<Typed> v;
    for (auto [a, b] : totals) v.push_back({false, R(a, b)});
    return v;
}

TEST(Replay, RoundsTourneyRolloverAndAnEarlyCloseFoldAsTyped) {
    Builder b;
    std::vector<Typed> typed;
    for (int i = 0; i < 17; ++i) {
        // With i from 0 to 16, t1 runs 80, 85, ..., 100 and t2 is 110 only where i % 4 == 3, so
        // Player 1 loses Rounds 4, 8, 12 and 16.
        const int t1 = 80 + i % 5 * 5, t2 = i % 4 == 3 ? 110 : 60;  // Player1 wins three Rounds in four
        b.Round(t1, t2);
        typed.push_back({false, R(t1, t2)});
    }
    // The close follows Round 17, seven Rounds into the second Tourney, and is event 17, hence
    // Time(17) below.
    b.Close();
    typed.push_back({true, {}});
    for (int i = 0; i < 4; ++i) {
        b.Round(70, 71 + i);
        typed.push_back({false, R(70, 71 + i)});
    }
    auto r = Replay(b.h);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(Bytes(r->file), testing_support::TypedFileBytes(kKey, typed));
    ASSERT_EQ(r->rounds.size(), 21u);
    EXPECT_EQ(r->rounds[0].tourney, 1);
    EXPECT_EQ(r->rounds[9].tourney, 1);
    // Ten Rounds fill a Tourney, so Round 11 starts Tourney 2, while Round numbers run on across
    // Tourneys up to 21.
    EXPECT_EQ(r->rounds[10].tourney, 2);
    EXPECT_EQ(r->rounds[16].tourney, 2);
    EXPECT_EQ(r->rounds[16].closedAfter, Time(17));
    EXPECT_EQ(r->rounds[17].tourney, 3);
    EXPECT_EQ(r->rounds[20].number, 21);
    // The full first Tourney and the closed second count as played; the four Rounds after the
    // close are the open third.
    EXPECT_EQ(r->file->tourneysPlayed, 2);
}

TEST(Replay, UndoTakesTheLastRoundAndAnEarlyCloseMadeAfterIt) {
    Builder b;
    for (int i = 0; i < 7; ++i) b.Round(100, 50);
    // Undo takes Round 7 and the close that followed it, leaving six Rounds of an open Tourney.
    b.Close().Undo();
    auto r = Replay(b.h);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Bytes(r->file), testing_support::TypedFileBytes(kKey, Rounds(std::vector<std::pair<int, int>>(6, {100, 50}))));
    EXPECT_EQ(r->rounds.back().closedAfter, "");
    EXPECT_EQ(r->file->currentRounds, 6);
}

// Seven Rounds, Player1 six up: closed early. Correcting two of the Rounds to
// Ann's wins and one to a draw leaves 3 to 3: the close stays where it was
// made, and the Tourney goes to nobody.
TEST(Replay, ACorrectionKeepsAnEarlyCloseEvenWhenTheTourneyIsNoLongerDecided) {
    Builder b;
    for (int i = 0; i < 6; ++i) b.Round(100, 50);
    b.Round(40, 90).Close();
    // The corrections are events 8 to 10 and the new Round event 11; the close keeps its own time,
    // Time(7).
    b.Correct(1, 30, 80).Correct(2, 30, 80).Correct(3, 60, 60).Round(90, 10);
    auto r = Replay(b.h);
    ASSERT_TRUE(r.ok());
    std::vector<Typed> typed = Rounds({{30, 80}, {30, 80}, {60, 60}, {100, 50}, {100, 50}, {100, 50}, {40, 90}});
    typed.push_back({true, {}});
    typed.push_back({false, R(90, 10)});
    EXPECT_EQ(Bytes(r->file), testing_support::TypedFileBytes(kKey, typed));
    EXPECT_EQ(r->file->tourneysPlayed, 1);
    EXPECT_EQ(r->file->p1TourneyWins, 0);
    EXPECT_EQ(r->file->p2TourneyWins, 0);
    EXPECT_EQ(r->file->currentRounds, 1);
    EXPECT_EQ(r->rounds[6].closedAfter, Time(7));
}

TEST(Replay, AnEarlyCloseLapsesWhereADeletionLeavesNoTourneyOpen) {
    Builder b;
    // Rounds 1 to 10 complete Tourney 1 by themselves, and Round 11 opens Tourney 2, which the
    // close ends.
    for (int i = 0; i < 11; ++i) b.Round(100, 50);
    b.Close().Delete(11);  // the close now follows the tenth Round, which closed the Tourney itself
    auto r = Replay(b.h);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Bytes(r->file), testing_support::TypedFileBytes(kKey, Rounds(std::vector<std::pair<int, int>>(10, {100, 50}))));
    EXPECT_EQ(r->rounds.back().closedAfter, "");

    Builder single;
    // Deleting the only Round leaves no file at all, not an empty one.
    single.Round(80, 64).Delete(1);
    auto none = Replay(single.h);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->file.has_value());
}

TEST(Replay, ABaselineIsTheStartAndTourneysCountOnFromIt) {
    TempFolder tmp;
    store::DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    // Thirteen Rounds typed without a history make the baseline: Tourney 1 full and three Rounds
    // into Tourney 2.
    std::vector<Typed> before = Rounds(std::vector<std::pair<int, int>>(13, {90, 70}));
    testing_support::TypeInto(folder, kKey, before);
    auto base = store::LoadPlayerSet(folder, kKey);
    ASSERT_TRUE(base.ok() && base->has_value());

    Builder b;
    b.h.baseline = **base;
    b.h.baselineWhen = Time(0);
    // Correct(1) names the history's first Round, not the baseline's, so 10:20 becomes 144:0 while
    // the baseline stays as typed.
    b.Round(10, 20).Round(20, 10).Correct(1, 144, 0);
    auto r = Replay(b.h);
    ASSERT_TRUE(r.ok());
    before.push_back({false, R(144, 0)});
    before.push_back({false, R(20, 10)});
    EXPECT_EQ(Bytes(r->file), testing_support::TypedFileBytes(kKey, before));
    // Round numbers start again at 1 after the baseline, while Tourneys count on from it.
    EXPECT_EQ(r->rounds[0].number, 1);
    EXPECT_EQ(r->rounds[0].tourney, 2);

    Builder noRounds;
    noRounds.h.baseline = **base;
    // A baseline with no events replays to the file exactly as it lies on disk.
    EXPECT_EQ(Bytes(Replay(noRounds.h)->file), testing_support::ReadBytes(folder.PlayerSetPath(kKey)));
}

TEST(Replay, EventsNamingMissingRoundsOrAnotherPlayerSetAreErrors) {
    struct Case {
        Builder b;
        std::string expected;
    };
    // Events are counted from 1, deletions included, and each expected text need only appear
    // somewhere in the message.
    std::vector<Case> cases(4);
    cases[0].b.Round(80, 64).Correct(2, 64, 80);
    cases[0].expected = "event 2 of the history: there is no Round 2";
    cases[1].b.Round(80, 64).Delete(1).Delete(1);
    cases[1].expected = "event 3 of the history: there is no Round 1";
    cases[2].b.Undo();
    cases[2].expected = "no Round to undo";
    // A Hard Round does not belong to the Easy key's Player Set.
    cases[3].b.Add({EventKind::Round, "", MakeRound("Bob", "Ann", "Hard", 80, 64), 0, {}});
    cases[3].expected = "not of the Player Set";
    for (auto& c : cases) {
        auto r = Replay(c.b.h);
        ASSERT_FALSE(r.ok()) << c.expected;
        EXPECT_NE(r.error().message.find(c.expected), std::string::npos) << r.error().message;
    }
}

}  // namespace
}  // namespace tt::history
