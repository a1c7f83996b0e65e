/*
 * Drives RecordRound and its helpers against a fresh program folder for each test, then reads back
 * the result sentence, the four setup files and the Player Set file, both as parsed fields and as
 * numbered text lines. The fixture's Record helpers fail the test on an error but return an empty
 * line so the test goes on, and Load does the same with an empty file. Later tests trace running
 * averages, points shares and Tourney closes through several Rounds. Where ten real Rounds cannot
 * reach the totals a case needs, they feed FoldRound a file built by hand. The last two tests
 * check that a damaged file or a failed write leaves every file as it was.
 */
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

class RecordingTest : public testing_support::ProgramFolderTest {
protected:
    std::string Record(const RoundEntry& e) {
        auto line = RecordRound(folder, e);
        EXPECT_TRUE(line.ok()) << line.error().message;
        return line.ok() ? *line : std::string();
    }
    void Record(const std::string& p1, const std::string& p2, int t1, int t2, const std::string& d = "Easy") {
        Record(MakeRound(p1, p2, d, t1, t2));
    }
    PlayerSetFile Load(const std::string& key) {
        auto f = store::LoadPlayerSet(folder, key);
        EXPECT_TRUE(f.ok() && f->has_value());
        return f.ok() && f->has_value() ? **f : PlayerSetFile{};
    }
    // Renders the loaded file back through ToLines, so line n of the layout is element n - 1.
    std::vector<std::string> Lines(const std::string& key) { return store::ToLines(Load(key)); }
    std::vector<std::string> Entries(store::SetupList list) { return *store::ReadEntries(folder, list); }
    std::string Setup(const char* name) { return ReadBytes(folder.SetupFile(name)); }
};

// The higher total is named first whatever its role, and the margin is the difference, 130 - 100 =
// 30; a draw names Player1 first.
TEST_F(RecordingTest, ResultLines) {
    EXPECT_EQ(ResultLine(MakeRound("Bob", "Ann", "Easy", 130, 100)), "Bob, 130 points, defeated Ann, 100 points, by 30 points.");
    EXPECT_EQ(ResultLine(MakeRound("Bob", "Ann", "Easy", 100, 130)), "Ann, 130 points, defeated Bob, 100 points, by 30 points.");
    EXPECT_EQ(ResultLine(MakeRound("Bob", "Ann", "Easy", 120, 120)), "Bob, 120 points, and Ann, 120 points, finished all drawn.");
}

TEST_F(RecordingTest, FirstRoundEverCreatesEveryFile) {
    const std::string line = Record(MakeRound("Bob", "Ann", "Easy", 80, 64));
    EXPECT_EQ(line, "Bob, 80 points, defeated Ann, 64 points, by 16 points.");
    // Setup files end every line with CRLF. List, Lista and Listb each hold one entry followed by
    // two zero lines, while Listc holds the names and difficulty of the last recorded Round. The
    // key joins the names with & and puts the difficulty in parentheses.
    EXPECT_EQ(Setup("List"), "Bob&Ann(Easy)\r\n0\r\n0\r\n");
    EXPECT_EQ(Setup("Lista"), "Bob\r\n0\r\n0\r\n");
    EXPECT_EQ(Setup("Listb"), "Ann\r\n0\r\n0\r\n");
    EXPECT_EQ(Setup("Listc"), "Bob\r\nAnn\r\nEasy\r\n");

    const auto lines = Lines("Bob&Ann(Easy)");
    auto line_ = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
    EXPECT_EQ(line_(1), "Bob");
    EXPECT_EQ(line_(2), "Ann");
    for (int n = 3; n <= 13; ++n) EXPECT_EQ(line_(n), "0") << n;
    EXPECT_EQ(line_(14), "1");
    EXPECT_EQ((std::vector<std::string>{line_(15), line_(16), line_(17), line_(18)}),
              (std::vector<std::string>{"Bob", "80", "Ann", "64"}));
    for (int n = 19; n <= 54; ++n) EXPECT_EQ(line_(n), "0") << n;
    EXPECT_EQ(line_(55), "1");
    EXPECT_EQ(line_(56), "1");
    for (int n = 57; n <= 59; ++n) EXPECT_EQ(line_(n), "80");
    EXPECT_EQ(line_(60), "0");
    for (int n = 61; n <= 63; ++n) EXPECT_EQ(line_(n), "64");
    for (int b : {64, 81, 98, 115}) EXPECT_EQ(line_(b), "1");
    // The 56 and 44 match the first Round's points shares, 80 / 144 = 55.6 and 64 / 144 = 44.4,
    // each rounded.
    EXPECT_EQ((std::vector<std::string>{line_(132), line_(133), line_(134), line_(135), line_(136)}),
              (std::vector<std::string>{"1", "1", "56", "0", "44"}));

    // Every track: the higher entry has a win, each player's average is its entry.
    const auto e = MakeRound("Bob", "Ann", "Easy", 80, 64);
    const PlayerSetFile f = Load("Bob&Ann(Easy)");
    // CupOfRace, RaceInCup and BoxOf all give 1-based positions, hence the - 1 before every index.
    for (int race = 1; race <= kRaces; ++race) {
        const auto& cup = f.cups[static_cast<std::size_t>(CupOfRace(race) - 1)];
        const int e1 = e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)];
        const int e2 = e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)];
        const auto& t1 = cup.tracks[0][static_cast<std::size_t>(RaceInCup(race) - 1)];
        const auto& t2 = cup.tracks[1][static_cast<std::size_t>(RaceInCup(race) - 1)];
        EXPECT_EQ(t1.raceWins, e1 > e2 ? 1 : 0);
        EXPECT_EQ(t2.raceWins, e2 > e1 ? 1 : 0);
        EXPECT_EQ(t1.raceAvg, e1);
        EXPECT_EQ(t2.raceAvg, e2);
    }
}

TEST_F(RecordingTest, ADrawnRoundStoresPlayer1FirstAndNoWin) {
    EXPECT_EQ(Record(MakeRound("Bob", "Ann", "Easy", 72, 72)), "Bob, 72 points, and Ann, 72 points, finished all drawn.");
    PlayerSetFile f = Load("Bob&Ann(Easy)");
    EXPECT_EQ(f.slots[0], (store::RoundRecord{"Bob", 72, "Ann", 72}));
    EXPECT_EQ(f.round[0].wins, 0);
    EXPECT_EQ(f.round[1].wins, 0);
    EXPECT_EQ(f.p1RankWins + f.p2RankWins, 0);

    Record("Bob", "Ann", 70, 90);  // Player2 ahead: the record starts with Player2
    f = Load("Bob&Ann(Easy)");
    // The second Round fills slot 1 and is led by Ann because her 90 beats 70.
    EXPECT_EQ(f.slots[1], (store::RoundRecord{"Ann", 90, "Bob", 70}));
    EXPECT_EQ(f.round[1].wins, 1);
}

TEST_F(RecordingTest, WhatEachRecordingDoesToTheLists) {
    Record("Bob", "Ann", 80, 64);
    Record("Bob", "Ann", 80, 64);  // the same Player Set again changes no list
    EXPECT_EQ(Entries(store::SetupList::Keys), (std::vector<std::string>{"Bob&Ann(Easy)"}));
    EXPECT_EQ(Setup("Lista"), "Bob\r\n0\r\n0\r\n");

    Record("Bob", "Cid", 80, 64);  // known Player1, new Player2
    EXPECT_EQ(Entries(store::SetupList::Player1Names), (std::vector<std::string>{"Bob"}));
    EXPECT_EQ(Entries(store::SetupList::Player2Names), (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(Entries(store::SetupList::Keys), (std::vector<std::string>{"Bob&Ann(Easy)", "Bob&Cid(Easy)"}));
    // Listc follows the most recent Round, not the first Player Set recorded.
    EXPECT_EQ(Setup("Listc"), "Bob\r\nCid\r\nEasy\r\n");

    Record("Bob", "Ann", 80, 64, "Hard");  // same players, another difficulty
    EXPECT_EQ(Entries(store::SetupList::Player2Names), (std::vector<std::string>{"Ann", "Cid"}));
    EXPECT_EQ(Entries(store::SetupList::Keys).back(), "Bob&Ann(Hard)");
    EXPECT_EQ(Setup("Listc"), "Bob\r\nAnn\r\nHard\r\n");

    Record("Bob", "Ann", 80, 64);  // an existing set while Listc names another: List unchanged
    // Three keys remain, because recording Bob&Ann(Easy) again after the Hard set appends nothing
    // to List.
    EXPECT_EQ(Entries(store::SetupList::Keys).size(), 3u);
}

TEST_F(RecordingTest, AFileDeletedByHandIsMadeAgainAndItsKeyListedOnce) {
    Record("Bob", "Ann", 80, 64);
    Record("Bob", "Ann", 90, 64);
    // With the file gone, the next Round starts a new file at roundsPlayed 1, yet the key already
    // in List is not added a second time.
    std::filesystem::remove(folder.PlayerSetPath("Bob&Ann(Easy)"));
    Record("Bob", "Ann", 70, 64);
    EXPECT_EQ(Load("Bob&Ann(Easy)").roundsPlayed, 1);
    EXPECT_EQ(Entries(store::SetupList::Keys), (std::vector<std::string>{"Bob&Ann(Easy)"}));
}

TEST_F(RecordingTest, RunningAveragesAndExtremes) {
    // Race 1 (Tolvek Cove) entries 9, 6, 9 for Player1: averages 9, 8 (7.5), 8 (8.5).
    std::array<std::pair<int, int>, kRaces> races = testing_support::RacesFor(80, 64);
    // Each pass records one Round and reads Player1's race-1 average. Ann's race-1 points, 6 or 3,
    // stay below Bob's, so he wins that race every time.
    std::vector<int> averages;
    for (int first : {9, 6, 9}) {
        races[0] = {first, first == 9 ? 6 : 3};
        Record(MakeRound("Bob", "Ann", "Easy", races));
        averages.push_back(static_cast<int>(Load("Bob&Ann(Easy)").cups[0].tracks[0][0].raceAvg));
    }
    EXPECT_EQ(averages, (std::vector<int>{9, 8, 8}));

    // Round averages: (80*n-1 + T)/n with two-step rounding; extremes follow.
    TempFolder other;
    // A separate folder gives the A&B set a history of its own for the averages below.
    store::DataFolder f2(other.path());
    ASSERT_TRUE(f2.EnsureFolders().ok());
    for (auto [t1, t2] : {std::pair{80, 64}, {101, 40}, {60, 99}}) ASSERT_TRUE(RecordRound(f2, MakeRound("A", "B", "Easy", t1, t2)).ok());
    const PlayerSetFile f = **store::LoadPlayerSet(f2, "A&B(Easy)");
    EXPECT_EQ(f.round[0].average, 80);  // 241 / 3 = 80.33
    EXPECT_EQ(f.round[0].high, 101);
    EXPECT_EQ(f.round[0].low, 60);
    EXPECT_EQ(f.round[1].average, 68);  // 203 / 3 = 67.67
    // Round wins: 80 > 64 and 101 > 40 go to Player1, and 60 < 99 goes to Player2.
    EXPECT_EQ(f.round[0].wins, 2);
    EXPECT_EQ(f.round[1].wins, 1);
    // Shares: 56/44, then (72 + 56)/2 = 64, then (38 + 64)/2 = 51.
    EXPECT_EQ(f.p1PointsShare, 51);
    // The per-Round shares come from 80 / 144, 101 / 141 = 71.6 and 60 / 159 = 37.7, rounded to
    // 56, 72 and 38 before they are averaged.
    EXPECT_EQ(f.p2PointsShare, 49);
}

// The Tourney closed by its tenth Round. Two players' totals add up to 240 at
// most, so the nine stored Rounds are set directly on the file.
TEST_F(RecordingTest, TheTenthRoundClosesTheTourney) {
    struct Case {
        const char* name;
        int lastAnn;           // Ann's points in the ninth stored Round
        std::pair<int, int> tenth;
        int p1Wins, p2Wins;    // Tourney wins after the close
        int points1, points2;
    };
    // The nine stored Rounds give Bob 5 × 130 + 4 × 110 = 1090 and Ann 5 × 110 + 3 × 130 + lastAnn
    // = 940 + lastAnn. In the first case a 114 to 126 tenth Round makes Rounds won 5 to 5 and
    // points 1204 to 1198, so Player1 wins on points. A lastAnn of 138 makes both totals 1204 and
    // nobody wins. A 126 to 114 tenth Round gives Bob 6 Rounds to 4 and 1216 to 1186 points.
    for (const Case& c : {Case{"5 to 5, 1204 to 1198 points", 132, {114, 126}, 1, 0, 1204, 1198},
                          Case{"5 to 5, equal points", 138, {114, 126}, 0, 0, 1204, 1204},
                          Case{"6 to 4 Rounds, fewer points", 132, {126, 114}, 1, 0, 1216, 1186}}) {
        SCOPED_TRACE(c.name);
        // FoldRound takes the file and the Round with no folder and returns the updated file; the
        // loops below overwrite the first Round's slot.
        store::PlayerSetFile old = FirstRoundFile(MakeRound("Bob", "Ann", "Easy", 80, 64));
        old.currentRounds = 9;
        for (int k = 0; k < 5; ++k) old.slots[static_cast<std::size_t>(k)] = {"Bob", 130, "Ann", 110};
        for (int k = 5; k < 8; ++k) old.slots[static_cast<std::size_t>(k)] = {"Ann", 130, "Bob", 110};
        old.slots[8] = {"Ann", c.lastAnn, "Bob", 110};
        const store::PlayerSetFile f = FoldRound(old, MakeRound("Bob", "Ann", "Easy", c.tenth.first, c.tenth.second));
        EXPECT_EQ(f.tourneysPlayed, 1);
        EXPECT_EQ(f.p1TourneyWins, c.p1Wins);
        EXPECT_EQ(f.p2TourneyWins, c.p2Wins);
        // After a single Tourney the win percent is 100 for its winner and 0 otherwise, and
        // average, high and low all equal that Tourney's total.
        EXPECT_EQ(f.tourney[0].winPct, c.p1Wins * 100);
        EXPECT_EQ(f.tourney[1].winPct, c.p2Wins * 100);
        for (std::size_t p = 0; p < 2; ++p) {
            const int points = p == 0 ? c.points1 : c.points2;
            EXPECT_EQ(f.tourney[p].average, Decimal::FromInt(points));
            EXPECT_EQ(f.tourney[p].high, points);
            EXPECT_EQ(f.tourney[p].low, points);
        }
        EXPECT_EQ(f.currentRounds, 10);
        // The closing Round stays stored: all ten slots are filled and currentRounds reads 10.
        for (const auto& r : f.slots) EXPECT_FALSE(r.IsEmpty());
    }
}

TEST_F(RecordingTest, TenRecordedRoundsCloseTheTourneyOnRoundsWon) {
    // Bob wins 6 Rounds to 4 and takes the Tourney, although his 6 × 100 + 4 × 12 = 648 points
    // trail Ann's 6 × 90 + 4 × 138 = 1092.
    for (int i = 0; i < 6; ++i) Record("Bob", "Ann", 100, 90);
    for (int i = 0; i < 4; ++i) Record("Bob", "Ann", 12, 138);
    const PlayerSetFile f = Load("Bob&Ann(Easy)");
    EXPECT_EQ(f.tourneysPlayed, 1);
    EXPECT_EQ(f.p1TourneyWins, 1);
    EXPECT_EQ(f.p2TourneyWins, 0);
    EXPECT_EQ(f.tourney[0].average, Decimal::FromInt(648));
    EXPECT_EQ(f.tourney[1].average, Decimal::FromInt(1092));
}

TEST_F(RecordingTest, TheSecondCloseAveragesTheTourneysAndTheEleventhRoundStartsANewOne) {
    for (int i = 0; i < 9; ++i) Record("Bob", "Ann", 120, 100);
    Record("Bob", "Ann", 124, 100);  // first Tourney: 1204 points
    const PlayerSetFile afterFirst = Load("Bob&Ann(Easy)");
    EXPECT_EQ(afterFirst.tourney[0].average, Decimal::FromInt(1204));

    Record("Bob", "Ann", 100, 90);  // the eleventh Round
    const PlayerSetFile eleventh = Load("Bob&Ann(Easy)");
    EXPECT_EQ(eleventh.currentRounds, 1);
    EXPECT_EQ(eleventh.slots[0], (store::RoundRecord{"Bob", 100, "Ann", 90}));
    for (std::size_t i = 1; i < eleventh.slots.size(); ++i) EXPECT_TRUE(eleventh.slots[i].IsEmpty());
    const auto before = store::ToLines(afterFirst), after = store::ToLines(eleventh);
    for (int n = 3; n <= 13; ++n) EXPECT_EQ(after[static_cast<std::size_t>(n - 1)], before[static_cast<std::size_t>(n - 1)]) << n;

    for (int i = 0; i < 9; ++i) Record("Bob", "Ann", 100, 90);  // second Tourney: 1000 points
    const PlayerSetFile second = Load("Bob&Ann(Easy)");
    EXPECT_EQ(second.tourneysPlayed, 2);
    // The two Tourney totals are averaged, (1204 + 1000) / 2 = 1102, with the two totals as high
    // and low and Player1 winning both Tourneys.
    EXPECT_EQ(second.tourney[0].average, Decimal::FromInt(1102));
    EXPECT_EQ(second.tourney[0].high, 1204);
    EXPECT_EQ(second.tourney[0].low, 1000);
    EXPECT_EQ(second.p1TourneyWins, 2);
    EXPECT_EQ(second.tourney[0].winPct, 100);
    EXPECT_EQ(second.tourney[1].winPct, 0);
}

TEST_F(RecordingTest, ADamagedFileIsNeverOverwrittenAndNothingElseChanges) {
    Record("Bob", "Ann", 80, 64);
    Record("Cid", "Dee", 80, 64);
    const auto path = folder.PlayerSetPath("Bob&Ann(Easy)");
    auto lines = store::ToLines(Load("Bob&Ann(Easy)"));
    lines[56] = "eighty";  // line 57
    ASSERT_TRUE(store::WriteLinesAtomically(path, folder.PlayerSetTemp(), lines).ok());
    const std::string damaged = ReadBytes(path);
    const std::string listc = Setup("Listc"), lista = Setup("Lista"), list = Setup("List");

    // The damaged file is caught before anything is written. The error names the line, and the
    // Player Set file and List, Lista and Listc all keep their bytes.
    auto result = RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 90, 64));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("not recorded"), std::string::npos);
    EXPECT_NE(result.error().message.find("line 57"), std::string::npos) << result.error().message;
    EXPECT_EQ(ReadBytes(path), damaged);
    EXPECT_EQ(Setup("Listc"), listc);
    EXPECT_EQ(Setup("Lista"), lista);
    EXPECT_EQ(Setup("List"), list);
}

TEST_F(RecordingTest, AFailedWriteIsReportedWithItsReasonAndLeavesTheOldFile) {
    Record("Bob", "Ann", 80, 64);
    const std::string before = ReadBytes(folder.PlayerSetPath("Bob&Ann(Easy)"));
    // A directory in place of the temp file makes the atomic write fail. The message carries the
    // system's reason, and the old file keeps its bytes.
    std::filesystem::create_directory(folder.PlayerSetTemp());  // Temp cannot be written
    auto result = RecordRound(folder, MakeRound("Bob", "Ann", "Easy", 90, 64));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("Is a directory"), std::string::npos) << result.error().message;
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Bob&Ann(Easy)")), before);

    // A missing Data/Setup folder: the first write fails and nothing is recorded.
    TempFolder t;
    // EnsureFolders is never called on this folder.
    store::DataFolder bare(t.path());
    auto noFolders = RecordRound(bare, MakeRound("Bob", "Ann", "Easy", 90, 64));
    ASSERT_FALSE(noFolders.ok());
    EXPECT_FALSE(std::filesystem::exists(bare.PlayerSetPath("Bob&Ann(Easy)")));
}

}  // namespace
}  // namespace tt::recording
