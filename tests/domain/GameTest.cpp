/*
 * Checks the fixed game tables and rules: cup and track names, race numbering, the five entry
 * values, difficulty texts and Player Set keys. It also checks the mapping between entry boxes and
 * races, the Tourney tally by names, round and Tourney winners, the scaling of points to ten
 * rounds, and when a Tourney is decided early.
 */
#include <gtest/gtest.h>

#include "domain/Game.h"

namespace tt {
namespace {

TEST(Tables, CupsAndTracksInTheirFixedOrder) {
    EXPECT_EQ(CupCaption(1), "Wumpa Cup");
    EXPECT_EQ(CupTotalCaption(4), "Tolvek Total");
    EXPECT_EQ(CupItem(3), "Nitro");
    EXPECT_EQ(TrackCaption(8), "Sew.Speedway");
    EXPECT_EQ(TrackName(8), "Sewer Speedway");
    EXPECT_EQ(TrackName(1), "Tolvek Cove");
    EXPECT_EQ(TrackName(16), "Slide Coliseum");
    // RaceNumber must undo the split into cup and race for every race. Race 8 is the one track
    // whose caption is shortened from its name.
    for (int race = 1; race <= kRaces; ++race) {
        EXPECT_EQ(RaceNumber(CupOfRace(race), RaceInCup(race)), race);
        if (race != 8) {
            EXPECT_EQ(TrackCaption(race), TrackName(race));
        }
    }
    // Race 8 is the fourth race of cup 2, so each cup holds four races.
    EXPECT_EQ(CupOfRace(8), 2);
    EXPECT_EQ(RaceInCup(8), 4);
}

TEST(EntryValue, OnlyTheFiveScaleTextsAreEntries) {
    EXPECT_EQ(EntryValue("9"), 9);
    EXPECT_EQ(EntryValue("6"), 6);
    EXPECT_EQ(EntryValue("3"), 3);
    EXPECT_EQ(EntryValue("1"), 1);
    EXPECT_EQ(EntryValue("0"), 0);
    // Only the exact one-character texts 0, 1, 3, 6 and 9 count; leading zeros, blanks and other
    // digits do not.
    for (const char* bad : {"", "09", " 9", "9 ", "10", "2", "-1", "x", "?", "96", "00", "4", "5", "7", "8"})
        EXPECT_FALSE(IsValidEntry(bad)) << '"' << bad << '"';
}

TEST(Difficulty, ExactTextsOnly) {
    EXPECT_TRUE(IsDifficulty("Easy"));
    EXPECT_TRUE(IsDifficulty("Medium"));
    EXPECT_TRUE(IsDifficulty("Hard"));
    // Case and surrounding blanks both make a difficulty text invalid.
    for (const char* bad : {"easy", "EASY", "Difficulty", "", " Easy", "Hard "}) EXPECT_FALSE(IsDifficulty(bad)) << bad;
}

TEST(PlayerSetKey, JoinsWithoutBlanks) {
    // The names keep the order given, with no sorting, and blanks inside a name are kept.
    EXPECT_EQ(PlayerSetKey("Bob", "Ann", "Easy"), "Bob&Ann(Easy)");
    EXPECT_EQ(PlayerSetKey("Ann", "Bob", "Easy"), "Ann&Bob(Easy)");
    EXPECT_EQ(PlayerSetKey("Zoë", "Ann Lee", "Hard"), "Zoë&Ann Lee(Hard)");
}

TEST(EntryBoxes, EachRaceHasOneBoxPerPlayerInItsCupsGroup) {
    struct Case {
        int box;
        int race;
        Player player;
    };
    // Group c (boxes 8c-7..8c) holds cup c: Player1's four races, then Player2's.
    const Case cases[] = {{1, 1, Player::One},  {4, 4, Player::One},   {5, 1, Player::Two},  {8, 4, Player::Two},
                          {9, 5, Player::One},  {12, 8, Player::One},  {13, 5, Player::Two}, {16, 8, Player::Two},
                          {17, 9, Player::One}, {24, 12, Player::Two}, {25, 13, Player::One}, {32, 16, Player::Two}};
    // For example, box 13 lies in group 2 (boxes 9 to 16, cup 2). The group's first four boxes are
    // Player1's, so box 13 is Player2's first race of cup 2, race 5.
    for (const Case& c : cases) {
        EXPECT_EQ(RaceOfBox(c.box), c.race) << c.box;
        EXPECT_EQ(PlayerOfBox(c.box), c.player) << c.box;
        EXPECT_EQ(BoxOf(c.player, c.race), c.box) << c.box;
    }
    // BoxOf must undo PlayerOfBox and RaceOfBox for every box.
    for (int box = 1; box <= kEntries; ++box) EXPECT_EQ(BoxOf(PlayerOfBox(box), RaceOfBox(box)), box) << box;
}

TEST(TourneyTally, PointsFollowTheNamesAndADrawnRoundIsNobodysWin) {
    // Each round's name is its Player1. When that is not the name tallied for, the round's two
    // points are swapped into the tally's order.
    const TourneyRound rounds[] = {
        {"Bob", 80, 64},  // Bob (Player1) wins
        {"Ann", 90, 50},  // Ann (Player2) wins
        {"Bob", 72, 72},  // drawn: points to both, a win to neither
        {"Ann", 70, 60},
    };
    // For "Bob", rounds 2 and 4 list Ann first, so her 90 and 70 go to Player2's points and her
    // wins count as Player2's. The drawn round adds 72 to both and a win to neither.
    EXPECT_EQ(TallyTourney(rounds, "Bob"), (TourneyTally{1, 2, 80 + 50 + 72 + 60, 64 + 90 + 72 + 70}));
    EXPECT_EQ(TallyTourney(std::span(rounds, 1), "Bob"), (TourneyTally{1, 0, 80, 64}));
    // No rounds give the default, all-zero tally.
    EXPECT_EQ(TallyTourney({}, "Bob"), TourneyTally{});
}

TEST(Winners, RaceRoundAndTourney) {
    EXPECT_EQ(RaceWinner(9, 6), Player::One);
    EXPECT_EQ(RaceWinner(0, 1), Player::Two);
    EXPECT_EQ(RoundWinner(80, 64), Outcome::Player1);
    EXPECT_EQ(RoundWinner(64, 80), Outcome::Player2);
    EXPECT_EQ(RoundWinner(72, 72), Outcome::Drawn);
    // Wins decide first and points only break equal wins: 4–6 loses even with 1300 points against
    // 1000, and equal wins with equal points is a draw.
    EXPECT_EQ(TourneyWinnerAtTen(5, 5, 1204, 1198), Outcome::Player1);
    EXPECT_EQ(TourneyWinnerAtTen(5, 5, 1198, 1204), Outcome::Player2);
    EXPECT_EQ(TourneyWinnerAtTen(4, 6, 1300, 1000), Outcome::Player2);
    EXPECT_EQ(TourneyWinnerAtTen(5, 5, 1200, 1200), Outcome::Drawn);
}

TEST(TourneyPoints, ScaledToTenRounds) {
    // Points are scaled to ten rounds with ties to even: 805 × 10 / 6 = 1341.67 gives 1342, 805 ×
    // 10 / 7 = 1150, and 1 × 10 / 4 = 2.5 gives 2.
    EXPECT_EQ(TourneyPoints(805, 6), 1342);   // 1341.66...
    EXPECT_EQ(TourneyPoints(1204, 10), 1204);
    EXPECT_EQ(TourneyPoints(805, 7), 1150);
    EXPECT_EQ(TourneyPoints(540, 6), 900);
    EXPECT_EQ(TourneyPoints(300, 6), 500);
    EXPECT_EQ(TourneyPoints(1, 4), 2);        // 2.5 -> 2 (ties to even)
    EXPECT_EQ(TourneyPoints(144 * 9, 9), 1440);
}

TEST(EarlyDecision, LeadMustExceedTheRoundsLeft) {
    struct Case {
        int w1, w2, played;
        bool decided;
    };
    // A lead must be larger than the rounds left: 6–0 after 6 leads by 6 against 4 left, while 5–1
    // after 6 leads by 4 against 4 and is not decided. A finished Tourney of ten rounds (9–0 after
    // 10) is not counted as decided early.
    for (auto c : {Case{6, 0, 6, true}, Case{5, 0, 5, false}, Case{5, 1, 6, false}, Case{6, 1, 7, true},
                   Case{5, 4, 9, false}, Case{1, 6, 7, true}, Case{0, 0, 0, false}, Case{9, 0, 10, false}}) {
        EXPECT_EQ(IsDecidedEarly(c.w1, c.w2, c.played), c.decided) << c.w1 << "-" << c.w2 << " after " << c.played;
    }
}

}  // namespace
}  // namespace tt
