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
    void Record(int t1, int t2) {
        const auto recorded = RecordRound(folder, MakeRound("Bob", "Ann", "Easy", t1, t2));
        ASSERT_TRUE(recorded.ok()) << recorded.error().message;
    }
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
    // Any one figure of the page that differs from the file's is enough.
    for (const EarlyCloseFigures& page : {EarlyCloseFigures{kKey, "6", 7, 0, 630, 350}, {kKey, "7", 6, 0, 630, 350},
                                          {kKey, "7", 7, 1, 630, 350}, {kKey, "7", 7, 0, 629, 350},
                                          {kKey, "7", 7, 0, 630, 351}})
        EXPECT_FALSE(CloseTourneyEarly(folder, page).ok()) << page.currentRounds << " " << page.p1Wins << " "
                                                            << page.p2Wins << " " << page.p1Points << " " << page.p2Points;
    EXPECT_EQ(Load().tourneysPlayed, 1);

    // Neither a missing file nor undecided figures close anything.
    EXPECT_FALSE(CloseTourneyEarly(folder, {"Nobody&Here(Easy)", "7", 7, 0, 630, 350}).ok());
    EXPECT_FALSE(CloseTourneyEarly(folder, {kKey, "7", 3, 3, 630, 350}).ok());
    EXPECT_EQ(Load().tourneysPlayed, 1);
}

// The page's figures match the file, but nobody is ahead: nothing to close.
TEST_F(EarlyCloseTest, ALevelTourneyIsNotClosedEvenFromAPageThatMatches) {
    Record(90, 50);
    Record(50, 90);
    const EarlyCloseFigures level = CurrentFiguresOf(Load(), kKey);
    ASSERT_EQ(level.p1Wins, level.p2Wins);
    const std::string before = ReadBytes(folder.PlayerSetPath(kKey));
    EXPECT_FALSE(CloseTourneyEarly(folder, level).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath(kKey)), before);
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


// Whole numbers of any size as decimal digit strings, for working out the
// expected averages on another road than the program's repeated halving.
std::string Times(std::string digits, int factor) {
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int d = (*it - '0') * factor + carry;
        *it = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    for (; carry != 0; carry /= 10) digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    return digits;
}

std::string Plus(std::string a, std::string b) {
    if (a.size() < b.size()) std::swap(a, b);
    b.insert(0, a.size() - b.size(), '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        a[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    return carry ? "1" + a : a;
}

// n / 2^k in plain decimals, as n * 5^k / 10^k.
std::string ExactQuotient(std::string n, int k) {
    for (int i = 0; i < k; ++i) n = Times(n, 5);
    if (n.size() <= static_cast<std::size_t>(k)) n.insert(0, static_cast<std::size_t>(k) + 1 - n.size(), '0');
    n.insert(n.size() - static_cast<std::size_t>(k), 1, '.');
    while (n.back() == '0') n.pop_back();
    if (n.back() == '.') n.pop_back();
    return n;
}

TEST_F(EarlyCloseTest, SixtyEarlyClosesInARowKeepTheAverageExact) {
    // Each Tourney: six Rounds won by Bob, his total varying from Tourney to
    // Tourney, then closed early. With tp_k the k-th Tourney's points, the
    // average after n closes is (tp_1 + sum over k >= 2 of tp_k * 2^(k-2)) / 2^(n-1).
    constexpr int kCloses = 60;
    PlayerSetFile file;
    std::string weighted = "0";
    std::string weight = "1";  // 2^(k-2) from the second close on
    for (int k = 1; k <= kCloses; ++k) {
        const int total = 90 + (k * 7) % 31;  // 90 to 120
        const RoundEntry round = MakeRound("Bob", "Ann", "Easy", total, 40);
        for (int r = 0; r < 6; ++r) file = k == 1 && r == 0 ? FirstRoundFile(round) : FoldRound(file, round);
        const EarlyCloseFigures figures = CurrentFiguresOf(file, kKey);
        ASSERT_EQ(figures.currentRounds, "6");
        const std::int64_t tp = TourneyPoints(figures.p1Points, 6);
        ASSERT_EQ(tp, 10 * total);
        if (k == 1) {
            weighted = std::to_string(tp);
        } else {
            weighted = Plus(weighted, Times(weight, static_cast<int>(tp)));
            weight = Times(weight, 2);
        }
        file = CloseEarly(file, figures);
    }
    const std::string expected = ExactQuotient(weighted, kCloses - 1);
    EXPECT_GT(expected.size(), 60u);
    EXPECT_EQ(store::ToLines(file)[6], expected);
    // What is written reads back as the same value, and is copied unchanged by
    // the next Round.
    const auto reread = store::ParsePlayerSet(store::ToLines(file));
    ASSERT_TRUE(reread.ok()) << reread.error().message;
    EXPECT_EQ(store::ToLines(FoldRound(*reread, MakeRound("Bob", "Ann", "Easy", 90, 50)))[6], expected);
}

TEST_F(EarlyCloseTest, StoredAveragesAreCopiedDigitForDigit) {
    // A Round that does not close a Tourney copies line 7 as it stands, however
    // many decimals it has.
    for (const char* average : {"1000.0001220703125", "1120.0001220703125", "850.5", "1120.00006103515625"}) {
        auto lines = store::ToLines(FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 90, 50)));
        lines[2] = "3";     // TourneysPlayed
        lines[3] = "3";     // P1TourneyWins
        lines[5] = "100";   // P1TourneyWinPct
        lines[6] = average; // P1TourneyAvg
        lines[7] = "1200";  // P1TourneyHigh
        lines[8] = "800";   // P1TourneyLow, below every average tried
        ASSERT_TRUE(store::WriteLinesAtomically(folder.PlayerSetPath(kKey), folder.PlayerSetTemp(), lines).ok());
        Record(90, 50);
        const auto stored = store::ReadLines(folder.PlayerSetPath(kKey));
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ((*stored)[6], average);
    }
}

}  // namespace
}  // namespace tt::recording
