// What the Rivalry charts draw beyond the raw figures, worked out by hand.

#include <gtest/gtest.h>

#include "SplitRounds.h"
#include "rivalry/ChartFigures.h"

namespace tt::rivalry {
namespace {

TEST(RivalryChartFigures, ItemAxisIsPaddedHalfAnItem) {
    struct Case {
        std::int64_t first, last;
        double low, high;
    };
    for (const Case& c : {Case{1, 1, 0.5, 1.5}, Case{3, 7, 2.5, 7.5}, Case{1, 0, 0.5, 1.5}}) {
        const AxisRange a = ItemAxis(c.first, c.last);
        EXPECT_EQ(a.low, c.low) << c.first << ".." << c.last;
        EXPECT_EQ(a.high, c.high) << c.first << ".." << c.last;
    }
}

TEST(RivalryChartFigures, MovingAverageOfTheLastValues) {
    struct Case {
        std::vector<double> values;
        int window;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{}, 10, {}},
        {{120}, 10, {120}},
        // (1), (1+2)/2, (1+2+3)/3, then (2+3+4)/3, (3+4+5)/3, (4+5+6)/3
        {{1, 2, 3, 4, 5, 6}, 3, {1, 1.5, 2, 3, 4, 5}},
        {{4, 8, 6}, 1, {4, 8, 6}},
    };
    for (const Case& c : cases) {
        const auto got = MovingAverage(c.values, c.window);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << i;
    }
    // Twelve Round totals of 100 then 130 twice: the window of ten holds 8 x 100 + 2 x 130.
    std::vector<double> totals(10, 100);
    totals.insert(totals.end(), {130, 130});
    EXPECT_NEAR(MovingAverage(totals).back(), 106, 1e-12);
}

TEST(RivalryChartFigures, TourneysAsTheyWereDecided) {
    std::vector<int> ks;
    for (int i = 0; i < 5; ++i) ks.insert(ks.end(), {10, 5});  // 1: 5 to 5, 1185:1215, Ann's on points
    ks.insert(ks.end(), {16, 16, kClose});                     // 2: Bob 2 to 0, closed early, 288:192
    ks.insert(ks.end(), {8, kClose});                          // 3: one drawn Round, closed early: nobody's
    ks.insert(ks.end(), {5});                                  // 4: Ann 1 to 0, in progress
    const auto bars = TourneyBars(Analyse(Set("Bob", "Ann", "Easy", ks)));
    ASSERT_EQ(bars.size(), 4u);
    struct Expected {
        Outcome winner;
        std::int64_t roundsLead, pointsLead;
        bool onPoints, early, finished;
        double height;
    };
    const Expected expected[] = {
        {Outcome::Player2, 0, -30, true, false, true, -0.5},
        {Outcome::Player1, 2, 96, false, true, true, 2},
        {Outcome::Drawn, 0, 0, false, true, true, 0},
        {Outcome::Drawn, -1, -18, false, false, false, -1},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const TourneyBar& b = bars[i];
        const Expected& e = expected[i];
        EXPECT_EQ(b.number, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(b.winner, e.winner) << i;
        EXPECT_EQ(b.roundsLead, e.roundsLead) << i;
        EXPECT_EQ(b.pointsLead, e.pointsLead) << i;
        EXPECT_EQ(b.onPoints, e.onPoints) << i;
        EXPECT_EQ(b.early, e.early) << i;
        EXPECT_EQ(b.finished, e.finished) << i;
        EXPECT_EQ(b.height, e.height) << i;
    }
}

TEST(RivalryChartFigures, TourneysPlayedToTenAreNeverMarkedEarly) {
    // Three Tourneys of ten, none closed: Bob 10 to 0; 5 to 5 and Ann's on points; ten drawn Rounds.
    std::vector<int> ks;
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 10; ++i) ks.push_back(t == 0 ? 16 : t == 1 ? (i % 2 ? 5 : 10) : 8);
    const auto bars = TourneyBars(Analyse(Set("Bob", "Ann", "Easy", ks)));
    ASSERT_EQ(bars.size(), 3u);
    for (const TourneyBar& b : bars) {
        EXPECT_TRUE(b.finished);
        EXPECT_FALSE(b.early) << b.number;
    }
    EXPECT_EQ(bars[0].height, 10);
    EXPECT_TRUE(bars[1].onPoints);
    // Ten drawn Rounds: level on Rounds and on points, nobody's.
    EXPECT_EQ(bars[2].winner, Outcome::Drawn);
    EXPECT_FALSE(bars[2].onPoints);
    EXPECT_EQ(bars[2].height, 0);
}

TEST(RivalryChartFigures, TrendOverTheLastTenRounds) {
    PersonRating p;
    EXPECT_EQ(RatingTrend(p), 0);  // no Rounds, no trend
    // Fewer than ten Rounds: from the start rating.
    p.trend = {{0, 0, 1512}, {0, 1, 1500}, {0, 2, 1490}};
    EXPECT_NEAR(RatingTrend(p), -10, 1e-12);
    // Twelve Rounds rated 1501..1512: the last ten run from after the second (1502).
    p.trend.clear();
    for (int i = 1; i <= 12; ++i) p.trend.push_back({0, static_cast<std::uint32_t>(i - 1), 1500.0 + i});
    EXPECT_NEAR(RatingTrend(p), 10, 1e-12);
    // One Round between newcomers: the winner gains 12, the loser loses 12.
    const auto ratings = Ratings({Set("Bob", "Ann", "Easy", {16})});
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_NEAR(RatingTrend(ratings[0]), 12, 1e-12);
    EXPECT_NEAR(RatingTrend(ratings[1]), -12, 1e-12);
}

TEST(RivalryChartFigures, BlockLengthCutsIntoAtMostSoManyBlocks) {
    struct Case {
        std::size_t rounds, most;
        int length;
    };
    for (const Case& c : {Case{0, 200, 1}, Case{200, 200, 1}, Case{201, 200, 2}, Case{2001, 200, 20}, Case{100000, 200, 500},
                          Case{100001, 200, 1000}, Case{300, 40, 10}, Case{41, 40, 2}, Case{5000, 40, 200}}) {
        EXPECT_EQ(BlockLength(c.rounds, c.most), c.length) << c.rounds << " in " << c.most;
    }
}

// Rounds "split k" in blocks: Bob 96 + 3k, Ann 144 - 3k; k = 8 is drawn.
TEST(RivalryChartFigures, BlocksOfRoundsHoldTheirMeanAndSpread) {
    // Block 1: k 8, 12 (Bob 120, 132); block 2: k 0, 16 (Bob 96, 144); block 3: k 4 alone (Bob 108).
    const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", {8, 12, 0, 16, 4}));
    const auto blocks = RoundBlocks(r.rounds, 2);
    ASSERT_EQ(blocks.size(), 3u);
    struct Expected {
        int first, last, rounds;
        double mean1, mean2, spread1, spread2;
        int wins1, wins2, draws;
        double share1;
    };
    const Expected expected[] = {
        {1, 2, 2, 126, 114, 6, 6, 1, 0, 1, 50},
        {3, 4, 2, 120, 120, 24, 24, 2, 1, 1, 50},  // Bob won Round 4, Ann Round 3: 2 of 4
        {5, 5, 1, 108, 132, 0, 0, 0, 1, 0, 40},
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const RoundBlock& b = blocks[i];
        const Expected& e = expected[i];
        EXPECT_EQ(b.first, e.first) << i;
        EXPECT_EQ(b.last, e.last) << i;
        EXPECT_EQ(b.rounds, e.rounds) << i;
        EXPECT_NEAR(b.mean1, e.mean1, 1e-9) << i;
        EXPECT_NEAR(b.mean2, e.mean2, 1e-9) << i;
        EXPECT_NEAR(b.spread1, e.spread1, 1e-9) << i;
        EXPECT_NEAR(b.spread2, e.spread2, 1e-9) << i;
        EXPECT_EQ(b.wins1 + b.wins2 + b.draws, b.rounds) << i;
        EXPECT_NEAR(b.share1, e.share1, 1e-9) << i;
    }
    EXPECT_EQ(blocks[0].from, When(1));
    EXPECT_EQ(blocks[0].to, When(2));
    EXPECT_TRUE(RoundBlocks({}, 10).empty());
}

TEST(RivalryChartFigures, NearestItemEitherWay) {
    const std::vector<double> rising = {1, 2, 4, 8}, falling = {15, 14, 10, 3};
    struct Case {
        const std::vector<double>* at;
        double x;
        std::size_t nearest;
    };
    const Case cases[] = {{&rising, -5, 0}, {&rising, 1.4, 0}, {&rising, 1.5, 0}, {&rising, 1.6, 1}, {&rising, 5.9, 2},
                          {&rising, 6.1, 3}, {&rising, 100, 3}, {&falling, 20, 0}, {&falling, 12.1, 1}, {&falling, 11.9, 2},
                          {&falling, 0, 3}, {&falling, 14.4, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(NearestItem(c.at->size(), [&](std::size_t i) { return (*c.at)[i]; }, c.x), c.nearest) << c.x;
    EXPECT_EQ(NearestItem(0, [](std::size_t) { return 0.0; }, 3), 0u);
}

// A chart's figures as the table a screen reader reads: each Round while
// they are few, blocks of them beyond.
TEST(RivalryChartFigures, TablesOfTheFigures) {
    const SetRivalry few = Analyse(Set("Bob", "Ann", "Easy", {12, 8, 2}));
    const FigureTable rounds = RoundsTable(few, "Bob", "Ann");
    EXPECT_EQ(rounds.headers, (std::vector<std::string>{"Round", "Date", "Bob points", "Ann points", "Won by", "Bob share won (%)",
                                                        "Ann share won (%)"}));
    ASSERT_EQ(rounds.rows.size(), 3u);
    EXPECT_EQ(rounds.rows[0], (std::vector<std::string>{"1", When(1), "132", "108", "Bob", "100.0", "0.0"}));
    EXPECT_EQ(rounds.rows[1], (std::vector<std::string>{"2", When(2), "120", "120", "Nobody (drawn)", "50.0", "0.0"}));
    EXPECT_EQ(rounds.rows[2], (std::vector<std::string>{"3", When(3), "102", "138", "Ann", "33.3", "33.3"}));

    // 45 Rounds: blocks of 2 (23 rows); Bob wins all but the drawn ninth.
    std::vector<int> ks(45, 12);
    ks[8] = 8;
    const SetRivalry many = Analyse(Set("Bob", "Ann", "Easy", ks));
    const FigureTable blocks = RoundsTable(many, "Bob", "Ann");
    ASSERT_EQ(blocks.rows.size(), 23u);
    EXPECT_EQ(blocks.headers.front(), "Rounds");
    EXPECT_EQ(blocks.rows[4], (std::vector<std::string>{"9 to 10", When(9) + " to " + When(10), "126.0", "114.0", "1", "0", "1",
                                                        "90.0", "0.0"}));
    EXPECT_EQ(blocks.rows.back()[0], "45 to 45");

    // Tourneys: Bob's 10 to 0, then one in progress (Ann 1 to 0).
    std::vector<int> tourney(10, 12);
    tourney.push_back(2);
    const FigureTable tourneys = TourneysTable(Analyse(Set("Bob", "Ann", "Easy", tourney)), "Bob", "Ann");
    ASSERT_EQ(tourneys.rows.size(), 2u);
    EXPECT_EQ(tourneys.rows[0], (std::vector<std::string>{"1", When(10), "Bob won", "10", "0", "1,320", "1,080"}));
    EXPECT_EQ(tourneys.rows[1], (std::vector<std::string>{"2", "", "In progress", "0", "1", "102", "138"}));

    const FigureTable cups = CupsTable(few, "Bob", "Ann", [](int cup) { return "Cup " + std::to_string(cup); });
    ASSERT_EQ(cups.rows.size(), 4u);
    EXPECT_EQ(cups.rows[0][0], "Cup 1");
    EXPECT_EQ(cups.headers, (std::vector<std::string>{"Cup", "Bob mean points", "Ann mean points"}));
}

TEST(RivalryChartFigures, CountsWithTheirThousandsApart) {
    struct Case {
        long long n;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{100000, "100,000"}, Case{1234567, "1,234,567"},
                          Case{-4500, "-4,500"}})
        EXPECT_EQ(Thousands(c.n), c.text);
    EXPECT_EQ(Decimal(33.333333), "33.3");
    EXPECT_EQ(Decimal(2.005, 0), "2");
}

TEST(RivalryChartFigures, EachPersonKeepsOneColourSlot) {
    // FNV-1a of the UTF-8 name, by hand: "Bob" 0xebcba174, "Ann" 0x77b5f6b8,
    // "Cy" 0x4fd9d5d1, "Dee" 0x2d5e83e5, "Eve" 0xc0a6e665; modulo 10: 0, 0, 3, 9, 9.
    EXPECT_EQ(NameSlot("Bob"), 0);
    EXPECT_EQ(NameSlot("Ann"), 0);
    EXPECT_EQ(NameSlot("Cy"), 3);
    EXPECT_EQ(NameSlot("Dee"), 9);
    // Without a clash a name keeps its own slot, whoever else is shown.
    EXPECT_EQ(PersonSlots({"Bob", "Cy"}), (std::map<std::string, int>{{"Bob", 0}, {"Cy", 3}}));
    // Clashes: the later name in byte order takes the next free slot, round the palette.
    EXPECT_EQ(PersonSlots({"Bob", "Ann"}), (std::map<std::string, int>{{"Ann", 0}, {"Bob", 1}}));
    EXPECT_EQ(PersonSlots({"Eve", "Dee", "Cy", "Bob", "Ann"}),
              (std::map<std::string, int>{{"Ann", 0}, {"Bob", 1}, {"Cy", 3}, {"Dee", 9}, {"Eve", 2}}));
    // Everyone in the sets once, in the order first met.
    EXPECT_EQ(People({Set("Bob", "Ann", "Easy", {16}), Set("Cy", "Bob", "Hard", {16})}),
              (std::vector<std::string>{"Bob", "Ann", "Cy"}));
}

}  // namespace
}  // namespace tt::rivalry
