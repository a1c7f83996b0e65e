#pragma once
// What the Rivalry screen's charts draw beyond the raw figures: the range of
// an axis of Rounds or Tourneys (padded so that one Round is not drawn on the
// frame), the moving average of a long series, each Tourney as a bar as it
// was decided, each person's colour and their rating's recent trend.

#include <cstdint>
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
