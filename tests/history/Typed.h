#pragma once
// The independent side of the history tests: a session's Rounds and early
// closes typed again, from scratch, into a fresh program folder through the
// ordinary recording, as a person would have typed them had there been no
// mistake to undo or correct.

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::testing_support {

// One thing typed: a Round, or an early close of the Tourney in progress.
struct Typed {
    bool close = false;
    recording::RoundEntry round;
};

// A random Round of the two players (Medium), every race with two different
// entries; a third of them favour Player 1, so that decided Tourneys are likely.
inline recording::RoundEntry RandomRound(std::mt19937& rng, const std::string& p1, const std::string& p2) {
    std::array<std::pair<int, int>, kRaces> races{};
    const int bias = static_cast<int>(rng() % 3);
    for (auto& race : races) {
        do {
            race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
            if (bias == 1 && race.first < race.second && rng() % 2) std::swap(race.first, race.second);
        } while (race.first == race.second);
    }
    return MakeRound(p1, p2, "Medium", races);
}

// Types the steps of one Player Set. An early close is made on the figures the
// Current page would show; when a correction left the Tourney undecided the
// page offers no close, so it is made with those figures directly. A close
// where no Tourney is open (none of its Rounds, or all ten) is left out.
inline void TypeInto(const store::DataFolder& folder, const std::string& key, const std::vector<Typed>& steps) {
    for (const auto& s : steps) {
        if (!s.close) {
            if (!recording::RecordRound(folder, s.round).ok()) throw std::runtime_error("typing a Round failed");
            continue;
        }
        auto file = store::LoadPlayerSet(folder, key);
        if (!file.ok() || !file->has_value()) continue;
        const auto& f = **file;
        if (f.currentRounds < 1 || f.currentRounds > 9) continue;
        const auto fig = recording::CurrentFiguresOf(f, key);
        if (fig.p1Wins != fig.p2Wins) {
            if (!recording::CloseTourneyEarly(folder, fig).ok()) throw std::runtime_error("closing failed");
        } else if (!store::ReplacePlayerSet(folder, key, recording::CloseEarly(f, fig)).ok()) {
            throw std::runtime_error("closing failed");
        }
    }
}

// The bytes of the player-set file those steps leave in a fresh folder ("" for none).
inline std::string TypedFileBytes(const std::string& key, const std::vector<Typed>& steps) {
    TempFolder tmp;
    store::DataFolder folder(tmp.path());
    if (!folder.EnsureFolders().ok() || !store::EnsureSetList(folder).ok()) throw std::runtime_error("no folder");
    TypeInto(folder, key, steps);
    const auto path = folder.PlayerSetPath(key);
    return store::FileExists(path) ? ReadBytes(path) : std::string();
}

}  // namespace tt::testing_support
