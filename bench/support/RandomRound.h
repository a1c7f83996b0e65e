#pragma once
// A random Round of Bob against Ann at "Easy", the two entries of every race
// different, for benchmarks that need many Rounds.

#include <cstddef>
#include <random>

#include "domain/Game.h"
#include "recording/Recording.h"

namespace tt::bench_support {

inline recording::RoundEntry RandomRound(std::mt19937& rng) {
    recording::RoundEntry e{"Bob", "Ann", "Easy", {}};
    for (int race = 1; race <= kRaces; ++race) {
        int a = 0, b = 0;
        do {
            a = kPointsScale[rng() % 5];
            b = kPointsScale[rng() % 5];
        } while (a == b);
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)] = a;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)] = b;
    }
    return e;
}

}  // namespace tt::bench_support
