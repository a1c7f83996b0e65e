#pragma once
// The rules every player-set file the program writes keeps, checked in one
// place for the unit tests, the crash test, the fuzz targets and the
// end-to-end run. Gives the rules a file breaks; none for a sound file.

#include <string>
#include <vector>

#include "store/PlayerSetFile.h"

namespace tt::testing_support {

inline std::vector<std::string> BrokenInvariants(const store::PlayerSetFile& f) {
    std::vector<std::string> broken;
    auto expect = [&](bool holds, const std::string& rule) {
        if (!holds) broken.push_back(rule);
    };
    expect(f.rankRoundsPlayed == f.roundsPlayed, "RankRoundsPlayed equals RoundsPlayed");
    for (std::size_t c = 0; c < f.cups.size(); ++c) {
        const auto& cup = f.cups[c];
        const std::string name = "cup " + std::to_string(c + 1);
        expect(cup.played == f.roundsPlayed, name + " was played as often as Rounds were");
        for (std::size_t r = 0; r < 4; ++r)
            expect(cup.tracks[0][r].raceWins + cup.tracks[1][r].raceWins == cup.played,
                   name + " race " + std::to_string(r + 1) + " has a winner every time");
    }
    expect(f.p1RankWins == f.round[0].wins, "P1RankWins equals P1RoundWins");
    expect(f.p2RankWins == f.round[1].wins, "P2RankWins equals P2RoundWins");
    expect(f.round[0].wins + f.round[1].wins <= f.roundsPlayed, "Rounds won add up to no more than Rounds played");
    expect(f.p1TourneyWins + f.p2TourneyWins <= f.tourneysPlayed, "Tourneys won add up to no more than Tourneys played");
    expect(f.currentRounds >= 0 && f.currentRounds <= store::kCurrentSlots, "CurrentRounds is 0 to 10");
    for (std::int64_t k = 0; k < store::kCurrentSlots; ++k)
        expect(f.slots[static_cast<std::size_t>(k)].IsEmpty() == (k >= f.currentRounds),
               "Round record " + std::to_string(k + 1) + " is filled exactly when it is within CurrentRounds");
    return broken;
}

}  // namespace tt::testing_support
