// The rivalry's figures from small histories worked out by hand.
//
// Most Rounds here are "split k": Player1 takes races 1..k 9:6 and Player2
// takes the rest 9:6, so Player1 has 96 + 3k points and Player2 144 - 3k
// (k = 8 is a drawn Round, 120:120), and race r goes to Player1 exactly when
// r <= k.

#include <gtest/gtest.h>

#include <cstdio>

#include "history/Replay.h"
#include "rivalry/Rivalry.h"
#include "SplitRounds.h"
#include "support/Rounds.h"

namespace tt::rivalry {
namespace {

using testing_support::MakeRound;

// Round by Round facts of one Player Set.
struct RoundCase {
    const char* name;
    std::vector<int> ks;
    int wins1, wins2, draws;
    int longest1, current1, longest2, current2;  // Round streaks
    int marginRound, margin, marginPlayer;       // biggest winning margin (Round 0: none)
    int closestRound, closest;
    int highRound, high, highPlayer;
    int lowRound, low, lowPlayer;
    int longestFrom1, longestFrom2;              // the Round each longest streak starts with (0: none)
};

class RoundFacts : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundFacts, AsWorkedOutByHand) {
    const RoundCase& c = GetParam();
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", c.ks));
    EXPECT_EQ(r.wins1, c.wins1);
    EXPECT_EQ(r.wins2, c.wins2);
    EXPECT_EQ(r.draws, c.draws);
    const auto& bob = r.records.players[0];
    const auto& ann = r.records.players[1];
    EXPECT_EQ(bob.longestRounds.length, c.longest1);
    EXPECT_EQ(bob.currentRounds.length, c.current1);
    EXPECT_EQ(ann.longestRounds.length, c.longest2);
    EXPECT_EQ(ann.currentRounds.length, c.current2);
    EXPECT_EQ(bob.longestRounds.from, c.longestFrom1 > 0 ? When(c.longestFrom1) : "");
    EXPECT_EQ(ann.longestRounds.from, c.longestFrom2 > 0 ? When(c.longestFrom2) : "");
    const auto& m = r.records.biggestMargin;
    EXPECT_EQ(m.set, c.marginRound > 0);
    if (c.marginRound > 0) {
        EXPECT_EQ(m.number, c.marginRound);
        EXPECT_EQ(m.value, c.margin);
        EXPECT_EQ(m.player, c.marginPlayer);
        EXPECT_EQ(m.when, r.rounds[static_cast<std::size_t>(c.marginRound - 1)].when);
    }
    EXPECT_EQ(r.records.closest.number, c.closestRound);
    EXPECT_EQ(r.records.closest.value, c.closest);
    EXPECT_EQ(r.records.highest.number, c.highRound);
    EXPECT_EQ(r.records.highest.value, c.high);
    EXPECT_EQ(r.records.highest.player, c.highPlayer);
    EXPECT_EQ(r.records.lowest.number, c.lowRound);
    EXPECT_EQ(r.records.lowest.value, c.low);
    EXPECT_EQ(r.records.lowest.player, c.lowPlayer);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, RoundFacts,
    ::testing::Values(
        // 126:114, 144:96, 111:129, 120:120, 132:108
        RoundCase{"mixed", {10, 16, 5, 8, 12}, 3, 1, 1, 2, 1, 1, 0, 2, 48, 0, 4, 0, 2, 144, 0, 2, 96, 1, 1, 3},
        // one Round, 126:114
        RoundCase{"one", {10}, 1, 0, 0, 1, 1, 0, 0, 1, 12, 0, 1, 12, 1, 126, 0, 1, 114, 1, 1, 0},
        // one drawn Round: no winning margin; Player1 holds both totals (first on equal)
        RoundCase{"drawn", {8}, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 120, 0, 1, 120, 0, 0, 0},
        // Ann 3, Bob 1, Ann 2: Ann's longest is the first run, her current the last
        RoundCase{"streaks", {0, 1, 2, 9, 3, 4}, 1, 5, 0, 1, 0, 3, 2, 1, 48, 1, 4, 6, 1, 144, 1, 1, 96, 0, 4, 1},
        // the same margin twice: the earlier Round holds it (and Bob's streak of one)
        RoundCase{"tie", {12, 4, 12}, 2, 1, 0, 1, 1, 1, 0, 1, 24, 0, 1, 24, 1, 132, 0, 1, 108, 1, 1, 2},
        // 123:117, 126:114, 96:144, 129:111, 132:108: Bob's two runs of two, the earlier holds the record
        RoundCase{"streakTie", {9, 10, 0, 11, 12}, 4, 1, 0, 2, 2, 1, 0, 3, 48, 1, 1, 6, 3, 144, 1, 3, 96, 0, 1, 3}),
    [](const ::testing::TestParamInfo<RoundCase>& c) { return std::string(c.param.name); });

TEST(RivalryRounds, TotalsAndRunningShare) {
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", {10, 16, 5, 8, 12}));
    ASSERT_EQ(r.rounds.size(), 5u);
    const int totals[5][2] = {{126, 114}, {144, 96}, {111, 129}, {120, 120}, {132, 108}};
    const double share1[5] = {100, 100, 200.0 / 3, 50, 60};
    const double share2[5] = {0, 0, 100.0 / 3, 25, 20};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.rounds[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(r.rounds[i].when, When(static_cast<int>(i + 1)));
        EXPECT_EQ(r.rounds[i].total1, totals[i][0]);
        EXPECT_EQ(r.rounds[i].total2, totals[i][1]);
        EXPECT_NEAR(r.rounds[i].share1, share1[i], 1e-9) << i;
        EXPECT_NEAR(r.rounds[i].share2, share2[i], 1e-9) << i;
    }
    // Bob won Rounds 1 and 2; Ann's only win is Round 3.
    const auto& bob = r.records.players[0];
    EXPECT_EQ(bob.longestRounds.from, When(1));
    EXPECT_EQ(bob.longestRounds.to, When(2));
    EXPECT_EQ(bob.currentRounds.from, When(5));
    EXPECT_EQ(bob.highest.value, 144);
    EXPECT_EQ(bob.lowest.value, 111);
    EXPECT_EQ(bob.lowest.number, 3);
    const auto& ann = r.records.players[1];
    EXPECT_EQ(ann.highest.value, 129);
    EXPECT_EQ(ann.highest.number, 3);
    EXPECT_EQ(ann.lowest.value, 96);
    // Best cup: Bob's 36 in the Wumpa Cup of Round 1; Ann's 36 in the Tolvek Cup
    // of Round 1 (races 13-16 all hers at k = 10).
    EXPECT_EQ(bob.bestCup.value, 36);
    EXPECT_EQ(bob.bestCup.cup, 1);
    EXPECT_EQ(bob.bestCup.number, 1);
    EXPECT_EQ(ann.bestCup.value, 36);
    EXPECT_EQ(ann.bestCup.cup, 4);
    EXPECT_EQ(ann.bestCup.number, 1);
    EXPECT_EQ(ann.bestCup.when, When(1));
}

TEST(RivalryTracks, RacesWonAndMeanPointsPerTrackAndCup) {
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", {10, 16, 5, 8, 12}));
    struct Track {
        int race, wins1, wins2;
        double mean1, mean2;
    };
    // Race r is Bob's in the Rounds whose k is at least r.
    for (const Track& t : {Track{1, 5, 0, 9, 6}, Track{6, 4, 1, 8.4, 6.6}, Track{9, 3, 2, 7.8, 7.2},
                           Track{13, 1, 4, 6.6, 8.4}, Track{16, 1, 4, 6.6, 8.4}}) {
        const auto& f = r.tracks[static_cast<std::size_t>(t.race - 1)];
        EXPECT_EQ(f.race, t.race);
        EXPECT_EQ(f.wins1, t.wins1) << t.race;
        EXPECT_EQ(f.wins2, t.wins2) << t.race;
        EXPECT_NEAR(f.mean1, t.mean1, 1e-9) << t.race;
        EXPECT_NEAR(f.mean2, t.mean2, 1e-9) << t.race;
    }
    // Per cup and Round, Bob's points: Wumpa 36 every time; Crystal 36 but 27 at
    // k = 5; Nitro 30, 36, 24, 24, 36; Tolvek 24, 36, 24, 24, 24. Ann has 60 less.
    const double cup1[4] = {36, 34.2, 30, 26.4};
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(r.cups[c].cup, static_cast<int>(c + 1));
        EXPECT_NEAR(r.cups[c].mean1, cup1[c], 1e-9) << c;
        EXPECT_NEAR(r.cups[c].mean2, 60 - cup1[c], 1e-9) << c;
    }
}

TEST(RivalryTourneys, EarlyCloseAndOpenTourney) {
    // Tourney 1: Bob, Bob, Ann, closed early (Bob 2 to 1); Tourney 2: a draw and Bob, open.
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", {10, 16, 5, kClose, 8, 12}));
    ASSERT_EQ(r.tourneys.size(), 2u);
    const auto& t1 = r.tourneys[0];
    EXPECT_EQ(t1.number, 1);
    EXPECT_EQ(t1.rounds, 3);
    EXPECT_TRUE(t1.finished);
    EXPECT_TRUE(t1.early);
    EXPECT_EQ(t1.winner, Outcome::Player1);
    EXPECT_EQ(t1.wins1, 2);
    EXPECT_EQ(t1.wins2, 1);
    EXPECT_EQ(t1.points1, 126 + 144 + 111);
    EXPECT_EQ(t1.points2, 114 + 96 + 129);
    EXPECT_EQ(t1.when, When(4));  // the close's date
    const auto& t2 = r.tourneys[1];
    EXPECT_EQ(t2.number, 2);
    EXPECT_EQ(t2.rounds, 2);
    EXPECT_FALSE(t2.finished);
    EXPECT_EQ(r.records.players[0].longestTourneys.length, 1);
    EXPECT_EQ(r.records.players[0].currentTourneys.length, 1);
    EXPECT_EQ(r.records.players[1].longestTourneys.length, 0);
}

TEST(RivalryTourneys, TenRoundsGoOnPointsWhenRoundsWonAreLevel) {
    // Tourney 1: Bob at k = 10 (126:114) and Ann at k = 5 (111:129) five times
    // each: 5 to 5 in Rounds, 1185 to 1215 in points: Ann's. Tourney 2: Bob ten times.
    std::vector<int> ks;
    for (int i = 0; i < 5; ++i) ks.insert(ks.end(), {10, 5});
    for (int i = 0; i < 10; ++i) ks.push_back(10);
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", ks));
    ASSERT_EQ(r.tourneys.size(), 2u);
    EXPECT_TRUE(r.tourneys[0].finished);
    EXPECT_FALSE(r.tourneys[0].early);
    EXPECT_EQ(r.tourneys[0].wins1, 5);
    EXPECT_EQ(r.tourneys[0].points1, 1185);
    EXPECT_EQ(r.tourneys[0].points2, 1215);
    EXPECT_EQ(r.tourneys[0].winner, Outcome::Player2);
    EXPECT_EQ(r.tourneys[1].winner, Outcome::Player1);
    EXPECT_EQ(r.tourneys[1].when, When(20));
    const auto& bob = r.records.players[0];
    const auto& ann = r.records.players[1];
    EXPECT_EQ(bob.longestRounds.length, 10);
    EXPECT_EQ(bob.longestRounds.from, When(11));
    EXPECT_EQ(bob.currentRounds.length, 10);
    EXPECT_EQ(ann.longestTourneys.length, 1);
    EXPECT_EQ(ann.longestTourneys.to, When(10));
    EXPECT_EQ(ann.currentTourneys.length, 0);
    EXPECT_EQ(bob.currentTourneys.length, 1);
}

// Before the history: three Rounds at k = 16 (Bob 144:96 each), Tourney 1 in
// progress. The history: seven Rounds at k = 5 (Ann 129:111 each).
struct BaselineCase {
    const char* name;
    std::vector<int> ks;
    // The Tourney of the history's Rounds.
    std::int64_t number;
    int roundsBefore, rounds;
    std::int64_t wins1, wins2, points1, points2;
    bool finished;
    Outcome winner;
};

class BaselineTourney : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineTourney, AsWorkedOutByHand) {
    const BaselineCase& c = GetParam();
    store::PlayerSetFile file = recording::FirstRoundFile(Split("Bob", "Ann", "Easy", 16));
    file = recording::FoldRound(file, Split("Bob", "Ann", "Easy", 16));
    file = recording::FoldRound(file, Split("Bob", "Ann", "Easy", 16));
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", c.ks, 0, file));
    EXPECT_EQ(r.rounds.size(), 7u);
    EXPECT_EQ(r.wins2, 7);
    // The last Tourney listed holds the history's Rounds.
    ASSERT_FALSE(r.tourneys.empty());
    const auto* t = &r.tourneys.back();
    EXPECT_EQ(t->number, c.number);
    EXPECT_EQ(t->roundsBefore, c.roundsBefore);
    EXPECT_EQ(t->rounds, c.rounds);
    EXPECT_EQ(t->wins1, c.wins1);
    EXPECT_EQ(t->wins2, c.wins2);
    EXPECT_EQ(t->points1, c.points1);
    EXPECT_EQ(t->points2, c.points2);
    EXPECT_EQ(t->finished, c.finished);
    EXPECT_EQ(t->winner, c.winner);
    // Closed before the first Round, Tourney 1 is listed as the file held it:
    // Bob 3 to 0 in Rounds, 432 to 288 in points, closed early and his.
    ASSERT_EQ(r.tourneys.size(), c.number == 1 ? 1u : 2u);
    if (c.number == 2) {
        const TourneyResult& closed = r.tourneys.front();
        EXPECT_EQ(closed.number, 1);
        EXPECT_EQ(closed.roundsBefore, 3);
        EXPECT_EQ(closed.rounds, 0);
        EXPECT_EQ(closed.wins1, 3);
        EXPECT_EQ(closed.wins2, 0);
        EXPECT_EQ(closed.points1, 3 * 144);
        EXPECT_EQ(closed.points2, 3 * 96);
        EXPECT_TRUE(closed.finished);
        EXPECT_TRUE(closed.early);
        EXPECT_EQ(closed.winner, Outcome::Player1);
        EXPECT_EQ(closed.when, When(1));  // the close's date
        EXPECT_EQ(r.records.players[0].longestTourneys.length, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Histories, BaselineTourney,
    ::testing::Values(
        // The Tourney in progress goes on with the history's Rounds and closes at ten, Ann 7 to 3.
        BaselineCase{"inProgress", {5, 5, 5, 5, 5, 5, 5}, 1, 3, 7, 3, 7, 3 * 144 + 7 * 111, 3 * 96 + 7 * 129, true, Outcome::Player2},
        // Closed early before the history's first Round: the Rounds start Tourney 2 afresh.
        BaselineCase{"closedBeforeTheFirstRound", {kClose, 5, 5, 5, 5, 5, 5, 5}, 2, 0, 7, 0, 7, 7 * 111, 7 * 129, false,
                     Outcome::Drawn}),
    [](const ::testing::TestParamInfo<BaselineCase>& c) { return std::string(c.param.name); });

TEST(RivalryHeadToHead, SameNamesAtEveryDifficultyTogether) {
    const std::vector<SetRounds> sets = {
        Set("Bob", "Ann", "Hard", {16}),        // Bob 144:96
        Set("Bob", "Cy", "Easy", {0, 0}),       // not the pair
        Set("Bob", "Ann", "Easy", {10, 5}),     // Bob 126:114, Ann 129:111
    };
    const HeadToHead h = HeadToHeadOf(sets, "Bob", "Ann");
    ASSERT_EQ(h.byDifficulty.size(), 2u);
    EXPECT_EQ(h.byDifficulty[0].difficulty, "Easy");
    EXPECT_EQ(h.byDifficulty[0].rounds, 2);
    EXPECT_EQ(h.byDifficulty[0].winsA, 1);
    EXPECT_EQ(h.byDifficulty[0].winsB, 1);
    EXPECT_NEAR(h.byDifficulty[0].meanA, 118.5, 1e-9);
    EXPECT_NEAR(h.byDifficulty[0].meanB, 121.5, 1e-9);
    EXPECT_EQ(h.byDifficulty[1].difficulty, "Hard");
    EXPECT_EQ(h.byDifficulty[1].winsA, 1);
    EXPECT_EQ(h.together.rounds, 3);
    EXPECT_EQ(h.together.winsA, 2);
    EXPECT_EQ(h.together.winsB, 1);
    EXPECT_NEAR(h.together.meanA, 127, 1e-9);
    EXPECT_NEAR(h.together.meanB, 113, 1e-9);
    // Asked the other way round, the figures change sides.
    const HeadToHead back = HeadToHeadOf(sets, "Ann", "Bob");
    EXPECT_EQ(back.together.winsA, 1);
    EXPECT_EQ(back.together.winsB, 2);
    EXPECT_NEAR(back.together.meanA, 113, 1e-9);
}

TEST(RivalryHeadToHead, TourneysWonCountAcrossDifficulties) {
    const std::vector<SetRounds> sets = {
        Set("Bob", "Ann", "Easy", {16, kClose}),  // Bob's Tourney, closed early
        Set("Bob", "Ann", "Medium", {0, kClose}), // Ann's
        Set("Bob", "Ann", "Hard", {8, kClose}),   // nobody's: level when closed
    };
    const HeadToHead h = HeadToHeadOf(sets, "Bob", "Ann");
    EXPECT_EQ(h.together.tourneysA, 1);
    EXPECT_EQ(h.together.tourneysB, 1);
    EXPECT_EQ(h.together.draws, 1);
    ASSERT_EQ(h.byDifficulty.size(), 3u);
    EXPECT_EQ(h.byDifficulty[1].difficulty, "Medium");
    EXPECT_EQ(h.byDifficulty[1].tourneysB, 1);
}

// Elo with start 1500, K = 24, scale 400, worked by hand:
// Round 1, 1500 v 1500: expected 0.5, the winner gains 12.
// A second win of 1512 over 1488: expected 1/(1 + 10^(-24/400)) = 0.534484, gain 11.17238.
// 1488 losing to 1500: expected 1/(1 + 10^(12/400)) = 0.482737, loss 11.58569.
struct EloCase {
    const char* name;
    std::vector<std::pair<std::string, double>> expected;  // in rating order
};

TEST(RivalryRatings, ExpectedScore) {
    EXPECT_DOUBLE_EQ(EloExpected(1500, 1500), 0.5);
    EXPECT_NEAR(EloExpected(1900, 1500), 10.0 / 11.0, 1e-12);
    EXPECT_NEAR(EloExpected(1500, 1900), 1.0 / 11.0, 1e-12);
}

TEST(RivalryRatings, TwoWinsInOnePair) {
    const std::vector<SetRounds> sets = {Set("Bob", "Ann", "Easy", {16, 16})};
    const auto ratings = Ratings(sets);
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_EQ(ratings[0].name, "Bob");
    EXPECT_NEAR(ratings[0].rating, 1523.17238, 1e-4);
    EXPECT_NEAR(ratings[1].rating, 1476.82762, 1e-4);
    ASSERT_EQ(ratings[0].trend.size(), 2u);
    EXPECT_NEAR(ratings[0].trend[0].rating, 1512, 1e-9);
    const RatingPoint& second = ratings[0].trend[1];
    EXPECT_EQ(sets[second.set].rounds[second.round].when, When(2));
    EXPECT_EQ(ratings[0].wins, 2);
    EXPECT_EQ(ratings[1].losses, 2);
}

TEST(RivalryRatings, ADrawnRoundBetweenEqualsChangesNothing) {
    const auto ratings = Ratings({Set("Bob", "Ann", "Easy", {8})});
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_DOUBLE_EQ(ratings[0].rating, 1500);
    EXPECT_DOUBLE_EQ(ratings[1].rating, 1500);
    EXPECT_EQ(ratings[0].name, "Ann");  // equal ratings: by name
    EXPECT_EQ(ratings[0].draws, 1);
}

TEST(RivalryRatings, OnePersonAcrossPairsInDateOrder) {
    // Ann beats Bob at minute 1 (Bob&Ann set), Cy beats Bob at minute 2 (Bob&Cy
    // set, handed over first). In date order: Ann 1512, Bob 1488; then Cy beats
    // Bob's 1488: Cy 1511.58569, Bob 1476.41431. Set by set it would be Cy 1512.
    const std::vector<SetRounds> sets = {Set("Bob", "Cy", "Hard", {0}, 1), Set("Bob", "Ann", "Easy", {0}, 0)};
    const auto ratings = Ratings(sets);
    ASSERT_EQ(ratings.size(), 3u);
    EXPECT_EQ(ratings[0].name, "Ann");
    EXPECT_NEAR(ratings[0].rating, 1512, 1e-9);
    EXPECT_EQ(ratings[1].name, "Cy");
    EXPECT_NEAR(ratings[1].rating, 1511.58569, 1e-4);
    EXPECT_EQ(ratings[2].name, "Bob");
    EXPECT_NEAR(ratings[2].rating, 1476.41431, 1e-4);
    ASSERT_EQ(ratings[2].trend.size(), 2u);
    EXPECT_NEAR(ratings[2].trend[0].rating, 1488, 1e-9);
    EXPECT_EQ(ratings[2].trend[0].set, 1u) << "Bob's first Round is the Bob&Ann set's, handed over second";
    EXPECT_EQ(ratings[2].trend[1].set, 0u);
    EXPECT_EQ(ratings[2].rounds, 2);
}

TEST(RivalrySets, NamesOfASetWithoutRoundsComeFromItsKey) {
    history::History h{"Bob&Ann(Medium)", std::nullopt, "", {}};
    const SetRounds s = FromHistory(h, history::Replayed{});
    EXPECT_EQ(s.player1, "Bob");
    EXPECT_EQ(s.player2, "Ann");
    EXPECT_EQ(s.difficulty, "Medium");
    const SetRivalry r = Analyse(s);
    EXPECT_TRUE(r.rounds.empty());
    EXPECT_FALSE(r.records.highest.set);
    EXPECT_EQ(r.tracks[0].mean1, 0);
}

}  // namespace
}  // namespace tt::rivalry
