/*
 * Checks the current-Tourney page, record-set index 3, which DrawRecordSet builds from a
 * player-set file. The file holds the number of Rounds played and ten Round slots, each with a
 * leader's name and points and the other side's. Tourney writes those slots through the test
 * builder. The tests compare the printed Round lines, each player's totals, the verdict at y 5000,
 * the restart picture, and the CurrentFigures of played count, wins and points. An optional flag
 * for drawing after an early close adds a note and sets the timer reset.
 */
#include <gtest/gtest.h>

#include "records/DrawingSupport.h"
#include "records/PlayerSetFileBuilder.h"
#include "records/RecordSets.h"

namespace tt::records {
namespace {

using testing::PlayerSetFile;
using testing::TextAt;
using testing::TextsAt;

// One Round as stored: the leader's name and points, then the other side's; a draw stores equal
// points, with either name first.
struct Rec {
    const char* leader;
    int leaderPoints;
    const char* other;
    int otherPoints;
};

// Ann and Bob won/drew Rounds in the order given; `n` Rounds recorded.
std::vector<std::string> Tourney(const std::vector<Rec>& records) {
    PlayerSetFile f;
    // The played count is the number of records given, while all ten slots are written, the unused
    // ones as "0" with 0 points.
    f.Current(static_cast<int>(records.size()));
    for (int j = 1; j <= 10; ++j) {
        if (j <= static_cast<int>(records.size())) {
            const Rec& r = records[j - 1];
            f.Record(j, r.leader, r.leaderPoints, r.other, r.otherPoints);
        } else {
            f.Record(j, "0", 0, "0", 0);
        }
    }
    return f.Lines();
}

std::vector<Rec> Repeat(int times, Rec r) { return std::vector<Rec>(static_cast<std::size_t>(times), r); }

// a is taken by value so the joined list can be built in it and returned without changing the
// caller's vector.
std::vector<Rec> Join(std::vector<Rec> a, const std::vector<Rec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ann's win scores 100 to 90 and Bob's 110 to 100, so mixing them changes points as well as wins.
const Rec kAnnWins{"Ann", 100, "Bob", 90};
const Rec kBobWins{"Bob", 110, "Ann", 100};

// Round 1 is won by 10 and Round 2 drawn at 120, so Ann has 1 win to Bob's 0 and points of 130+120
// = 250 to 120+120 = 240. The figures hold the played count as text, then Ann's and Bob's wins,
// then their points. Round 10's label is split, with its dash printed apart at x 1550.
TEST(CurrentPage, LayoutOfATourneyInProgress) {
    const PageDrawing d = DrawRecordSet(3, Tourney({{"Ann", 130, "Bob", 120}, {"Ann", 120, "Bob", 120}}));
    const std::vector<PrintedLine> expected = {
        {300, 900, 10, false, "Rounds Played = 2"},
        {800, 1300, 8, false, "Round 1   -"},
        {800, 1600, 8, false, "Round 2   -"},
        {800, 1900, 8, false, "Round 3   -"},
        {800, 2200, 8, false, "Round 4   -"},
        {800, 2500, 8, false, "Round 5   -"},
        {800, 2800, 8, false, "Round 6   -"},
        {800, 3100, 8, false, "Round 7   -"},
        {800, 3400, 8, false, "Round 8   -"},
        {800, 3700, 8, false, "Round 9   -"},
        {800, 4000, 8, false, "Round 10"},
        {1550, 4000, 8, false, "-"},
        {1750, 1300, 8, false, "Ann,  130  points, defeated Bob,  120  points, by 10 points."},
        {1750, 1600, 8, false, "Ann,  120  points, and Bob,  120  points, finished all drawn."},
        {1750, 4400, 8, false, "Ann has won 1 games, and has 250 points."},
        {1750, 4700, 8, false, "Bob has won 0 games, and has 240 points."},
        {1750, 5000, 8, false, "Ann leads this Tourney by 1 games."},
    };
    EXPECT_EQ(testing::PageLines(d), expected);
    ASSERT_TRUE(d.current.has_value());
    EXPECT_EQ(*d.current, (CurrentFigures{"2", 1, 0, 250, 240}));
    EXPECT_EQ(d.picture10, RestartPicture::Hidden);
    EXPECT_TRUE(d.marks.empty());
    EXPECT_FALSE(d.showLine2 || d.showLine3 || d.rankingShown || d.resetTimerInterval);
}

// In these cases a side wins before ten Rounds only when its lead is more than the Rounds left: 6
// to 1 after 7 leaves 3 to play, while 5 to 1 after 6 leaves 4 and only leads. A restart is
// offered just then. At ten Rounds the verdict carries no offer, and equal wins fall to points.
// Five Ann wins and one Bob win give 5*100+100 = 600 against 5*90+110 = 560.
TEST(CurrentPage, Verdicts) {
    struct Case {
        const char* what;
        std::vector<Rec> records;
        std::string verdict;
        RestartPicture picture;
        CurrentFigures figures;
    };
    // Ann takes 4*110 from her wins, 90+90+95+95 = 370 from her losses and 200 from the draws,
    // 1010 in all; Bob has 400+400+200 = 1000, with wins at 4 each.
    const std::vector<Rec> fourAllTwoDrawn =  // 1010 to 1000 points
        Join(Join(Repeat(4, {"Ann", 110, "Bob", 100}),
                  {{"Bob", 100, "Ann", 90}, {"Bob", 100, "Ann", 90}, {"Bob", 100, "Ann", 95}, {"Bob", 100, "Ann", 95}}),
             Repeat(2, {"Ann", 100, "Bob", 100}));
    const Case cases[] = {
        {"6 Rounds, 5 to 1: a lead of 4 with 4 to play", Join(Repeat(5, kAnnWins), {kBobWins}),
         "Ann leads this Tourney by 4 games.", RestartPicture::Hidden, {"6", 5, 1, 600, 560}},
        {"7 Rounds, 6 to 1: decided", Join(Repeat(6, kAnnWins), {kBobWins}),
         "Ann wins this Tourney by 5 games. Restart?", RestartPicture::OfferRestart, {"7", 6, 1, 700, 650}},
        {"7 Rounds, Bob 6 to 1: decided", Join({kAnnWins}, Repeat(6, kBobWins)),
         "Bob wins this Tourney by 5 games. Restart?", RestartPicture::OfferRestart, {"7", 1, 6, 700, 750}},
        {"9 Rounds, 5 to 4", Join(Repeat(5, kAnnWins), Repeat(4, kBobWins)), "Ann leads this Tourney by 1 games.",
         RestartPicture::Hidden, {"9", 5, 4, 900, 890}},
        {"Bob ahead, not decided", Join({kAnnWins}, Repeat(2, kBobWins)), "Bob leads this Tourney by  1  games.",
         RestartPicture::Hidden, {"3", 1, 2, 300, 310}},
        {"equal Rounds won", {kAnnWins, kBobWins}, "Ann and Bob are all drawn at this stage.",
         RestartPicture::Hidden, {"2", 1, 1, 200, 200}},
        {"10 Rounds, 6 to 4", Join(Repeat(6, kAnnWins), Repeat(4, kBobWins)), "Ann wins this Tourney by 2 games.",
         RestartPicture::Hidden, {"10", 6, 4, 1000, 980}},
        {"10 Rounds, Bob 8 to 2: decided long ago, no offer at ten", Join(Repeat(2, kAnnWins), Repeat(8, kBobWins)),
         "Bob wins this Tourney by 6 games.", RestartPicture::Hidden, {"10", 2, 8, 1000, 1060}},
        {"10 Rounds, 4 to 4 and two drawn, 1010 to 1000 points", fourAllTwoDrawn,
         "Ann wins this Tourney by 10 points.", RestartPicture::Hidden, {"10", 4, 4, 1010, 1000}},
        {"10 Rounds, 5 to 5, Bob more points", Join(Repeat(5, kAnnWins), Repeat(5, {"Bob", 120, "Ann", 100})),
         "Bob wins this Tourney by 50 points.", RestartPicture::Hidden, {"10", 5, 5, 1000, 1050}},
        {"10 Rounds, 5 to 5 and equal points", Join(Repeat(5, {"Ann", 100, "Bob", 90}), Repeat(5, {"Bob", 100, "Ann", 90})),
         "This Tourney has finished in a draw.", RestartPicture::Hidden, {"10", 5, 5, 950, 950}},
        {"10 drawn Rounds", Repeat(10, {"Ann", 72, "Bob", 72}), "This Tourney has finished in a draw.",
         RestartPicture::Hidden, {"10", 0, 0, 720, 720}},
    };
    for (const auto& c : cases) {
        const PageDrawing d = DrawRecordSet(3, Tourney(c.records));
        EXPECT_EQ(TextAt(d, 1750, 5000), c.verdict) << c.what;
        EXPECT_EQ(d.picture10, c.picture) << c.what;
        ASSERT_TRUE(d.current.has_value()) << c.what;
        EXPECT_EQ(*d.current, c.figures) << c.what;
    }
}

TEST(CurrentPage, RoundsAreCreditedByExactName) {
    // A leader not named exactly as Player1 counts for Player2, the points as well as the win.
    const PageDrawing d = DrawRecordSet(3, Tourney({{"Bob", 100, "Ann", 80}, {"ann", 90, "Bob", 70}}));
    // Round 2's leader "ann" misses Player1, so its 90 and the win go to Bob and the other side's
    // 70 to Ann: Ann 80+70 = 150, Bob 100+90 = 190 with 2 wins. The Round line still prints the
    // stored name.
    ASSERT_TRUE(d.current.has_value());
    EXPECT_EQ(*d.current, (CurrentFigures{"2", 0, 2, 150, 190}));
    EXPECT_EQ(TextAt(d, 1750, 1600), "ann,  90  points, defeated Bob,  70  points, by 20 points.");
}

TEST(CurrentPage, StoredFractionsAreTakenToWholePoints) {
    PlayerSetFile f;
    // The Round's figures are written straight to the file's lines; 100.5 and 99.5 both become
    // 100, so the Round prints as drawn and neither side gets a win.
    f.Current(1).Line(15, "Ann").Line(16, "100.5").Line(17, "Bob").Line(18, "99.5");  // 100 and 100
    const PageDrawing d = DrawRecordSet(3, f.Lines());
    EXPECT_EQ(TextAt(d, 1750, 1300), "Ann,  100  points, and Bob,  100  points, finished all drawn.");
    ASSERT_TRUE(d.current.has_value());
    EXPECT_EQ(*d.current, (CurrentFigures{"1", 0, 0, 100, 100}));
}

// An empty record list stands for a Tourney with no Rounds: no Round line is printed. Only the
// early-close flag adds the three-line note, the success picture and the timer reset.
TEST(CurrentPage, NoRoundsAfterAnEarlyClose) {
    const auto closed = Tourney({});
    for (bool afterEarlyClose : {false, true}) {
        const PageDrawing d = DrawRecordSet(3, closed, afterEarlyClose);
        EXPECT_EQ(TextAt(d, 300, 900), "Rounds Played = 0");
        EXPECT_EQ(TextAt(d, 800, 3700), "Round 9   -");
        EXPECT_EQ(TextAt(d, 1550, 4000), "-");
        ASSERT_TRUE(d.current.has_value());
        EXPECT_EQ(*d.current, (CurrentFigures{"0", 0, 0, 0, 0}));
        EXPECT_TRUE(TextsAt(d, 1750, 1300).empty());
        EXPECT_EQ(d.resetTimerInterval, afterEarlyClose);
        if (afterEarlyClose) {
            EXPECT_EQ(d.picture10, RestartPicture::ShowSuccess);
            EXPECT_EQ(TextsAt(d, 1750, 4400), std::vector<std::string>{"Tourney points have been obtained by current"});
            EXPECT_EQ(TextsAt(d, 1750, 4700), std::vector<std::string>{"scores divided by Rounds and then Multiplied"});
            EXPECT_EQ(TextsAt(d, 1750, 5000), std::vector<std::string>{"by 10."});
            EXPECT_EQ(d.lines.size(), 1u + 12u + 3u);  // frame, heading, 11 labels, note
        } else {
            EXPECT_EQ(d.picture10, RestartPicture::Hidden);
            EXPECT_EQ(d.lines.size(), 1u + 12u);  // frame, heading and labels only
        }
    }
}

TEST(CurrentPage, AFileStillDecidedAfterAnEarlyCloseKeepsTheOffer) {
    // The close did not reach the file: the page is drawn with the note and the Tourney is still open.
    const PageDrawing d = DrawRecordSet(3, Tourney(Join(Repeat(6, kAnnWins), {kBobWins})), true);
    // A decided file keeps the restart offer rather than the success picture even when drawn after
    // an early close.
    EXPECT_EQ(d.picture10, RestartPicture::OfferRestart);
    // The verdict and the note's last line share y 5000 and both are printed, the verdict first.
    EXPECT_EQ(TextsAt(d, 1750, 5000),
              (std::vector<std::string>{"Ann wins this Tourney by 5 games. Restart?", "by 10."}));
    EXPECT_TRUE(d.resetTimerInterval);
}

}  // namespace
}  // namespace tt::records
