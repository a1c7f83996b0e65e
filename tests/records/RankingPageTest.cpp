/*
 * Checks the Ranking page (record set 1) drawn from a player-set file whose last five lines are
 * replaced: the printed lines, the leader marks, the two ranking scores and the trophy place. Each
 * score is a player's points share plus their Rounds-won percentage. The percentage is first
 * rounded to tenths, then the sum is rounded to a whole number with halves going to the even
 * neighbour.
 */
#include <gtest/gtest.h>

#include "records/DrawingSupport.h"
#include "records/PlayerSetFileBuilder.h"
#include "records/RecordSets.h"

namespace tt::records {
namespace {

using testing::PlayerSetFile;

PageDrawing Ranking(const char* rounds, const char* wins1, const char* share1, const char* wins2, const char* share2) {
    return DrawRecordSet(1, PlayerSetFile().Ranking(rounds, wins1, share1, wins2, share2).Lines());
}

// Ann has 3 of 7, which is 42.857 % kept as 42.9; adding 52 gives 94.9, so 95. Bob has 4 of 7,
// which is 57.142 % kept as 57.1; adding 48 gives 105.1, so 105. Bob's higher score puts the
// trophy at 5000, 3510.
TEST(RankingPage, WorkedExample) {
    const PageDrawing d = Ranking("7", "3", "52", "4", "48");
    const std::vector<PrintedLine> expected = {
        {300, 900, 10, false, "Rounds Played = 7"},
        {600, 1300, 10, true, "Ann"},
        {600, 1700, 10, true, "Rounds Won"},
        {600, 2300, 10, true, "Average Points"},
        {600, 3200, 10, true, "Bob"},
        {600, 3600, 10, true, "Rounds Won"},
        {600, 4200, 10, true, "Average Points"},
        {1780, 2000, 8, false, "You have won 3 out of 7 Rounds."},
        {1780, 2600, 8, false, "You have achieved  52 % of total points."},
        {1780, 3900, 8, false, "You have won 4 out of 7 Rounds."},
        {1780, 4500, 8, false, "You have achieved  48 % of total points."},
        {600, 5000, 10, false, "Click on the GO Button for your current  No.1 ranked player."},
    };
    EXPECT_EQ(testing::PageLines(d), expected);
    // Rounds won: Bob 4 to 3; points share: Ann 52 to 48.
    EXPECT_EQ(d.marks, (std::vector<LeaderMark>{{1, 1890, 3600}, {2, 2100, 2300}}));
    ASSERT_TRUE(d.ranking.has_value());
    EXPECT_EQ(*d.ranking, (RankingFigures{95, 105}));
    EXPECT_TRUE(d.rankingShown);
    EXPECT_TRUE(d.showLine3);
    EXPECT_FALSE(d.showLine2);
    EXPECT_EQ(PlaceTrophy(d.ranking->p1RankScore, d.ranking->p2RankScore), (TrophyPlace{true, 5000, 3510}));
}

TEST(RankingPage, ScoresRoundTheWinPercentageToTenthsFirstThenTiesToEven) {
    struct Case {
        const char* rounds;
        const char* wins1;
        const char* share1;
        int score1;
    };
    // Bob's wins and share are 0 in every case, so only Ann's score is compared. Note that 52.5
    // goes down and 53.5 goes up, because halves go to the even neighbour.
    const Case cases[] = {
        {"8", "1", "40", 52},   // 40 + 12.5 = 52.5 -> 52
        {"8", "1", "41", 54},   // 41 + 12.5 = 53.5 -> 54
        {"11", "5", "50", 96},  // 45.4545... -> 45.5, then 95.5 -> 96 (95 if rounded in one step)
        {"3", "2", "60", 127},  // 66.666... -> 66.7, 126.7 -> 127
        {"7", "0", "0", 0},
        {"1", "1", "100", 200},
    };
    for (const auto& c : cases) {
        const PageDrawing d = Ranking(c.rounds, c.wins1, c.share1, "0", "0");
        ASSERT_TRUE(d.ranking.has_value()) << c.rounds << " " << c.wins1;
        EXPECT_EQ(d.ranking->p1RankScore, c.score1) << c.rounds << " " << c.wins1 << " " << c.share1;
    }
}

// A mark appears only on a row where one player is strictly ahead. Its picture number is the row
// (1 for Rounds won, 2 for the share), its x is fixed per picture, and its y is the leader's own
// heading for that row, so Bob's share lead lands at 4200.
TEST(RankingPage, MarksOnlyWhereOnePlayerIsAhead) {
    struct Case {
        const char *wins1, *share1, *wins2, *share2;
        std::vector<LeaderMark> marks;
    };
    const Case cases[] = {
        {"3", "50", "3", "50", {}},
        {"4", "50", "3", "50", {{1, 1890, 1700}}},
        {"3", "49", "3", "51", {{2, 2100, 4200}}},
        {"5", "55", "2", "45", {{1, 1890, 1700}, {2, 2100, 2300}}},
        // Rounds won compare as whole numbers: 3.4 is 3.
        {"3.4", "50", "3", "50", {}},
    };
    for (const auto& c : cases) {
        // Every case uses 10 Rounds played, so only the wins and shares decide the marks.
        const PageDrawing d = Ranking("10", c.wins1, c.share1, c.wins2, c.share2);
        EXPECT_EQ(d.marks, c.marks) << c.wins1 << " " << c.share1 << " " << c.wins2 << " " << c.share2;
    }
}

TEST(RankingPage, EqualScoresGiveNoTrophy) {
    const PageDrawing d = Ranking("10", "5", "50", "5", "50");
    ASSERT_TRUE(d.ranking.has_value());
    EXPECT_EQ(*d.ranking, (RankingFigures{100, 100}));
    EXPECT_FALSE(PlaceTrophy(d.ranking->p1RankScore, d.ranking->p2RankScore).shown);
}

// Counts print exactly as stored in the file. Shares print as whole numbers with halves going to
// the even neighbour: 60.5 prints 60 and 39.5 prints 40.
TEST(RankingPage, StoredCountsPrintAsStored) {
    const PageDrawing d = Ranking("12", "7", "61", "5", "39");
    EXPECT_EQ(testing::TextAt(d, 1780, 2000), "You have won 7 out of 12 Rounds.");
    EXPECT_EQ(testing::TextAt(d, 1780, 3900), "You have won 5 out of 12 Rounds.");
    // A share is printed as its whole number by the print rule.
    const PageDrawing half = Ranking("12", "7", "60.5", "5", "39.5");
    EXPECT_EQ(testing::TextAt(half, 1780, 2600), "You have achieved  60 % of total points.");
    EXPECT_EQ(testing::TextAt(half, 1780, 4500), "You have achieved  40 % of total points.");
}

// With 0 Rounds played no win percentage is taken, so the file is not damaged and each score is
// its share alone: 56 and 44. The 0-to-0 Rounds won is no lead, so only the share row gets a mark.
TEST(RankingPage, NoRoundsPlayedCountsNoWinsAndRanksByShareAlone) {
    const PageDrawing d = Ranking("0", "0", "56", "0", "44");
    ASSERT_FALSE(d.damaged);
    ASSERT_TRUE(d.ranking.has_value());
    EXPECT_EQ(*d.ranking, (RankingFigures{56, 44}));
    EXPECT_EQ(testing::TextAt(d, 1780, 2000), "You have won 0 out of 0 Rounds.");
    EXPECT_EQ(d.marks, (std::vector<LeaderMark>{{2, 2100, 2300}}));
}

}  // namespace
}  // namespace tt::records
