/*
 * Checks the Tourney page (index 2) and the Round page (index 4), which share one layout: two
 * columns of four rows with Ann's at x 300 and Bob's at 3300, a sentence at 300, 4600, and a
 * leader mark on each row one player leads. The sentence sums up the first two rows only. Values
 * print as stored but compare as whole numbers, with halves going to the even neighbour. The two
 * helpers set all eight row values so each test states only the rows it cares about.
 */
#include <gtest/gtest.h>

#include <array>

#include "records/DrawingSupport.h"
#include "records/PlayerSetFileBuilder.h"
#include "records/RecordSets.h"

namespace tt::records {
namespace {

using testing::PlayerSetFile;
using Rows = std::array<const char*, 4>;

// Sets the Tourney count and both Tourney wins lines to 1. It then sets Ann's and Bob's four rows
// in the order win percentage, average, high, low.
PlayerSetFile WithTourneyRows(const char* played, Rows ann, Rows bob) {
    PlayerSetFile f;
    f.Tourneys(played, "1", "1");
    for (int k = 1; k <= 4; ++k) f.TourneyRow(1, k, ann[k - 1]).TourneyRow(2, k, bob[k - 1]);
    return f;
}

PlayerSetFile WithRoundRows(const char* played, Rows ann, Rows bob) {
    PlayerSetFile f;
    f.Line(55, played);
    for (int k = 1; k <= 4; ++k) f.RoundRow(1, k, ann[k - 1]).RoundRow(2, k, bob[k - 1]);
    return f;
}

TEST(TourneyPage, NoneAvailableBeforeTheFirstClosedTourney) {
    const PageDrawing d = DrawRecordSet(2, PlayerSetFile().Tourneys("0").Lines());
    EXPECT_EQ(testing::PageLines(d), (std::vector<PrintedLine>{{2100, 2500, 14, false, "None Available..."}}));
    EXPECT_TRUE(d.marks.empty());
    EXPECT_FALSE(d.showLine2);
    EXPECT_EQ(d.recordSetIndex, 2);
    EXPECT_EQ(d.caption, " Tourney");
}

// On row 1, 67 beats 33, so picture 1 sits on Ann's side at 1680. On row 3, 950 beats 900, so
// Bob's mark is at 4700, Ann's 1700 plus 3000. Ann leads row 1 and ties row 2, which gives the
// fairly even sentence.
TEST(TourneyPage, ValuesPrintAsStoredAndCompareAsWholeNumbers) {
    const PageDrawing d =
        DrawRecordSet(2, WithTourneyRows("3", {"67", "62.5", "900", "400"}, {"33", "62", "950", "350"}).Lines());
    const std::vector<PrintedLine> expected = {
        {300, 900, 10, false, "Tourney's Played = 3"},
        {300, 1300, 10, true, "Ann"},
        {3300, 1300, 10, true, "Bob"},
        {300, 1700, 10, true, "Tourney Wins"},
        {3300, 1700, 10, true, "Tourney Wins"},
        {300, 2350, 10, true, "Tourney Points"},
        {3300, 2350, 10, true, "Tourney Points"},
        {300, 3000, 10, true, "Highest Score"},
        {3300, 3000, 10, true, "Highest Score"},
        {300, 3650, 10, true, "Lowest Score"},
        {3300, 3650, 10, true, "Lowest Score"},
        {300, 2000, 8, false, "Tourney win percentage = 67%"},
        {300, 2650, 8, false, "Tourney average points = 62.5"},
        {300, 3300, 8, false, "Ann's Highest Score is 900"},
        {300, 3950, 8, false, "Ann's Lowest Score is 400"},
        {3300, 2000, 8, false, "Tourney win percentage = 33%"},
        {3300, 2650, 8, false, "Tourney average points = 62"},
        {3300, 3300, 8, false, "Bob's Highest Score is 950"},
        {3300, 3950, 8, false, "Bob's Lowest Score is 350"},
        {300, 4600, 8, false, "Ann and Bob are fairly even at this stage. Can either driver take charge?"},
    };
    EXPECT_EQ(testing::PageLines(d), expected);
    // 62.5 and 62 both count as 62: no mark on row 2. The higher lowest score leads row 4.
    EXPECT_EQ(d.marks, (std::vector<LeaderMark>{{1, 1680, 1700}, {3, 4700, 3000}, {4, 1640, 3650}}));
    EXPECT_TRUE(d.showLine2);
    EXPECT_FALSE(d.showLine3);
}

// Round texts and the mark x positions differ from Tourney ones. With 7 to 4 wins and 75 to 69
// points Ann leads both first rows, so she is pulling away. Bob's 60 to 52 lowest score still
// gives him the row 4 mark at 4640.
TEST(RoundPage, SameDesignWithItsOwnTextsAndMarkPlaces) {
    const PageDrawing d =
        DrawRecordSet(4, WithRoundRows("12", {"7", "75", "101", "52"}, {"4", "69", "98", "60"}).Lines());
    const std::vector<PrintedLine> expected = {
        {300, 900, 10, false, "Rounds Played = 12"},
        {300, 1300, 10, true, "Ann"},
        {3300, 1300, 10, true, "Bob"},
        {300, 1700, 10, true, "Rounds Won"},
        {3300, 1700, 10, true, "Rounds Won"},
        {300, 2350, 10, true, "Average Points"},
        {3300, 2350, 10, true, "Average Points"},
        {300, 3000, 10, true, "Highest Score"},
        {3300, 3000, 10, true, "Highest Score"},
        {300, 3650, 10, true, "Lowest Score"},
        {3300, 3650, 10, true, "Lowest Score"},
        {300, 2000, 8, false, "You have won 7 out of 12 Rounds."},
        {300, 2650, 8, false, "Average Round points = 75"},
        {300, 3300, 8, false, "Ann's Highest Score is 101"},
        {300, 3950, 8, false, "Ann's Lowest Score is 52"},
        {3300, 2000, 8, false, "You have won 4 out of 12 Rounds."},
        {3300, 2650, 8, false, "Average Round points = 69"},
        {3300, 3300, 8, false, "Bob's Highest Score is 98"},
        {3300, 3950, 8, false, "Bob's Lowest Score is 60"},
        {300, 4600, 8, false, "Ann is pulling away from Bob at the moment. Can Bob regain some ground?"},
    };
    EXPECT_EQ(testing::PageLines(d), expected);
    EXPECT_EQ(d.marks,
              (std::vector<LeaderMark>{{1, 1590, 1700}, {2, 1800, 2350}, {3, 1700, 3000}, {4, 4640, 3650}}));
    EXPECT_TRUE(d.showLine2);
}

// The sentence depends on rows 1 and 2 only. One player leading both gives pulling away; one lead
// with the other row tied gives fairly even, naming Ann first either way; a split or a double tie
// gives hard to pick. Rows 3 and 4 move only the marks.
TEST(TourneyAndRoundPages, CommentaryCountsOnlyTheFirstTwoRows) {
    const std::string pullingAnn = "Ann is pulling away from Bob at the moment. Can Bob regain some ground?";
    const std::string pullingBob = "Bob is pulling away from Ann at the moment. Can Ann regain some ground?";
    const std::string even = "Ann and Bob are fairly even at this stage. Can either driver take charge?";
    const std::string hard = "It's hard to pick the most consistent driver at this stage. Both are driving well.";
    struct Case {
        Rows ann, bob;
        std::string sentence;
        std::vector<int> markedRowsForAnn, markedRowsForBob;
    };
    const Case cases[] = {
        {{"60", "700", "1", "1"}, {"40", "600", "9", "9"}, pullingAnn, {1, 2}, {3, 4}},
        {{"40", "600", "9", "9"}, {"60", "700", "1", "1"}, pullingBob, {3, 4}, {1, 2}},
        {{"60", "600", "1", "1"}, {"40", "700", "9", "9"}, hard, {1}, {2, 3, 4}},
        {{"50", "600", "9", "9"}, {"50", "700", "1", "1"}, even, {3, 4}, {2}},  // Bob leads one: Ann still first
        {{"60", "650", "1", "1"}, {"40", "650", "9", "9"}, even, {1}, {3, 4}},
        {{"50", "650", "5", "5"}, {"50", "650", "5", "5"}, hard, {}, {}},
        {{"50.5", "650", "5", "5"}, {"50", "650", "5", "5"}, hard, {}, {}},  // 50.5 is 50
        {{"51.5", "650", "5", "5"}, {"51", "650", "5", "5"}, even, {1}, {}},  // 51.5 is 52
    };
    for (int page : {2, 4}) {
        // These are Ann's mark x positions per row, for page 2 and then page 4. Bob's marks sit
        // 3000 to the right at the same row y.
        const int p1MarkX[2][4] = {{1680, 1770, 1700, 1640}, {1590, 1800, 1700, 1640}};
        const int rowY[4] = {1700, 2350, 3000, 3650};
        const int which = page == 2 ? 0 : 1;
        for (const auto& c : cases) {
            const auto file = page == 2 ? WithTourneyRows("4", c.ann, c.bob) : WithRoundRows("4", c.ann, c.bob);
            const PageDrawing d = DrawRecordSet(page, file.Lines());
            EXPECT_EQ(testing::TextAt(d, 300, 4600), c.sentence) << page << " " << c.ann[0] << " " << c.ann[1];
            std::vector<LeaderMark> marks;
            // Expected marks are built in row order, the order the drawing must list them in.
            for (int k = 1; k <= 4; ++k) {
                for (int r : c.markedRowsForAnn)
                    if (r == k) marks.push_back({k, p1MarkX[which][k - 1], rowY[k - 1]});
                for (int r : c.markedRowsForBob)
                    if (r == k) marks.push_back({k, p1MarkX[which][k - 1] + 3000, rowY[k - 1]});
            }
            EXPECT_EQ(d.marks, marks) << page << " " << c.ann[0] << " " << c.ann[1];
        }
    }
}

}  // namespace
}  // namespace tt::records
