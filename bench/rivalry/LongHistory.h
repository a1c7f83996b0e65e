/*
 * Builds a long benchmark history. Each random Round becomes an event and is folded into a running
 * Player Set file. That file's current figures decide whether a Close event carrying them follows,
 * after which the file is closed early. The fixed seed makes equal counts give equal events.
 */
#pragma once
// A Player Set of 10,000 random Rounds, one a minute, with an early close
// wherever a Tourney was decided.

#include <cstdio>
#include <random>

#include "history/Replay.h"
#include "recording/Recording.h"
#include "support/RandomRound.h"

namespace tt::bench_support {

inline history::History LongRivalryHistory(int count = 10000) {
    std::mt19937 rng(16);
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    std::optional<store::PlayerSetFile> file;
    for (int i = 0; i < count; ++i) {
        const recording::RoundEntry e = RandomRound(rng);
        char when[32];
        // Minute is i % 60 and hour is 10 + i / 60 % 12; for i = 61 the day field is 2, the hour
        // 11 and the minute 01.
        std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:00", 1 + i / 1000 % 12, 1 + i / 40 % 25,
                      10 + i / 60 % 12, i % 60);
        h.events.push_back({history::EventKind::Round, when, e, 0, {}});
        // The first Round starts the file; later ones fold into it.
        file = file ? recording::FoldRound(*file, e) : recording::FirstRoundFile(e);
        const auto fig = recording::CurrentFiguresOf(*file, h.key);
        if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(file->currentRounds))) {
            h.events.push_back({history::EventKind::Close, when, {}, 0, fig});
            file = recording::CloseEarly(*file, fig);
        }
    }
    return h;
}

}  // namespace tt::bench_support
