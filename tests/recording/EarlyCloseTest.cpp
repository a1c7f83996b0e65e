#include <gtest/gtest.h>

#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/Rounds.h"
#include "support/ProgramFolder.h"
#include "support/TempFolder.h"

namespace tt::recording {
namespace {

using store::PlayerSetFile;
using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::TempFolder;

class EarlyCloseTest : public testing_support::ProgramFolderTest {
protected:
    void Record(int t1, int t2) { ASSERT_TRUE(RecordRound(folder, MakeRound("Bob", "Ann", "Easy", t1, t2)).ok()); }
    PlayerSetFile Load() { return **store::LoadPlayerSet(folder, kKey); }
    static constexpr const char* kKey = "Bob&Ann(Easy)";
};

TEST_F(EarlyCloseTest, FirstTourneyClosedAfterSixRounds) {
    for (int i = 0; i < 6; ++i) Record(90, 50);
    const auto before = store::ToLines(Load());
    ASSERT_TRUE(CloseTourneyEarly(folder, {kKey, "6", 6, 0, 540, 300}).ok());
    const auto after = store::ToLines(Load());
    EXPECT_EQ(std::vector<std::string>(after.begin() + 2, after.begin() + 13),
              (std::vector<std::string>{"1", "1", "0", "100", "900", "900", "900", "0", "500", "500", "500"}));
    for (int n = 14; n <= 54; ++n) EXPECT_EQ(after[static_cast<std::size_t>(n - 1)], "0") << n;
    for (int n = 55; n <= 136; ++n) EXPECT_EQ(after[static_cast<std::size_t>(n - 1)], before[static_cast<std::size_t>(n - 1)]) << n;

    // The next Round goes into record 1 and starts the count again.
    Record(80, 64);
    const PlayerSetFile next = Load();
    EXPECT_EQ(next.currentRounds, 1);
    EXPECT_EQ(next.slots[0], (store::RoundRecord{"Bob", 80, "Ann", 64}));
    EXPECT_EQ(next.tourneysPlayed, 1);
}

TEST_F(EarlyCloseTest, AveragesKeepTheirHalf) {
    struct Case {
        const char* oldAverage;
        std::int64_t points;  // over nine Rounds
        const char* expected;
    };
    for (auto c : {Case{"900", 721, "850.5"},   // 721 over 9 Rounds: 801 tourney points
                   Case{"900", 720, "850"},     // 800: an even sum stays whole
                   Case{"850.5", 721, "825.75"},
                   Case{"0", 721, "801"}}) {
        PlayerSetFile old;
        old.player1Name = "Bob";
        old.player2Name = "Ann";
        old.tourneysPlayed = 1;
        old.p1TourneyWins = 1;
        old.tourney[0] = {100, *Decimal::Parse(c.oldAverage), 900, 900};
        old.currentRounds = 9;
        const PlayerSetFile f = CloseEarly(old, {kKey, "9", 8, 1, c.points, 500});
        EXPECT_EQ(f.tourney[0].average.ToString(), c.expected) << c.oldAverage;
        EXPECT_EQ(f.tourneysPlayed, 2);
        EXPECT_EQ(f.p1TourneyWins, 2);
        EXPECT_EQ(f.tourney[0].winPct, 100);
    }
    // Seven Rounds with 805 points make 1150 tourney points.
    PlayerSetFile seven;
    seven.currentRounds = 7;
    EXPECT_EQ(CloseEarly(seven, {kKey, "7", 6, 1, 805, 300}).tourney[0].high, 1150);
}

TEST_F(EarlyCloseTest, ATourneyIsNeverClosedTwiceOrFromAStalePage) {
    for (int i = 0; i < 7; ++i) Record(90, 50);
    const EarlyCloseFigures figures{kKey, "7", 7, 0, 630, 350};
    ASSERT_TRUE(CloseTourneyEarly(folder, figures).ok());
    const std::string closed = ReadBytes(folder.PlayerSetPath(kKey));

    Status again = CloseTourneyEarly(folder, figures);  // a second click on the same page
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath(kKey)), closed);

    for (int i = 0; i < 6; ++i) Record(90, 50);  // a page drawn at 6 Rounds, file now at 6 as well: fine
    Record(90, 50);                               // ...but the file has moved on to 7
    EXPECT_FALSE(CloseTourneyEarly(folder, {kKey, "6", 6, 0, 540, 300}).ok());
    EXPECT_EQ(Load().tourneysPlayed, 1);

    // A page whose tallies differ from the file's seven Rounds closes nothing either.
    const EarlyCloseFigures seven = CurrentFiguresOf(Load(), kKey);
    EXPECT_EQ(seven.p1Wins, 7);
    EXPECT_EQ(seven.p1Points, 630);
    EXPECT_FALSE(CloseTourneyEarly(folder, {kKey, "7", 7, 0, 600, 350}).ok());
    EXPECT_FALSE(CloseTourneyEarly(folder, {kKey, "7", 6, 1, 630, 350}).ok());
    EXPECT_EQ(Load().tourneysPlayed, 1);

    // Neither a missing file nor undecided figures close anything.
    EXPECT_FALSE(CloseTourneyEarly(folder, {"Nobody&Here(Easy)", "7", 7, 0, 630, 350}).ok());
    EXPECT_FALSE(CloseTourneyEarly(folder, {kKey, "7", 3, 3, 630, 350}).ok());
    EXPECT_EQ(Load().tourneysPlayed, 1);
}

TEST_F(EarlyCloseTest, ADamagedFileIsLeftAlone) {
    for (int i = 0; i < 7; ++i) Record(90, 50);
    auto lines = store::ToLines(Load());
    lines.resize(120);
    ASSERT_TRUE(store::WriteLinesAtomically(folder.PlayerSetPath(kKey), folder.PlayerSetTemp(), lines).ok());
    const std::string damaged = ReadBytes(folder.PlayerSetPath(kKey));
    Status s = CloseTourneyEarly(folder, {kKey, "7", 7, 0, 630, 350});
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("damaged"), std::string::npos) << s.message();
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath(kKey)), damaged);
}

}  // namespace
}  // namespace tt::recording
