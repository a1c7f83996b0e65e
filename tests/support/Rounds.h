/*
 * Builds Rounds for tests from two totals. RacesFor picks sixteen race entries (player1, player2),
 * each an ordered pair of unlike values from the points scale, whose sums are the totals asked
 * for. MakeRound puts those entries into the Round's boxes, and FormOf turns a Round into an entry
 * form with every box typed. RacesFor fills its table of reachable sums once per process and then
 * walks it back from the last race.
 */
#pragma once
// Builds typed Rounds for tests: the 32 race entries of a Round that has
// exactly the totals asked for, with the two entries of every race different.

#include <array>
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
    constexpr int kSums = kMaxRoundTotal + 1;
    // choice[r][s1][s2]: 1 + the pair that race r used to reach the sums s1, s2 (0: unreachable).
    static std::vector<unsigned char> choice = [] {
        // One cell for each race count 0..kRaces and each pair of sums 0..kMaxRoundTotal; a cell
        // holds a pair index plus 1, or 0 when unreachable.
        std::vector<unsigned char> c(static_cast<std::size_t>((kRaces + 1) * kSums * kSums), 0);
        auto at = [&](int r, int a, int b) -> unsigned char& {
            return c[static_cast<std::size_t>((r * kSums + a) * kSums + b)];
        };
        // Marks the start as reachable with no races run; the walk back stops before race 0, so
        // this 1 is never read as a pair.
        at(0, 0, 0) = 1;
        for (int r = 0; r < kRaces; ++r)
            for (int a = 0; a < kSums; ++a)
                for (int b = 0; b < kSums; ++b) {
                    if (!at(r, a, b)) continue;
                    for (std::size_t i = 0; i < pairs.size(); ++i) {
                        const int na = a + pairs[i].first, nb = b + pairs[i].second;
                        // Only the first pair to reach a cell is kept, so the lowest index wins
                        // and the same totals always give the same races.
                        if (na < kSums && nb < kSums && !at(r + 1, na, nb)) at(r + 1, na, nb) = static_cast<unsigned char>(i + 1);
                    }
                }
        return c;
    }();
    auto at = [&](int r, int a, int b) { return choice[static_cast<std::size_t>((r * kSums + a) * kSums + b)]; };
    // Totals that are negative, above kMaxRoundTotal, or unreachable in sixteen races throw.
    if (total1 < 0 || total2 < 0 || total1 >= kSums || total2 >= kSums || !at(kRaces, total1, total2))
        throw std::invalid_argument("no Round has these totals");
    std::array<std::pair<int, int>, kRaces> races{};
    int a = total1, b = total2;
    // Each stored pair leads back to a reachable cell: if race 16 holds (x, y) at (t1, t2), race
    // 15 continues from (t1-x, t2-y), which ends at (0, 0).
    for (int r = kRaces; r > 0; --r) {
        const auto& p = pairs[static_cast<std::size_t>(at(r, a, b) - 1)];
        races[static_cast<std::size_t>(r - 1)] = p;
        a -= p.first;
        b -= p.second;
    }
    return races;
}

inline recording::RoundEntry MakeRound(const std::string& p1, const std::string& p2, const std::string& difficulty,
                                       const std::array<std::pair<int, int>, kRaces>& races) {
    recording::RoundEntry e{p1, p2, difficulty, {}};
    for (int race = 1; race <= kRaces; ++race) {
        // BoxOf counts boxes from 1, hence the minus one.
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)] = races[static_cast<std::size_t>(race) - 1].first;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)] = races[static_cast<std::size_t>(race) - 1].second;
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
    // Each box holds the typed text of its number, so 15 becomes "15".
    for (std::size_t i = 0; i < f.boxes.size(); ++i) f.boxes[i] = std::to_string(e.racePoints[i]);
    return f;
}

}  // namespace tt::testing_support
