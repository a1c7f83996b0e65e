#pragma once
// The headline figures on a season report's cover: how many Rounds and
// Tourneys the period holds, who leads, the biggest win and the longest run
// of Rounds won.

#include <string>
#include <vector>

#include "rivalry/Rivalry.h"

namespace tt::rivalry {

struct Headline {
    int rounds = 0;
    int wins1 = 0, wins2 = 0, draws = 0;  // Rounds
    int tourneys = 0;                     // finished Tourneys
    int open = 0;                         // Tourneys still in progress
    int tourneys1 = 0, tourneys2 = 0;     // finished Tourneys won
    // Who leads: more Tourneys won, or on level Tourneys more Rounds won;
    // 0 Player1, 1 Player2, -1 nobody (level on both).
    int leader = -1;
    RoundMark biggestWin;                 // the biggest winning margin (the earlier of equals)
    // The longest run of Rounds won by either player: 0, 1 or -1 (no Round
    // won); Player1's when both have run as long.
    int streakPlayer = -1;
    Streak longestStreak;
};

Headline HeadlineOf(const SetRivalry& r);

// The cover's large figures, a row of Rounds and a row of Tourneys: each a
// count ("100,000") over what it counts ("Rounds", "won by Bob").
struct CoverFigure {
    std::string value, label;
};
std::vector<std::vector<CoverFigure>> CoverFigures(const Headline& h, const std::string& p1, const std::string& p2);

}  // namespace tt::rivalry
