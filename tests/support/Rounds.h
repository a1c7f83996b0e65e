#pragma once
// Builds typed Rounds for tests: the 32 race entries of a Round that has
// exactly the totals asked for, with the two entries of every race different.

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domain/Game.h"
#include "recording/Recording.h"
#include "recording/Validation.h"

namespace tt::testing_support {

// Entries (player1, player2) for races 1..16 that add up to the two totals.
inline std::array<std::pair<int, int>, kRaces> RacesFor(int total1, int total2) {
    static const std::vector<std::pair<int, int>> pairs = [] {
        std::vector<std::pair<int, int>> v;
        for (int a : kPointsScale)
            for (int b : kPointsScale)
                if (a != b) v.emplace_back(a, b);
        return v;
    }();
    // reach[r] maps the sums after r races to the pair chosen for race r.
    std::vector<std::map<std::pair<int, int>, std::pair<int, int>>> reach(kRaces + 1);
    reach[0][{0, 0}] = {0, 0};
    for (int r = 0; r < kRaces; ++r)
        for (const auto& [sums, unused] : reach[static_cast<std::size_t>(r)])
            for (const auto& p : pairs) {
                const std::pair<int, int> next{sums.first + p.first, sums.second + p.second};
                if (next.first <= total1 && next.second <= total2) reach[static_cast<std::size_t>(r) + 1].emplace(next, p);
            }
    std::array<std::pair<int, int>, kRaces> races{};
    std::pair<int, int> at{total1, total2};
    if (!reach[kRaces].count(at)) throw std::invalid_argument("no Round has these totals");
    for (int r = kRaces; r > 0; --r) {
        const auto p = reach[static_cast<std::size_t>(r)].at(at);
        races[static_cast<std::size_t>(r) - 1] = p;
        at = {at.first - p.first, at.second - p.second};
    }
    return races;
}

inline recording::RoundEntry MakeRound(const std::string& p1, const std::string& p2, const std::string& difficulty,
                                       const std::array<std::pair<int, int>, kRaces>& races) {
    recording::RoundEntry e{p1, p2, difficulty, {}};
    for (int race = 1; race <= kRaces; ++race) {
        e.racePoints[static_cast<std::size_t>(recording::BoxOf(Player::One, race) - 1)] = races[static_cast<std::size_t>(race) - 1].first;
        e.racePoints[static_cast<std::size_t>(recording::BoxOf(Player::Two, race) - 1)] = races[static_cast<std::size_t>(race) - 1].second;
    }
    return e;
}

inline recording::RoundEntry MakeRound(const std::string& p1, const std::string& p2, const std::string& difficulty,
                                       int total1, int total2) {
    return MakeRound(p1, p2, difficulty, RacesFor(total1, total2));
}

// The entry screen's form for a Round, every box typed.
inline recording::EntryForm FormOf(const recording::RoundEntry& e) {
    recording::EntryForm f;
    f.player1 = e.player1;
    f.player2 = e.player2;
    f.difficulty = e.difficulty;
    f.racePoints = e.racePoints;
    for (std::size_t i = 0; i < f.boxes.size(); ++i) f.boxes[i] = std::to_string(e.racePoints[i]);
    return f;
}

}  // namespace tt::testing_support
