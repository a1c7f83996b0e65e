/*
 * Checks the record-set table and the behaviour all eight pages share: the frame line each drawing
 * starts with, the index and caption each page sets, the early-close notice, the trophy place, and
 * what a damaged file draws. Files come from the default builder with single lines changed or the
 * file cut short. DamagedCases feeds the damaged-file test. A later group checks that
 * DrawCheckedRecordSet, which checks the whole file, draws a good file like DrawRecordSet and
 * names the line and rule of a bad one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "records/RecordSets.h"
#include "records/DrawingSupport.h"
#include "records/PlayerSetFileBuilder.h"

namespace tt::records {
namespace {

using testing::kFrameLine;
using testing::PlayerSetFile;

// Look-up is exact both ways. A different case, a trailing space or the word Cup make a name
// unknown (index 0), and indexes outside 1..kRecordSets give an empty item. Captions, unlike
// items, start with a space and name the cups in full.
TEST(RecordSetTable, ItemsAndIndexesMatchExactly) {
    const char* items[] = {"Ranking", "Tourney", "Current", "Round", "Wumpa", "Crystal", "Nitro", "Tolvek"};
    for (int i = 1; i <= kRecordSets; ++i) {
        EXPECT_EQ(RecordSetIndexOf(items[i - 1]), i);
        EXPECT_EQ(RecordSetItem(i), items[i - 1]);
    }
    for (const char* notAnItem : {"", "ranking", "Ranking ", "Record Set", "Wumpa Cup", "Crystal Cup"})
        EXPECT_EQ(RecordSetIndexOf(notAnItem), 0) << notAnItem;
    EXPECT_EQ(RecordSetItem(0), "");
    EXPECT_EQ(RecordSetItem(9), "");
}

TEST(RecordSetTable, EveryPageSetsItsIndexAndCaption) {
    const char* captions[] = {" Ranking", " Tourney", " Current", " Round",
                              " Wumpa Cup", " Crystal Cup", " Nitro Cup", " Tolvek Cup"};
    const auto file = PlayerSetFile().Tourneys("1").Lines();
    for (int i = 1; i <= kRecordSets; ++i) {
        const PageDrawing d = DrawRecordSet(i, file);
        EXPECT_EQ(d.recordSetIndex, i);
        EXPECT_EQ(d.caption, captions[i - 1]);
        EXPECT_EQ(d.player1Name, "Ann");
        EXPECT_EQ(d.player2Name, "Bob");
        EXPECT_FALSE(d.damaged) << i;
        ASSERT_FALSE(d.lines.empty());
        EXPECT_EQ(d.lines.front(), kFrameLine) << i;
        EXPECT_EQ(d.rankingShown, i == 1) << i;
        EXPECT_EQ(d.ranking.has_value(), i == 1) << i;
        EXPECT_EQ(d.current.has_value(), i == 3) << i;
        EXPECT_EQ(d.showLine3, i == 1) << i;
        EXPECT_EQ(d.showLine2, i == 2 || i >= 4) << i;
    }
}

// DrawFrame and the out-of-range indexes 0 and 9 all give the heading alone with every page field
// cleared. Passing true for an early close changes only picture10 to ShowSuccess; a page other
// than Current does not hand the interval back, so resetTimerInterval stays false.
TEST(Frame, IsTheHeadingAloneAndKeepsTheViewerState) {
    for (const PageDrawing& d : {DrawFrame(), DrawRecordSet(0, PlayerSetFile().Lines()),
                                 DrawRecordSet(9, PlayerSetFile().Lines())}) {
        EXPECT_EQ(d.lines, std::vector<PrintedLine>{kFrameLine});
        EXPECT_EQ(d.recordSetIndex, 0);  // the screen keeps index, caption, names and figures
        EXPECT_TRUE(d.caption.empty());
        EXPECT_TRUE(d.marks.empty());
        EXPECT_EQ(d.picture10, RestartPicture::Hidden);
        EXPECT_FALSE(d.rankingShown);
        EXPECT_FALSE(d.resetTimerInterval);
    }
    // After an early close the notice stays up until the Current page hands the interval back.
    EXPECT_EQ(DrawFrame(true).picture10, RestartPicture::ShowSuccess);
    const PageDrawing tourney = DrawRecordSet(2, PlayerSetFile().Lines(), true);
    EXPECT_EQ(tourney.picture10, RestartPicture::ShowSuccess);
    EXPECT_FALSE(tourney.resetTimerInterval);
}

// The trophy x is 5000 for either player. Its y is 1600 beside player 1 and 3510 beside player 2,
// and a tie shows no trophy.
TEST(Trophy, StandsBesideTheHigherRankingScore) {
    EXPECT_EQ(PlaceTrophy(105, 95), (TrophyPlace{true, 5000, 1600}));
    EXPECT_EQ(PlaceTrophy(95, 105), (TrophyPlace{true, 5000, 3510}));
    EXPECT_FALSE(PlaceTrophy(100, 100).shown);
}

// Every line gets a trailing carriage return, as CRLF line ends leave after splitting on newlines.
// Names, printed counts and the 95 to 105 scores must come out as they would without it.
TEST(FileLines, CarriageReturnsLeftByCrLfAreNotPartOfTheValues) {
    auto lines = PlayerSetFile().Ranking("7", "3", "52", "4", "48").Lines();
    for (auto& line : lines) line += '\r';
    const PageDrawing d = DrawRecordSet(1, lines);
    ASSERT_FALSE(d.damaged);
    EXPECT_EQ(d.player1Name, "Ann");
    EXPECT_EQ(testing::TextAt(d, 300, 900), "Rounds Played = 7");
    EXPECT_EQ(d.ranking, (RankingFigures{95, 105}));
}

// One damaged file: a label for failure output, the page to draw, and the file's lines.
struct DamagedCase {
    const char* what;
    int index;
    std::vector<std::string> lines;
};

std::vector<DamagedCase> DamagedCases() {
    const auto with = [](int line, const char* text) { return PlayerSetFile().Line(line, text).Lines(); };
    return {
        {"empty file, Ranking", 1, {}},
        {"one name only, Wumpa", 5, PlayerSetFile().FirstLines(1)},
        {"Ranking share is a word", 1, with(134, "fifty")},
        {"Ranking Rounds played empty", 1, with(132, "")},
        {"Ranking wins beyond 32 bits", 1, with(133, "4000000000")},
        {"Wumpa race average far beyond the scale", 5, with(66, "5000000")},
        {"Ranking wins too finely divided", 1, with(133, "3000000.000000000001")},
        {"Tourney average is a word", 2, PlayerSetFile().Tourneys("2").Line(7, "abc").Lines()},
        {"Current count is a word", 3, with(14, "x")},
        {"Current count above ten", 3, with(14, "11")},
        {"Current count below zero", 3, with(14, "-1")},
        {"Current record 3 cut short", 3, PlayerSetFile().Current(3).FirstLines(25)},
        {"Current points are a word", 3,
         PlayerSetFile().Current(2).Record(2, "Bob", 90, "Ann", 80).Line(20, "ten").Lines()},
        {"Round figure is a question mark", 4, with(61, "?")},
        {"Wumpa race wins are a word", 5, with(65, "one")},
        {"Nitro average is a word", 7, with(114, "x")},
    };
}

// A damaged page keeps its index and caption so the arrows can move on from it. It prints only the
// frame and one notice, and clears marks, flags, figures and picture10.
TEST(DamagedFile, DrawsTheFrameAndOneLineSayingSo) {
    const std::vector<PrintedLine> expected = {
        kFrameLine, {300, 900, 10, false, "This Player Set's file is damaged and cannot be shown."}};
    for (const auto& c : DamagedCases()) {
        const PageDrawing d = DrawRecordSet(c.index, c.lines);
        EXPECT_TRUE(d.damaged) << c.what;
        EXPECT_EQ(d.lines, expected) << c.what;
        EXPECT_EQ(d.recordSetIndex, c.index) << c.what;  // the arrows go on from this page
        EXPECT_EQ(d.caption, kRecordSetTable[c.index - 1].caption) << c.what;
        EXPECT_TRUE(d.marks.empty()) << c.what;
        EXPECT_FALSE(d.showLine2 || d.showLine3 || d.rankingShown) << c.what;
        EXPECT_FALSE(d.ranking || d.current) << c.what;
        EXPECT_EQ(d.picture10, RestartPicture::Hidden) << c.what;
    }
}

TEST(DamagedFile, EveryPageNeedsExactlyTheLinesUpToItsLast) {
    // Last line read: Ranking 136, Tourney 13, Current 18 (one Round), Round 63, cups 80, 97, 114, 131.
    const int lastLine[] = {136, 13, 18, 63, 80, 97, 114, 131};
    const PlayerSetFile file = PlayerSetFile().Tourneys("1").Current(1);
    for (int index = 1; index <= kRecordSets; ++index) {
        const int last = lastLine[index - 1];
        for (int count = 0; count < last; ++count)
            EXPECT_TRUE(DrawRecordSet(index, file.FirstLines(count)).damaged) << index << " cut to " << count;
        EXPECT_FALSE(DrawRecordSet(index, file.FirstLines(last)).damaged) << index;
    }
}

// Even when the file is damaged, an early close on the Current page still resets the interval and
// keeps the success picture up.
TEST(DamagedFile, CurrentPageAfterAnEarlyCloseStillHandsTheIntervalBack) {
    const PageDrawing d = DrawRecordSet(3, PlayerSetFile().Line(14, "x").Lines(), true);
    EXPECT_TRUE(d.damaged);
    EXPECT_TRUE(d.resetTimerInterval);
    EXPECT_EQ(d.picture10, RestartPicture::ShowSuccess);
}

// These lines may hold words without making the page damaged. Counts that are only printed are
// shown as text, rows are not read while no Tourney has closed, records past the count are
// skipped, and the Tourney wins lines are never read.
TEST(DamagedFile, LinesAPageOnlyPrintsOrDoesNotReadAreNotChecked) {
    struct Case {
        const char* what;
        int index;
        std::vector<std::string> lines;
        int x, y;
        const char* text;
    };
    const Case cases[] = {
        {"Cup played count printed as stored", 5, PlayerSetFile().CupPlayed(1, "many").Lines(), 300, 900,
         "Times Played = many"},
        {"Round count printed as stored", 4, PlayerSetFile().Line(55, "lots").Lines(), 300, 2000,
         "You have won 1 out of lots Rounds."},
        {"no Tourney yet: the rows are not read as numbers", 2,
         PlayerSetFile().Tourneys("0").Line(7, "abc").Lines(), 2100, 2500, "None Available..."},
        {"records after the count are not read", 3, PlayerSetFile().Current(1).FirstLines(18),
         1750, 1300, "Ann,  80  points, defeated Bob,  64  points, by 16 points."},
        {"Tourney wins lines are never shown", 2, PlayerSetFile().Tourneys("1", "x", "y").Lines(), 300, 900,
         "Tourney's Played = 1"},
    };
    for (const auto& c : cases) {
        const PageDrawing d = DrawRecordSet(c.index, c.lines);
        EXPECT_FALSE(d.damaged) << c.what;
        EXPECT_EQ(testing::TextAt(d, c.x, c.y), c.text) << c.what;
    }
}

}  // namespace
}  // namespace tt::records

namespace tt::records {
namespace {

// 32767 is the largest 16-bit signed value. Both the Ranking lines and the Round page lines are
// set so that Ann has 20000 wins in 40000 Rounds, and each page must print that sentence.
TEST(LongHistories, CountsBeyond32767RoundsStillDraw) {
    const auto lines = testing::PlayerSetFile()
                           .Line(132, "40000")
                           .Line(133, "20000")
                           .Line(135, "19000")
                           .Line(55, "40000")
                           .Line(56, "20000")
                           .Line(60, "19000")
                           .Lines();
    for (int index : {1, 4}) {
        const PageDrawing d = DrawRecordSet(index, lines);
        EXPECT_FALSE(d.damaged) << index;
        bool found = false;
        // Only the presence of the text is checked, not its place, since the two pages print it at
        // different positions.
        for (const auto& l : d.lines) found = found || l.text == "You have won 20000 out of 40000 Rounds.";
        EXPECT_TRUE(found) << index;
    }
}

}  // namespace
}  // namespace tt::records

namespace tt::records {
namespace {

using testing::kFrameLine;
using testing::PlayerSetFile;

// The program draws through the full check of the file: a good file draws as
// before, and one that breaks a rule (even on a line the page does not read)
// gives the damaged drawing with the line and the rule.
TEST(CheckedFile, AGoodFileDrawsAsBeforeAndABadOneSaysWhichLineAndRule) {
    // Every page drawn from the unchanged default file must print the same lines and marks whether
    // it is drawn through the check or plainly.
    for (int index = 1; index <= kRecordSets; ++index) {
        const auto good = PlayerSetFile().Lines();
        const PageDrawing checked = DrawCheckedRecordSet(index, good);
        const PageDrawing plain = DrawRecordSet(index, good);
        EXPECT_FALSE(checked.damaged) << index;
        EXPECT_EQ(checked.lines, plain.lines) << index;
        EXPECT_EQ(checked.marks, plain.marks) << index;
    }
    struct Case {
        int index;
        std::vector<std::string> lines;
        const char* why;
    };
    // Each case breaks a range or name rule on one line. The checked drawing adds a third line at
    // 300, 1200 in size 8 giving the line number, the value and the rule. The Ranking case is one
    // above the 32-bit signed maximum.
    const Case cases[] = {
        {4, PlayerSetFile().Line(55, "-1").Lines(), "Line 55: -1 is below 0 (Rounds played)."},
        {2, PlayerSetFile().Tourneys("-1").Lines(), "Line 3: -1 is below 0 (Tourneys played)."},
        {1, PlayerSetFile().Line(133, "2147483648").Lines(), "Line 133: 2147483648 is above 2147483647 (Rounds won)."},
        {3, PlayerSetFile().Current(11).Lines(), "Line 14: 11 is above 10 (Rounds of the current Tourney)."},
        // A byte-order mark left at the start of the name (one more than reading takes off).
        {5, PlayerSetFile().Line(1, "\xEF\xBB\xBF" "Ann").Lines(), "Line 1: Player1's name \"\xEF\xBB\xBF" "Ann\" cannot be a player's name."},
    };
    for (const auto& c : cases) {
        // Only the Current case is drawn as after an early close. So only it hands back the
        // interval and shows ShowSuccess, which shows the checked path keeps that behaviour on a
        // damaged file.
        const PageDrawing d = DrawCheckedRecordSet(c.index, c.lines, c.index == 3);
        EXPECT_TRUE(d.damaged) << c.why;
        const std::vector<PrintedLine> expected = {kFrameLine, {300, 900, 10, false, std::string(kDamagedFileText)},
                                                   {300, 1200, 8, false, c.why}};
        EXPECT_EQ(d.lines, expected) << c.why;
        EXPECT_EQ(d.recordSetIndex, c.index);
        EXPECT_EQ(d.resetTimerInterval, c.index == 3);
        EXPECT_EQ(d.picture10, c.index == 3 ? RestartPicture::ShowSuccess : RestartPicture::Hidden);
    }
}

}  // namespace
}  // namespace tt::records
