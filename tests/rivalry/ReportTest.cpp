// A season report's headline figures, worked out by hand.

#include <gtest/gtest.h>

#include "SplitRounds.h"
#include "rivalry/Period.h"
#include "rivalry/Report.h"

namespace tt::rivalry {
namespace {

// "split k": Bob 96 + 3k, Ann 144 - 3k; k = 8 is drawn.
TEST(RivalryReport, HeadlineFigures) {
    struct Case {
        const char* what;
        std::vector<int> ks;
        int rounds, wins1, wins2, draws, tourneys, open, tourneys1, tourneys2, leader;
        int biggestValue, biggestPlayer, biggestRound;
        int streakPlayer, streakLength;
    };
    std::vector<int> bobsTourney(10, 9);  // 123:117 ten times, Bob's Tourney 10 to 0
    std::vector<int> twoTourneys = bobsTourney;
    // Tourney 2: Ann wins six (111:129, then 99:141 twice), Bob four (123:117): Ann's, 6 to 4.
    for (int k : {5, 5, 5, 5, 1, 1, 9, 9, 9, 9}) twoTourneys.push_back(k);
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, -1, 0, -1, 0},
        // A Tourney still open is counted as open, not as a Tourney played.
        {"one drawn", {8}, 1, 0, 0, 1, 0, 1, 0, 0, -1, 0, -1, 0, -1, 0},
        // Ann wins two (111:129 by 18, then 102:138 by 36), Bob one (126:114 by 12):
        // no Tourney finished, so Ann leads on Rounds.
        {"rounds decide", {5, 10, 2}, 3, 1, 2, 0, 0, 1, 0, 0, 1, 36, 1, 3, 0, 1},
        // Tourneys 1 to 1; Rounds Bob 14, Ann 6: Bob leads. Ann's 99:141 by 42 is
        // the biggest (Round 15, the first of two); Bob's ten in a row the longest run.
        {"tourneys level", twoTourneys, 20, 14, 6, 0, 2, 0, 1, 1, 0, 42, 1, 15, 0, 10},
    };
    for (const Case& c : cases) {
        const Headline h = HeadlineOf(Analyse(Set("Bob", "Ann", "Easy", c.ks)));
        EXPECT_EQ(h.rounds, c.rounds) << c.what;
        EXPECT_EQ(h.wins1, c.wins1) << c.what;
        EXPECT_EQ(h.wins2, c.wins2) << c.what;
        EXPECT_EQ(h.draws, c.draws) << c.what;
        EXPECT_EQ(h.tourneys, c.tourneys) << c.what;
        EXPECT_EQ(h.open, c.open) << c.what;
        EXPECT_EQ(h.tourneys1, c.tourneys1) << c.what;
        EXPECT_EQ(h.tourneys2, c.tourneys2) << c.what;
        EXPECT_EQ(h.leader, c.leader) << c.what;
        EXPECT_EQ(h.biggestWin.set, c.biggestValue > 0) << c.what;
        if (h.biggestWin.set) {
            EXPECT_EQ(h.biggestWin.value, c.biggestValue) << c.what;
            EXPECT_EQ(h.biggestWin.player, c.biggestPlayer) << c.what;
            EXPECT_EQ(h.biggestWin.number, c.biggestRound) << c.what;
        }
        EXPECT_EQ(h.streakPlayer, c.streakPlayer) << c.what;
        EXPECT_EQ(h.longestStreak.length, c.streakLength) << c.what;
    }
}

// More Tourneys won leads, though the other has won more Rounds; and the
// period decides what the cover counts.
TEST(RivalryReport, TourneysWonLeadBeforeRounds) {
    std::vector<int> ks;
    for (int t = 0; t < 2; ++t) {                     // Tourneys 1 and 2: Bob's, 6 to 4
        ks.insert(ks.end(), 6, 9);
        ks.insert(ks.end(), 4, 5);
    }
    ks.insert(ks.end(), 6, 5);                        // Tourney 3: Ann 6 to 0, closed early
    ks.push_back(kClose);
    const SetRounds set = Set("Bob", "Ann", "Easy", ks);
    const Headline all = HeadlineOf(Analyse(set));
    EXPECT_EQ(all.wins1, 12);
    EXPECT_EQ(all.wins2, 14);
    EXPECT_EQ(all.tourneys1, 2);
    EXPECT_EQ(all.tourneys2, 1);
    EXPECT_EQ(all.leader, 0) << "Bob: two Tourneys to one, though Ann has won more Rounds";
    // Ann's last four of Tourney 2 and six of Tourney 3 in a row (a close
    // breaks no run of Rounds) outrun Bob's six.
    EXPECT_EQ(all.streakPlayer, 1);
    EXPECT_EQ(all.longestStreak.length, 10);
    // The last ten Rounds: Tourney 2's last four, so Tourney 2 whole, and
    // Tourney 3: one Tourney each, and Ann leads on the Rounds, ten to none.
    const Headline last10 = HeadlineOf(Analyse(set, RoundsIn(set, *LastRoundsPeriod(10), {})));
    EXPECT_EQ(last10.rounds, 10);
    EXPECT_EQ(last10.tourneys, 2);
    EXPECT_EQ(last10.tourneys1, 1);
    EXPECT_EQ(last10.tourneys2, 1);
    EXPECT_EQ(last10.leader, 1);
    EXPECT_EQ(last10.wins1, 0);
}

// The cover's large figures: the counts with their thousands apart, and the
// Tourney in progress on its own.
TEST(RivalryReport, CoverFigures) {
    Headline h;
    h.rounds = 100000;
    h.wins1 = 51234;
    h.wins2 = 47000;
    h.draws = 1766;
    h.tourneys = 1;
    h.tourneys1 = 1;
    h.open = 1;
    const auto rows = CoverFigures(h, "Bob", "Ann");
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
        {{"100,000", "Rounds"}, {"51,234", "won by Bob"}, {"47,000", "won by Ann"}, {"1,766", "drawn"}},
        {{"1", "Tourney finished"}, {"1", "won by Bob"}, {"0", "won by Ann"}, {"1", "in progress"}}};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), expected[r].size()) << r;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            EXPECT_EQ(rows[r][i].value, expected[r][i].first) << r << "," << i;
            EXPECT_EQ(rows[r][i].label, expected[r][i].second) << r << "," << i;
        }
    }
    h.rounds = 1;
    EXPECT_EQ(CoverFigures(h, "Bob", "Ann")[0][0].label, "Round");
}

}  // namespace
}  // namespace tt::rivalry
