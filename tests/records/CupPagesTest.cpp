/*
 * Checks the cup pages that DrawRecordSet lays out from a player-set file's lines, one per
 * record-set index from 5 to 8. WithCup uses the test builder to set one cup's times played and,
 * for each of its four races, both players' race wins and averages; the builder's other lines keep
 * their defaults. The tests compare printed lines with positions, sizes and bold flags, the leader
 * marks beside each race row, the caption, and a two-line commentary. That commentary weighs total
 * race wins and then summed averages. Ann is player 1, printed on the left at x 300, and Bob
 * player 2 on the right at x 3300.
 */
#include <gtest/gtest.h>

#include <array>

#include "records/DrawingSupport.h"
#include "records/PlayerSetFileBuilder.h"
#include "records/RecordSets.h"

namespace tt::records {
namespace {

using testing::PlayerSetFile;
using testing::TextAt;

// One race's figures as the text stored in the file, so cases can give fractions such as "6.5" and
// see how the page reads them.
struct CupRace {
    const char* wins;
    const char* average;
};
using CupSide = std::array<CupRace, 4>;

// Writes the cup's times played and then, race by race, player 1's figures from ann and player 2's
// from bob; r runs from 1 while the arrays count from 0.
PlayerSetFile WithCup(int cup, const char* played, const CupSide& ann, const CupSide& bob) {
    PlayerSetFile f;
    f.CupPlayed(cup, played);
    for (int r = 1; r <= 4; ++r)
        f.Race(cup, 1, r, ann[r - 1].wins, ann[r - 1].average).Race(cup, 2, r, bob[r - 1].wins, bob[r - 1].average);
    return f;
}

// The y of each race's row, shared by the track names and the leader marks; each row's wins line
// is printed 300 below it.
const int kRowY[4] = {1700, 2350, 3000, 3650};

// Index 5 shows cup 1. Ann leads races 1 to 3 on wins 2 to 1 and Bob leads race 4 on 2 to 1, so
// marks 1 to 3 sit in Ann's column and mark 4 in Bob's, 3000 further right. Ann's wins total
// 2+2+2+1 = 7 against Bob's 1+1+1+2 = 5.
TEST(CupPage, WumpaLayout) {
    const PageDrawing d = DrawRecordSet(
        5, WithCup(1, "3", {{{"2", "7"}, {"2", "6"}, {"2", "5"}, {"1", "4"}}},
                   {{{"1", "5"}, {"1", "6"}, {"1", "4"}, {"2", "4"}}})
               .Lines());
    const std::vector<PrintedLine> expected = {
        {300, 900, 10, false, "Times Played = 3"},
        {300, 1300, 10, true, "Ann"},
        {3300, 1300, 10, true, "Bob"},
        {300, 1700, 10, true, "Tolvek Cove"},
        {3300, 1700, 10, true, "Tolvek Cove"},
        {300, 2350, 10, true, "Tiger Temple"},
        {3300, 2350, 10, true, "Tiger Temple"},
        {300, 3000, 10, true, "Blizzard Bluff"},
        {3300, 3000, 10, true, "Blizzard Bluff"},
        {300, 3650, 10, true, "Coco Park"},
        {3300, 3650, 10, true, "Coco Park"},
        {300, 2000, 8, false, "Wins = 2 with an average 7 points."},
        {300, 2650, 8, false, "Wins = 2 with an average 6 points."},
        {300, 3300, 8, false, "Wins = 2 with an average 5 points."},
        {300, 3950, 8, false, "Wins = 1 with an average 4 points."},
        {3300, 2000, 8, false, "Wins = 1 with an average 5 points."},
        {3300, 2650, 8, false, "Wins = 1 with an average 6 points."},
        {3300, 3300, 8, false, "Wins = 1 with an average 4 points."},
        {3300, 3950, 8, false, "Wins = 2 with an average 4 points."},
        {300, 4550, 8, false, "With 7 race wins to 5 , Ann is currently driving more consistently than Bob in"},
        {300, 4800, 8, false, "the Wumpa Cup."},
    };
    EXPECT_EQ(testing::PageLines(d), expected);
    EXPECT_EQ(d.marks,
              (std::vector<LeaderMark>{{1, 1480, 1700}, {2, 1650, 2350}, {3, 1550, 3000}, {4, 4380, 3650}}));
    EXPECT_TRUE(d.showLine2);
    // The caption keeps its leading space.
    EXPECT_EQ(d.caption, " Wumpa Cup");
}

// For every cup the same three files are drawn: a mixed lead, Bob leading every race, and equal
// wins. The checks cover track names, mark x in both columns and the cup name in the commentary;
// in each cup Bob's mark x is Ann's plus 3000.
TEST(CupPage, EachCupHasItsTracksLinesAndMarkPlaces) {
    struct Case {
        int index;
        const char* caption;
        std::array<const char*, 4> tracks;
        std::array<int, 4> p1MarkX, p2MarkX;
        const char* cupName;
    };
    const Case cases[] = {
        {5, " Wumpa Cup", {"Tolvek Cove", "Tiger Temple", "Blizzard Bluff", "Coco Park"},
         {1480, 1650, 1550, 1380}, {4480, 4650, 4550, 4380}, "Wumpa Cup"},
        {6, " Crystal Cup", {"Roo's Tubes", "Dingo Canyon", "Dragon Mines", "Sewer Speedway"},
         {1600, 1700, 1680, 2010}, {4600, 4700, 4680, 5010}, "Crystal Cup"},
        {7, " Nitro Cup", {"Mystery Caves", "Papu's Pyramid", "Cortex Castle", "Tiny Arena"},
         {1770, 1860, 1620, 1420}, {4770, 4860, 4620, 4420}, "Nitro Cup"},
        {8, " Tolvek Cup", {"Polar Pass", "N.Gin Labs", "Hot Air Skyway", "Slide Coliseum"},
         {1420, 1420, 1770, 1770}, {4420, 4420, 4770, 4770}, "Tolvek Cup"},
    };
    for (const auto& c : cases) {
        // Record-set indexes 5 to 8 show cups 1 to 4.
        const int cup = c.index - 4;
        // Only this cup's lines are set; the other cups keep the builder's Ann-wins-everything figures.
        const auto annAhead = WithCup(cup, "2", {{{"2", "6"}, {"1", "3"}, {"2", "9"}, {"1", "1"}}},
                                      {{{"0", "3"}, {"1", "6"}, {"0", "6"}, {"1", "1"}}});
        // Ann's race wins total 2+1+2+1 = 6 against Bob's 0+1+0+1 = 2, so the second commentary
        // line takes the plain "the <cup>." form.
        const PageDrawing d = DrawRecordSet(c.index, annAhead.Lines());
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(TextAt(d, 300, 900), "Times Played = 2") << c.caption;
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(TextAt(d, 300, kRowY[r]), c.tracks[r]) << c.caption;
            EXPECT_EQ(TextAt(d, 3300, kRowY[r]), c.tracks[r]) << c.caption;
        }
        // Race 1, 3: Ann on wins; race 2: Bob on average; race 4: nobody.
        EXPECT_EQ(d.marks, (std::vector<LeaderMark>{{1, c.p1MarkX[0], 1700},
                                                    {2, c.p2MarkX[1], 2350},
                                                    {3, c.p1MarkX[2], 3000}}))
            << c.caption;
        EXPECT_EQ(TextAt(d, 300, 2000), "Wins = 2 with an average 6 points.") << c.caption;
        EXPECT_EQ(TextAt(d, 3300, 3950), "Wins = 1 with an average 1 points.") << c.caption;
        EXPECT_EQ(TextAt(d, 300, 4800), "the " + std::string(c.cupName) + ".") << c.caption;

        const auto bobAllRaces = WithCup(cup, "1", {{{"0", "3"}, {"0", "3"}, {"0", "3"}, {"0", "3"}}},
                                         {{{"1", "6"}, {"1", "6"}, {"1", "6"}, {"1", "6"}}});
        const PageDrawing b = DrawRecordSet(c.index, bobAllRaces.Lines());
        std::vector<LeaderMark> bobMarks;
        // Bob leads each race on wins 1 to 0, so every row is marked at his column's x.
        for (int r = 0; r < 4; ++r) bobMarks.push_back({r + 1, c.p2MarkX[r], kRowY[r]});
        EXPECT_EQ(b.marks, bobMarks) << c.caption;

        // Both sides have 6 race wins; Ann's averages sum to 7+6+6+6 = 25 against Bob's 5+6+5+6 =
        // 22, so the second line takes the form for a lead on points.
        const auto level = WithCup(cup, "3", {{{"2", "7"}, {"1", "6"}, {"2", "6"}, {"1", "6"}}},
                                   {{{"1", "5"}, {"2", "6"}, {"1", "5"}, {"2", "6"}}});
        EXPECT_EQ(TextAt(DrawRecordSet(c.index, level.Lines()), 300, 4800),
                  "ahead in the " + std::string(c.cupName) + ".")
            << c.caption;
    }
}

// Only race 1 differs between the sides; races 2 to 4 are 1 win at average 5 on both, so they
// never get a mark and each expected list holds at most race 1's.
TEST(CupPage, RaceLeaders) {
    struct Case {
        const char* what;
        CupRace ann, bob;
        std::vector<LeaderMark> marks;
    };
    // The last two cases show each figure is read its own way: an average of 6.5 beats 6, while
    // 2.5 race wins tie with 2, so Bob's higher average takes the race.
    const Case cases[] = {
        {"more race wins", {"2", "3"}, {"1", "9"}, {{1, 1480, 1700}}},  // wins decide before averages
        {"equal wins, Bob's higher average", {"2", "6"}, {"2", "8"}, {{1, 4480, 1700}}},
        {"equal wins and averages", {"2", "6"}, {"2", "6"}, {}},
        {"averages compare as stored numbers", {"2", "6.5"}, {"2", "6"}, {{1, 1480, 1700}}},
        {"race wins compare as whole numbers", {"2.5", "6"}, {"2", "7"}, {{1, 4480, 1700}}},
    };
    for (const auto& c : cases) {
        const CupRace same{"1", "5"};
        const PageDrawing d = DrawRecordSet(5, WithCup(1, "4", {c.ann, same, same, same}, {c.bob, same, same, same}).Lines());
        EXPECT_EQ(d.marks, c.marks) << c.what;
    }
}

// The first line names the side with more race wins, or on equal wins the side with the larger
// total of averages, or gives the dead-heat wording; totals print as whole numbers.
TEST(CupPage, Commentaries) {
    struct Case {
        const char* what;
        CupSide ann, bob;
        std::string first, second;
    };
    // In the running-total case the plain sum would be 2.5+2.5+2.5+2.75 = 10.25. Instead, the
    // running total is taken to a whole number after each addition, so 4.5 and 6.5 step down
    // before 8.75 gives 9. Bob's 2s total 8, and both sides have 6 wins.
    const Case cases[] = {
        {"Ann ahead on race wins",
         {{{"2", "7"}, {"2", "6"}, {"2", "5"}, {"1", "4"}}},
         {{{"1", "5"}, {"1", "6"}, {"1", "4"}, {"2", "4"}}},
         "With 7 race wins to 5 , Ann is currently driving more consistently than Bob in",
         "the Wumpa Cup."},
        {"Bob ahead on race wins",
         {{{"1", "7"}, {"1", "6"}, {"1", "5"}, {"2", "4"}}},
         {{{"2", "5"}, {"2", "6"}, {"2", "4"}, {"1", "4"}}},
         "With 7 race wins to 5 , Bob is currently driving more consistently than Ann in",
         "the Wumpa Cup."},
        {"equal wins, Ann's higher total",
         {{{"2", "7"}, {"1", "6"}, {"2", "6"}, {"1", "6"}}},
         {{{"1", "5"}, {"2", "6"}, {"1", "5"}, {"2", "6"}}},
         "With both drivers on 6 wins, Ann's 25 total average points sees Ann slightly",
         "ahead in the Wumpa Cup."},
        {"equal wins, running total to the nearest whole after each addition",  // 2, 4, 6, 8.75 -> 9 (not 10)
         {{{"2", "2.5"}, {"1", "2.5"}, {"2", "2.5"}, {"1", "2.75"}}},
         {{{"1", "2"}, {"2", "2"}, {"1", "2"}, {"2", "2"}}},
         "With both drivers on 6 wins, Ann's 9 total average points sees Ann slightly",
         "ahead in the Wumpa Cup."},
        {"dead heat",
         {{{"2", "7"}, {"1", "6"}, {"2", "6"}, {"1", "6"}}},
         {{{"1", "6"}, {"2", "7"}, {"1", "6"}, {"2", "6"}}},
         "With both drivers on 6 race wins and 25 average points, this cup has no clear",
         "winner at this stage."},
    };
    for (const auto& c : cases) {
        const PageDrawing d = DrawRecordSet(5, WithCup(1, "3", c.ann, c.bob).Lines());
        EXPECT_EQ(TextAt(d, 300, 4550), c.first) << c.what;
        EXPECT_EQ(TextAt(d, 300, 4800), c.second) << c.what;
    }
}

// Because every race has a leader, each of Crystal's four rows gets a mark at Ann's x and the
// commentary counts 4 wins to 0.
TEST(CupPage, ASingleRoundMarksEveryRow) {
    const PageDrawing d = DrawRecordSet(6, PlayerSetFile().Lines());  // Ann won every race once
    EXPECT_EQ(d.marks,
              (std::vector<LeaderMark>{{1, 1600, 1700}, {2, 1700, 2350}, {3, 1680, 3000}, {4, 2010, 3650}}));
    EXPECT_EQ(TextAt(d, 300, 4550),
              "With 4 race wins to 0 , Ann is currently driving more consistently than Bob in");
    EXPECT_EQ(TextAt(d, 300, 4800), "the Crystal Cup.");
}

}  // namespace
}  // namespace tt::records
