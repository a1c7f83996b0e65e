#pragma once
// What the Rivalry screen's charts draw beyond the raw figures: the range of
// an axis of Rounds or Tourneys (padded so that one Round is not drawn on the
// frame), the moving average of a long series, each Tourney as a bar as it
// was decided, each person's colour and their rating's recent trend.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rivalry/Rivalry.h"

namespace tt::rivalry {

// An axis over the items numbered first..last, half an item beyond each end,
// so that the first and last items sit inside the frame. No items: 0.5..1.5.
struct AxisRange {
    double low = 0.5, high = 1.5;
};
AxisRange ItemAxis(std::int64_t first, std::int64_t last);

// A series this long is drawn as its moving average over faint points.
inline constexpr std::size_t kLongSeries = 40;
inline constexpr int kAverageWindow = 10;

// The mean of each value and the up to window - 1 values before it.
std::vector<double> MovingAverage(const std::vector<double>& values, int window = kAverageWindow);

// Past this many Rounds the Rounds chart draws a summary of each block of
// Rounds (the mean and spread of each player's totals) in place of a point a
// Round: thinned points would keep each run's highest and lowest and so draw
// bands at the extremes that the Rounds do not have.
inline constexpr std::size_t kSummaryRounds = 2000;
inline constexpr std::size_t kMostBlocks = 200;

// The length of a block: the least of 1, 2, 5 times a power of ten that cuts
// `rounds` into at most `most` blocks.
int BlockLength(std::size_t rounds, std::size_t most = kMostBlocks);

// The Rounds rounds[from .. to - 1] summarised: each player's mean total and
// its spread (the standard deviation), the Rounds won and drawn, and each
// player's share of Rounds won so far at the block's last Round.
struct RoundBlock {
    int first = 0, last = 0;  // the Rounds' numbers
    std::string from, to;     // their dates
    int rounds = 0;
    double mean1 = 0, mean2 = 0;
    double spread1 = 0, spread2 = 0;
    int wins1 = 0, wins2 = 0, draws = 0;
    double share1 = 0, share2 = 0;
};
// Blocks of `length` Rounds in the order played (the last may be shorter).
std::vector<RoundBlock> RoundBlocks(const std::vector<RoundPoint>& rounds, int length);

// Of `count` items at the positions at(0..count-1), in order (rising or
// falling), the one nearest to `x`; the earlier of two as near. None: 0.
std::size_t NearestItem(std::size_t count, const std::function<double(std::size_t)>& at, double x);

// A chart's figures as a table: what a screen reader reads in its place and
// what a saved page prints under it.
struct FigureTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};
// Rounds: each Round's totals and who won, up to kTableRows Rounds; beyond,
// a row a block of Rounds (BlockLength(rounds, kTableRows)) with the means.
inline constexpr std::size_t kTableRows = 40;
FigureTable RoundsTable(const SetRivalry& r, const std::string& p1, const std::string& p2);
// Tourneys: each Tourney's result, up to kTableRows; beyond, a row a block of Tourneys.
FigureTable TourneysTable(const SetRivalry& r, const std::string& p1, const std::string& p2);
// Cups: each cup's mean points per Round; `cupName` names a cup 1..4.
FigureTable CupsTable(const SetRivalry& r, const std::string& p1, const std::string& p2,
                      const std::function<std::string(int)>& cupName);

// A figure with a fixed number of decimals, "12.5"; a count with its
// thousands apart, "100,000".
std::string Decimal(double value, int decimals = 1);
std::string Thousands(long long n);

// A Tourney as its bar: how high (Player1 above 0, Player2 below) and whose.
struct TourneyBar {
    std::int64_t number = 0;
    Outcome winner = Outcome::Drawn;     // Drawn: nobody (level, or in progress)
    std::int64_t roundsLead = 0;         // Rounds won by Player1 less Player2's
    std::int64_t pointsLead = 0;         // points likewise
    bool onPoints = false;               // played to ten level on Rounds, won on points
    bool early = false;                  // closed early
    bool finished = false;
    double height = 0;                   // the lead in Rounds; +-0.5 when won on points
};
std::vector<TourneyBar> TourneyBars(const SetRivalry& r);

// The change of a person's rating over their last `rounds` Rounds (all of
// them when they have played fewer, from the start rating).
inline constexpr int kTrendRounds = 10;
double RatingTrend(const PersonRating& p, int rounds = kTrendRounds);

// One colour a person, from a palette of kPaletteSize: the slot a name's hash
// picks, or when two of the names given would share one, the later name (in
// byte order) takes the next free slot. The same names give the same slots on
// every start; a person keeps their slot unless a newcomer's name is hashed to it first.
inline constexpr int kPaletteSize = 10;
int NameSlot(const std::string& name);  // FNV-1a (32 bits) of the UTF-8 name, modulo the palette
std::map<std::string, int> PersonSlots(const std::vector<std::string>& names);

// Everyone in the sets, each once.
std::vector<std::string> People(const std::vector<SetRounds>& sets);

}  // namespace tt::rivalry
