#include <gtest/gtest.h>

#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"
#include "support/TempFolder.h"

namespace tt::store {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// A file in the middle of its second Tourney, with a fraction in a Tourney
// average and values that differ from line to line.
PlayerSetFile Sample() {
    PlayerSetFile f;
    f.player1Name = "Bob";
    f.player2Name = "Zoë";
    f.tourneysPlayed = 2;
    f.p1TourneyWins = 1;
    f.p2TourneyWins = 1;
    f.tourney[0] = {50, *Decimal::Parse("850.5"), 900, 801};
    f.tourney[1] = {50, Decimal::FromInt(760), 800, 720};
    f.currentRounds = 2;
    f.slots[0] = {"Bob", 80, "Zoë", 64};
    f.slots[1] = {"Zoë", 90, "Bob", 70};
    f.roundsPlayed = 17;
    f.round[0] = {9, 77, 120, 40};
    f.round[1] = {8, 75, 130, 30};
    Count v = 1;
    for (auto& cup : f.cups) {
        cup.played = 17;
        for (auto& player : cup.tracks)
            for (auto& track : player) {
                track.raceWins = v % 17;
                track.raceAvg = v % 10;
                ++v;
            }
    }
    f.rankRoundsPlayed = 17;
    f.p1RankWins = 9;
    f.p1PointsShare = 51;
    f.p2RankWins = 8;
    f.p2PointsShare = 49;
    return f;
}

TEST(PlayerSetFile, LinesSitWhereTheLayoutPutsThem) {
    const auto lines = ToLines(Sample());
    ASSERT_EQ(lines.size(), 136u);
    auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)]; };
    EXPECT_EQ(line(1), "Bob");
    EXPECT_EQ(line(7), "850.5");
    EXPECT_EQ(line(11), "760");
    EXPECT_EQ(line(14), "2");
    EXPECT_EQ(line(15), "Bob");
    EXPECT_EQ(line(18), "64");
    EXPECT_EQ(line(19), "Zoë");
    EXPECT_EQ(line(23), "0");   // record 3 is empty
    EXPECT_EQ(line(54), "0");
    EXPECT_EQ(line(55), "17");
    EXPECT_EQ(line(57), "77");
    EXPECT_EQ(line(63), "30");
    for (int b : {64, 81, 98, 115}) EXPECT_EQ(line(b), "17");
    // Player2's race 1 of the Crystal Cup: RaceWins on B + 8 + 1, RaceAvg on B + 8 + 2.
    const PlayerSetFile sample = Sample();
    const auto& crystalP2R1 = sample.cups[1].tracks[1][0];
    EXPECT_EQ(line(81 + 9), std::to_string(crystalP2R1.raceWins));
    EXPECT_EQ(line(81 + 10), std::to_string(crystalP2R1.raceAvg));
    EXPECT_EQ(line(132), "17");
    EXPECT_EQ(line(136), "49");
}

TEST(PlayerSetFile, RoundTripsByteForByte) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(CreatePlayerSet(folder, "Bob&Zoë(Hard)", Sample()).ok());
    const std::string bytes = ReadBytes(folder.PlayerSetPath("Bob&Zoë(Hard)"));
    EXPECT_EQ(bytes, EncodeLines(ToLines(Sample())));

    auto loaded = LoadPlayerSet(folder, "Bob&Zoë(Hard)");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(**loaded, Sample());
    ASSERT_TRUE(ReplacePlayerSet(folder, "Bob&Zoë(Hard)", **loaded).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Bob&Zoë(Hard)")), bytes);
    EXPECT_FALSE(std::filesystem::exists(folder.PlayerSetTemp()));
}

TEST(PlayerSetFile, DamagedFilesAreReportedWithTheLine) {
    struct Case {
        const char* what;
        int line;            // 0: drop lines instead
        const char* text;
        const char* expected;
    };
    for (auto c : {Case{"short file", 0, "", "135 lines instead of 136"},
                   Case{"word for a count", 57, "lots", "line 57: \"lots\" is not a number"},
                   Case{"empty number", 3, "", "line 3: \"\" is not a number"},
                   Case{"word in a Tourney average", 11, "62,5", "line 11"},
                   Case{"word for points in a record", 16, "eighty", "line 16"}}) {
        auto lines = ToLines(Sample());
        if (c.line == 0)
            lines.pop_back();
        else
            lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        auto parsed = ParsePlayerSet(lines);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_NE(parsed.error().message.find(c.expected), std::string::npos) << c.what << ": " << parsed.error().message;
    }
}

TEST(PlayerSetFile, AFractionOutsideTheAveragesIsTakenWhole) {
    auto lines = ToLines(Sample());
    lines[56] = "62.5";  // line 57
    auto parsed = ParsePlayerSet(lines);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->round[0].average, 62);
}

TEST(PlayerSetFile, LoadTellsMissingFromDamaged) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    auto missing = LoadPlayerSet(folder, "A&B(Easy)");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());

    WriteBytes(folder.PlayerSetPath("A&B(Easy)"), "A\r\nB\r\n0\r\n");
    auto damaged = LoadPlayerSet(folder, "A&B(Easy)");
    ASSERT_FALSE(damaged.ok());
    EXPECT_NE(damaged.error().message.find("damaged"), std::string::npos);

    // A folder of that name is not the file.
    std::filesystem::create_directory(folder.PlayerSetPath("C&D(Easy)"));
    auto folderNotFile = LoadPlayerSet(folder, "C&D(Easy)");
    ASSERT_TRUE(folderNotFile.ok());
    EXPECT_FALSE(folderNotFile->has_value());
}

TEST(PlayerSetFile, KeysThatAreNoPlainFileNameAreRefused) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    for (const char* key : {"../../evil", "a/b", "..", "Temp"}) {
        EXPECT_FALSE(ReplacePlayerSet(folder, key, Sample()).ok()) << key;
    }
    EXPECT_FALSE(LoadPlayerSet(folder, "../Setup/List").ok());
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "evil"));
}

TEST(PlayerSetFile, AFailedReplaceLeavesTheOldFile) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(CreatePlayerSet(folder, "K", Sample()).ok());
    const std::string before = ReadBytes(folder.PlayerSetPath("K"));
    std::filesystem::create_directory(folder.PlayerSetTemp());  // Temp cannot be written
    PlayerSetFile changed = Sample();
    changed.roundsPlayed = 99;
    EXPECT_FALSE(ReplacePlayerSet(folder, "K", changed).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("K")), before);
}

}  // namespace
}  // namespace tt::store
