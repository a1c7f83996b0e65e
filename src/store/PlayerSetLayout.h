#pragma once
// Where each value sits in a player-set file: its line numbers, counted from
// 1. The store reads and writes the file by them, the record-set pages read
// their values by them, and the tests build files by them. Players are
// numbered p = 0 (Player1) and 1 (Player2), cups and races in a cup 1..4,
// Round records 1..10, and the four rows of a figure block 0..3.

namespace tt::store::layout {

inline constexpr int kPlayer1Name = 1;
inline constexpr int kPlayer2Name = 2;

// Tourneys closed.
inline constexpr int kTourneysPlayed = 3;
inline constexpr int kP1TourneyWins = 4;
inline constexpr int kP2TourneyWins = 5;
// A player's Tourney figures: win percentage, average (may hold a fraction), high, low.
constexpr int TourneyFigure(int p, int row) { return 6 + 4 * p + row; }

// The Tourney in progress.
inline constexpr int kCurrentRounds = 14;
// The first of Round record j's four lines: LeaderName, LeaderPoints, OtherName, OtherPoints.
constexpr int RoundRecord(int j) { return 11 + 4 * j; }

// Every Round ever played.
inline constexpr int kRoundsPlayed = 55;
// A player's Round figures: Rounds won, average, high, low.
constexpr int RoundFigure(int p, int row) { return 56 + 4 * p + row; }

// The cups: the times played, then per player and race its RaceWins and, on
// the next line, its RaceAvg.
constexpr int CupPlayed(int cup) { return 64 + 17 * (cup - 1); }
constexpr int RaceWins(int cup, int p, int race) { return CupPlayed(cup) + 8 * p + 2 * race - 1; }

// The ranking.
inline constexpr int kRankRoundsPlayed = 132;
inline constexpr int kP1RankWins = 133;
inline constexpr int kP1PointsShare = 134;
inline constexpr int kP2RankWins = 135;
inline constexpr int kP2PointsShare = 136;

inline constexpr int kLines = 136;

static_assert(TourneyFigure(1, 3) + 1 == kCurrentRounds);
static_assert(RoundRecord(10) + 4 == kRoundsPlayed);
static_assert(RoundFigure(1, 3) + 1 == CupPlayed(1));
static_assert(RaceWins(4, 1, 4) + 2 == kRankRoundsPlayed);

}  // namespace tt::store::layout
