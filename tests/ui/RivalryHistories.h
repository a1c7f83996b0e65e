#pragma once
// Histories of Bob and Ann for the Rivalry screen's tests and pictures,
// written into a data folder of their own.

#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/rivalry/RivalryPeriod.h"

namespace tt::testing_support {

class RivalryFolder {
public:
    RivalryFolder() : data(std::filesystem::path(dir.path().toStdString())) {
        EXPECT_TRUE(data.EnsureFolders().ok());
        EXPECT_TRUE(store::EnsureSetList(data).ok());
    }
    // A Player Set's history written whole, with the file it replays to.
    void Write(const history::History& h) {
        auto replayed = history::Replay(h);
        ASSERT_TRUE(replayed.ok());
        ASSERT_TRUE(store::ReplacePlayerSet(data, h.key, *replayed->file).ok());
        ASSERT_TRUE(store::AddEntry(data, store::SetupList::Keys, h.key).ok());
        ASSERT_TRUE(history::WriteNewHistory(data, h).ok());
    }
    QTemporaryDir dir;
    store::DataFolder data;
};

// The period is kept for the run: a test that chooses another leaves all
// Rounds chosen again when it ends, however it ends.
struct AllRoundsAfterwards {
    AllRoundsAfterwards() = default;
    AllRoundsAfterwards(const AllRoundsAfterwards&) = delete;
    AllRoundsAfterwards& operator=(const AllRoundsAfterwards&) = delete;
    ~AllRoundsAfterwards() {
        ui::PeriodControls controls(nullptr);
        controls.period->setCurrentIndex(1);  // a change whatever was kept, then all Rounds
        controls.period->setCurrentIndex(0);
    }
};

// `count` Rounds of Bob and Ann at random, a minute apart; with `closeEarly`,
// each Tourney is closed early as soon as it is decided.
inline history::History RivalryRounds(int count, bool closeEarly = true) {
    std::mt19937 rng(16);
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    std::optional<store::PlayerSetFile> file;
    for (int i = 0; i < count; ++i) {
        std::array<std::pair<int, int>, kRaces> races{};
        for (auto& race : races) {
            do race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
            while (race.first == race.second);
        }
        char when[32];
        std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:00", 1 + i / 1000 % 12, 1 + i / 40 % 25, 10 + i / 60 % 12, i % 60);
        const auto round = testing_support::MakeRound("Bob", "Ann", "Easy", races);
        h.events.push_back({history::EventKind::Round, when, round, 0, {}});
        file = file ? recording::FoldRound(*file, round) : recording::FirstRoundFile(round);
        const auto fig = recording::CurrentFiguresOf(*file, h.key);
        if (closeEarly && IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(file->currentRounds))) {
            h.events.push_back({history::EventKind::Close, when, {}, 0, fig});
            file = recording::CloseEarly(*file, fig);
        }
    }
    return h;
}

// Rounds of Bob and Ann of the totals given, a day apart from 2026-05-01 20:00.
inline history::History RoundsOfTotals(const std::vector<std::pair<int, int>>& totals) {
    history::History h{"Bob&Ann(Easy)", std::nullopt, "", {}};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        char when[64];
        std::snprintf(when, sizeof when, "2026-05-%02d 20:00:00", static_cast<int>(i % 28 + 1));
        h.events.push_back({history::EventKind::Round, when, testing_support::MakeRound("Bob", "Ann", "Easy", totals[i].first, totals[i].second), 0, {}});
    }
    return h;
}

}  // namespace tt::testing_support
