#pragma once
// Histories of Rounds "split k" for the rivalry's tests: Player1 takes races
// 1..k 9:6 and Player2 takes the rest 9:6, so Player1 has 96 + 3k points and
// Player2 144 - 3k (k = 8 is a drawn Round, 120:120).

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/Replay.h"
#include "rivalry/Rivalry.h"
#include "support/Rounds.h"

namespace tt::rivalry {

inline recording::RoundEntry Split(const std::string& p1, const std::string& p2, const std::string& difficulty, int k) {
    std::array<std::pair<int, int>, kRaces> races{};
    for (int r = 1; r <= kRaces; ++r) races[static_cast<std::size_t>(r - 1)] = r <= k ? std::pair{9, 6} : std::pair{6, 9};
    return testing_support::MakeRound(p1, p2, difficulty, races);
}

inline std::string When(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "2026-01-%02d %02d:%02d:00", 1 + i / 1440, (i / 60) % 24, i % 60);
    return text;
}

inline constexpr int kClose = -1;  // in a list of k: an early close here

// A history of Rounds "split k" (and early closes), replayed.
inline SetRounds Set(const std::string& p1, const std::string& p2, const std::string& difficulty, const std::vector<int>& ks,
              int firstMinute = 0, std::optional<store::PlayerSetFile> baseline = std::nullopt) {
    history::History h{PlayerSetKey(p1, p2, difficulty), baseline, baseline ? When(firstMinute) : "", {}};
    int minute = firstMinute;
    for (int k : ks) {
        ++minute;
        if (k == kClose)
            h.events.push_back({history::EventKind::Close, When(minute), {}, 0, {}});
        else
            h.events.push_back({history::EventKind::Round, When(minute), Split(p1, p2, difficulty, k), 0, {}});
    }
    auto replayed = history::Replay(h);
    if (!replayed) throw std::runtime_error(replayed.error().message);
    return FromHistory(h, *replayed);
}

}  // namespace tt::rivalry
