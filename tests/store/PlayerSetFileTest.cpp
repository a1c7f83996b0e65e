/*
 * Tests the Player Set file layout by building one hand-made sample and checking it from several
 * sides. ToLines turns it into exactly 136 text lines, and ParsePlayerSet must read them back
 * unchanged. CreatePlayerSet, LoadPlayerSet and ReplacePlayerSet write and read it in a fresh
 * temporary DataFolder. The damaged-file test changes single lines of the sample and checks that
 * the parser's message names the first broken line and its rule. Every test calls Sample() anew,
 * so no test depends on another.
 */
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
    // Each Tourney fills four lines in the order percentage, average, high, low; 850.5 lies
    // between the low 801 and the high 900, and the fraction covers the decimal form.
    f.tourney[0] = {50, *Decimal::Parse("850.5"), 900, 801};
    f.tourney[1] = {50, Decimal::FromInt(760), 800, 720};
    f.currentRounds = 2;
    // Each record puts the higher total first: Bob's 80 before Zoë's 64, and Zoë's 90 before Bob's
    // 70; records 3 to 10 stay empty and print as "0".
    f.slots[0] = {"Bob", 80, "Zoë", 64};
    f.slots[1] = {"Zoë", 90, "Bob", 70};
    f.roundsPlayed = 17;
    // The Player1 round block holds wins, average, high and low; Round wins of 9 and 8 add up to
    // the 17 Rounds played, and each average lies within its low and high.
    f.round[0] = {9, 77, 120, 40};
    f.round[1] = {8, 75, 130, 30};
    // The counter v numbers every track in turn, so neighbouring lines differ; v % 17 keeps
    // Player1's race wins at 16 or less, and v % 10 keeps every race average within 0 to 9.
    Count v = 1;
    for (auto& cup : f.cups) {
        cup.played = 17;
        for (auto& player : cup.tracks)
            for (auto& track : player) {
                track.raceWins = v % 17;
                track.raceAvg = v % 10;
                ++v;
            }
        // Every race has a winner: the two players' wins add up to the plays.
        for (std::size_t r = 0; r < 4; ++r) cup.tracks[1][r].raceWins = cup.played - cup.tracks[0][r].raceWins;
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
    // Turns the 1-based line numbers of the layout into vector indexes.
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
    // Each of the four cups takes 17 lines: one for the times played, then for each player four
    // tracks of race wins and race average.
    for (int b : {64, 81, 98, 115}) EXPECT_EQ(line(b), "17");
    // Player2's race 1 of the Crystal Cup: RaceWins on B + 8 + 1, RaceAvg on B + 8 + 2.
    const PlayerSetFile sample = Sample();
    const auto& crystalP2R1 = sample.cups[1].tracks[1][0];
    // From the cup's first line, B + 1 to B + 8 hold Player1's four tracks, so Player2's first
    // race starts at B + 9.
    EXPECT_EQ(line(81 + 9), std::to_string(crystalP2R1.raceWins));
    EXPECT_EQ(line(81 + 10), std::to_string(crystalP2R1.raceAvg));
    EXPECT_EQ(line(132), "17");
    EXPECT_EQ(line(136), "49");
}

// The bytes written must be exactly EncodeLines of the sample's lines. Replacing the file with the
// loaded copy must give the same bytes and leave no temporary behind.
TEST(PlayerSetFile, RoundTripsByteForByte) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(CreatePlayerSet(folder, "Bob&Zoë(Hard)", Sample()).ok());
    const std::string bytes = ReadBytes(folder.PlayerSetPath("Bob&Zoë(Hard)"));
    EXPECT_EQ(bytes, EncodeLines(ToLines(Sample())));

    auto loaded = LoadPlayerSet(folder, "Bob&Zoë(Hard)");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    // A good load gives an optional, which is empty only when no file lies under the key.
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(**loaded, Sample());
    ASSERT_TRUE(ReplacePlayerSet(folder, "Bob&Zoë(Hard)", **loaded).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("Bob&Zoë(Hard)")), bytes);
    // After a successful replace, the temporary must no longer be there.
    EXPECT_FALSE(std::filesystem::exists(folder.PlayerSetTemp()));
}

TEST(PlayerSetFile, TheSampleIsAGoodFile) {
    auto parsed = ParsePlayerSet(ToLines(Sample()));
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(*parsed, Sample());
}

// One row per rule of the layout: the sample with some lines changed is
// refused, naming the first line that breaks the rule.
TEST(PlayerSetFile, DamagedFilesAreReportedWithTheLineAndRule) {
    struct Case {
        const char* what;
        // A line of 0 appends the text as a new last line, and a negative line drops the last
        // line, as the loop below applies.
        std::vector<std::pair<int, const char*>> changes;  // line, new text
        const char* expected;
    };
    const Case cases[] = {
        {"word for a count", {{57, "lots"}}, "line 57: \"lots\" is not a number"},
        {"empty number", {{3, ""}}, "line 3: \"\" is not a number"},
        {"comma in a Tourney average", {{11, "62,5"}}, "line 11: \"62,5\" is not a number"},
        {"word for points in a record", {{16, "eighty"}}, "line 16"},
        {"negative Rounds played", {{55, "-1"}}, "line 55: -1 is below 0"},
        {"negative Tourneys played", {{3, "-1"}}, "line 3: -1 is below 0"},
        {"fraction on a whole-number line", {{57, "62.5"}}, "line 57: 62.5 is not a whole number"},
        {"count at 2^31", {{55, "2147483648"}}, "line 55: 2147483648 is above 2147483647"},
        {"count near 2^63", {{3, "9223372036854775807"}}, "line 3: 9223372036854775807 is above"},
        {"empty Player1 name", {{1, ""}}, "line 1: Player1's name is missing"},
        {"Player1 name with a slash", {{1, "B/ob"}}, "line 1: Player1's name \"B/ob\" cannot be"},
        {"Player1 name with an ampersand", {{1, "B&ob"}}, "line 1: Player1's name \"B&ob\" cannot be"},
        {"the same name twice", {{2, "Bob"}}, "line 2: Player2's name is Player1's name"},
        {"Tourney wins beyond Tourneys", {{4, "3"}}, "line 4: 3 is above 2"},
        {"both players' Tourney wins beyond Tourneys", {{4, "2"}, {6, "100"}}, "line 5:"},
        {"percentage above 100", {{6, "101"}}, "line 6: 101 is above 100"},
        {"Tourney average above 1440", {{7, "1440.5"}}, "line 7: 1440.5 is above 1440"},
        {"Tourney average below its low", {{7, "800.5"}}, "line 7: 800.5 is not between the low 801 and the high 900"},
        {"Tourney average above its high", {{11, "800.5"}}, "line 11: 800.5 is not between the low 720 and the high 800"},
        {"Tourney low above its high", {{13, "801"}}, "line 13: the low 801 is above the high 800"},
        {"CurrentRounds 11", {{14, "11"}}, "line 14: 11 is above 10"},
        {"CurrentRounds above Rounds played", {{55, "1"}}, "line 14: more Rounds in the current Tourney than were ever played"},
        {"CurrentRounds past the filled records", {{14, "3"}}, "line 23: Round record 3 names \"0\""},
        {"a filled record past CurrentRounds", {{14, "1"}}, "line 19: Round record 2 lies past CurrentRounds"},
        {"a record naming a stranger", {{15, "Eve"}}, "line 15: Round record 1 names \"Eve\""},
        {"a record naming one player twice", {{17, "Bob"}}, "line 17: Round record 1 must name the other player"},
        {"a record with the lower total first", {{16, "60"}}, "line 16: Round record 1 puts the lower total first"},
        {"a drawn record with Player2 first", {{19, "Zoë"}, {20, "70"}, {21, "Bob"}, {22, "70"}},
         "line 19: Round record 2 is drawn and must name Player1 first"},
        {"Round total above 144", {{16, "145"}}, "line 16: 145 is above 144"},
        {"Round wins beyond Rounds", {{56, "18"}}, "line 56: 18 is above 17"},
        {"both players' Round wins beyond Rounds", {{56, "10"}, {133, "10"}}, "line 60:"},
        {"Round average above its high", {{57, "121"}}, "line 57: the average 121 is not between"},
        {"a cup played less often than Rounds", {{81, "16"}}, "line 81: the cup was played 16 times"},
        {"race wins not adding up", {{65, "3"}}, "line 73: the race wins of the two players do not add up"},
        {"race average above 9", {{66, "10"}}, "line 66: 10 is above 9"},
        {"ranking Rounds differ", {{132, "18"}}, "line 132: differs from the Rounds played"},
        {"ranking wins differ", {{135, "7"}}, "line 135: differs from Player2's Rounds won"},
        {"share above 100", {{136, "101"}}, "line 136: 101 is above 100"},
        {"no Round at all", {{55, "0"}, {132, "0"}}, "line 55: a Player Set's file holds at least one Round"},
        {"text after the 136 lines", {{0, "extra"}}, "line 137: the file goes on past its 136 lines"},
        {"a line missing", {{-1, ""}}, "the file has 135 lines instead of 136"},
    };
    for (const auto& c : cases) {
        auto lines = ToLines(Sample());
        // Changes are applied in order, so a case can break two lines that only fail together, as
        // with wins of both players.
        for (const auto& [line, text] : c.changes) {
            if (line == 0)
                lines.push_back(text);
            else if (line < 0)
                lines.pop_back();
            else
                lines[static_cast<std::size_t>(line - 1)] = text;
        }
        auto parsed = ParsePlayerSet(lines);
        ASSERT_FALSE(parsed.ok()) << c.what;
        // The expected text is only searched for within the message, so some rows check just the
        // line number where the rest varies.
        EXPECT_NE(parsed.error().message.find(c.expected), std::string::npos) << c.what << ": " << parsed.error().message;
    }
}

TEST(PlayerSetFile, EmptyLinesAfterTheLastAndBlanksAroundNumbersAreLetPass) {
    auto lines = ToLines(Sample());
    lines[54] = " 17 ";
    lines.push_back("");
    auto parsed = ParsePlayerSet(lines);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(*parsed, Sample());
}

// A missing file and a folder under the name both load as an empty optional, while a file too
// short to parse is an error whose message says the file is damaged.
TEST(PlayerSetFile, LoadTellsMissingFromDamaged) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    auto missing = LoadPlayerSet(folder, "A&B(Easy)");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());

    // This file holds only three lines, far short of 136, so parsing must fail.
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
    // Keys that hold a slash or are "..", and the key "Temp", are refused by ReplacePlayerSet.
    for (const char* key : {"../../evil", "a/b", "..", "Temp"}) {
        EXPECT_FALSE(ReplacePlayerSet(folder, key, Sample()).ok()) << key;
    }
    EXPECT_FALSE(LoadPlayerSet(folder, "../Setup/List").ok());
    // Checks that no file was written outside the data folder by the "../../evil" key.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "evil"));
}

TEST(PlayerSetFile, AFailedReplaceLeavesTheOldFile) {
    TempFolder tmp;
    DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(CreatePlayerSet(folder, "K", Sample()).ok());
    const std::string before = ReadBytes(folder.PlayerSetPath("K"));
    // A folder under the temporary's name makes the write fail before "K" is touched.
    std::filesystem::create_directory(folder.PlayerSetTemp());  // Temp cannot be written
    PlayerSetFile changed = Sample();
    changed.roundsPlayed = 99;
    EXPECT_FALSE(ReplacePlayerSet(folder, "K", changed).ok());
    EXPECT_EQ(ReadBytes(folder.PlayerSetPath("K")), before);
}

}  // namespace
}  // namespace tt::store
