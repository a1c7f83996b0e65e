// Random sessions of recordings, early closes, undos, corrections, deletions
// and renames of Player 1 on two Player Sets, one of them with Rounds from before its
// history, with File > Undo and File > Redo over both among them: at the end
// each player-set file must be byte for byte the file the remaining Rounds and
// closes leave when typed again from scratch. The test keeps its own list of
// what remains, and its own undo and redo stacks (what a Player Set held
// before and after each change); it never asks the history. Now and then the
// program starts again between two steps. After every step, the export
// written after every change (reading each history on from the step before)
// is the export read afresh.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>

#include "history/Keeper.h"
#include "history/Typed.h"
#include "support/Rounds.h"
#include "support/SameExport.h"

namespace tt::history {
namespace {

using testing_support::Typed;

struct Model {
    std::string p1, p2, key;
    std::vector<Typed> before;  // typed before the history began
    std::vector<Typed> kept;    // what the history's operations leave
    std::vector<std::size_t> RoundsAt() const {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (!kept[i].close) at.push_back(i);
        return at;
    }
};

recording::RoundEntry RandomRound(std::mt19937& rng, const Model& m) { return testing_support::RandomRound(rng, m.p1, m.p2); }

// A change as the test's own undo stack keeps it.
struct Step {
    std::size_t model = 0;
    std::vector<Typed> before, after;
    std::string p1Before, p1After;  // Player 1's name
};

void Name(Model& m, const std::string& p1) {
    m.p1 = p1;
    m.key = PlayerSetKey(m.p1, m.p2, "Medium");
}

TEST(SessionProperty, EveryPlayerSetFileEqualsItsRemainingRoundsTypedFromScratch) {
    int undos = 0, corrections = 0, deletions = 0, closes = 0, reverts = 0, redos = 0, restarts = 0, renames = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testing_support::TempFolder tmpSession;
        store::DataFolder f(tmpSession.path());
        ASSERT_TRUE(f.EnsureFolders().ok() && store::EnsureSetList(f).ok());
        // The program's keeper; now and then the program is started again
        // and a new one knows nothing of what the last did.
        std::optional<Keeper> running;
        running.emplace(f);
        std::mt19937 rng(seed);
        std::vector<Model> models = {{"Bob", "Ann", "", {}, {}}, {"Zoë", "Dee", "", {}, {}}};
        for (auto& m : models) m.key = PlayerSetKey(m.p1, m.p2, "Medium");
        // The first Player Set has Rounds from before its history.
        for (int i = 0, n = static_cast<int>(rng() % 14); i < n; ++i) {
            models[0].before.push_back({false, RandomRound(rng, models[0])});
            ASSERT_TRUE(recording::RecordRound(f, models[0].before.back().round).ok());
        }
        std::vector<Step> toUndo, toRedo;
        history::ExportMemory written;  // the shared folder's file, written after every step
        for (int step = 0; step < 90; ++step) {
            ASSERT_TRUE(testing_support::SameAsReadAfresh(f, written)) << "before step " << step;
            const std::size_t which = rng() % 2;
            Model& m = models[which];
            char when[32];
            std::snprintf(when, sizeof when, "2026-07-01 10:%02d:%02d", step / 60, step % 60);
            const auto rounds = m.RoundsAt();
            const auto pick = rng() % 27;
            if (pick == 24 || pick == 25) {
                running.emplace(f);
                ++restarts;
                continue;
            }
            Keeper& keeper = *running;
            if (pick >= 20 && pick < 24) {
                // File > Undo or File > Redo, as the menu offers them.
                const bool redo = pick >= 22;
                std::vector<Step>& from = redo ? toRedo : toUndo;
                const auto offers = FindUndoOffers(f);
                const auto& offer = redo ? offers.redo : offers.undo;
                ASSERT_EQ(offer.has_value(), !from.empty()) << (redo ? "redo" : "undo") << " at step " << step;
                if (!offer) continue;
                Step s = std::move(from.back());
                from.pop_back();
                Model& changed = models[s.model];
                ASSERT_EQ(offer->key, changed.key) << "step " << step;
                auto done = keeper.TakeOffer(*offer, when, redo);
                ASSERT_TRUE(done.ok()) << done.error().message;
                changed.kept = redo ? s.after : s.before;
                Name(changed, redo ? s.p1After : s.p1Before);
                (redo ? toUndo : toRedo).push_back(std::move(s));
                ++(redo ? redos : reverts);
                continue;
            }
            Step change{which, m.kept, {}, m.p1, m.p1};
            if (pick == 26) {
                // Bob and Rob, Zoë and Joë, by turns.
                const std::string to = m.p1 == "Bob" ? "Rob" : m.p1 == "Rob" ? "Bob" : m.p1 == "Zoë" ? "Joë" : "Zoë";
                auto plan = PlanRename(f, 1, m.p1, to);
                ASSERT_TRUE(plan.ok()) << plan.error().message;
                auto done = keeper.RenamePlayer(*plan, when);
                ASSERT_TRUE(done.ok()) << done.error().message;
                Name(m, to);
                change.p1After = to;
                ++renames;
            } else if (pick < 11 || rounds.empty()) {
                const auto round = RandomRound(rng, m);
                ASSERT_TRUE(keeper.RecordRound(round, when).ok());
                m.kept.push_back({false, round});
            } else if (pick < 13) {
                auto file = store::LoadPlayerSet(f, m.key);
                ASSERT_TRUE(file.ok() && file->has_value());
                const auto fig = recording::CurrentFiguresOf(**file, m.key);
                const bool decided = IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins),
                                                    static_cast<int>((*file)->currentRounds));
                if (!decided) continue;  // the Current page offers the close only then
                const Status s = keeper.CloseTourneyEarly(fig, when);
                ASSERT_TRUE(s.ok()) << s.message();
                m.kept.push_back({true, {}});
                ++closes;
            } else if (pick < 15) {
                ASSERT_TRUE(keeper.UndoLastRound(m.key, when).ok());
                m.kept.erase(m.kept.begin() + static_cast<std::ptrdiff_t>(rounds.back()), m.kept.end());
                ++undos;
            } else if (pick < 18) {
                const std::size_t n = rng() % rounds.size();
                const auto round = RandomRound(rng, m);
                ASSERT_TRUE(keeper.CorrectRound(m.key, static_cast<int>(n + 1), round, when).ok());
                m.kept[rounds[n]].round = round;
                ++corrections;
            } else {
                const std::size_t n = rng() % rounds.size();
                ASSERT_TRUE(keeper.DeleteRound(m.key, static_cast<int>(n + 1), when).ok());
                m.kept.erase(m.kept.begin() + static_cast<std::ptrdiff_t>(rounds[n]));
                ++deletions;
            }
            change.after = m.kept;
            toUndo.push_back(std::move(change));
            toRedo.clear();
        }
        for (const auto& m : models) {
            SCOPED_TRACE(m.key);
            std::vector<Typed> all = m.before;
            all.insert(all.end(), m.kept.begin(), m.kept.end());
            for (Typed& t : all) t.round.player1 = m.p1;  // as if typed with the name it has now
            const auto path = f.PlayerSetPath(m.key);
            const std::string actual = store::FileExists(path) ? testing_support::ReadBytes(path) : "";
            EXPECT_EQ(actual, testing_support::TypedFileBytes(m.key, all));
        }
        if (::testing::Test::HasFailure()) return;
    }
    // The sessions must have exercised every operation.
    EXPECT_GT(undos, 5);
    EXPECT_GT(corrections, 5);
    EXPECT_GT(deletions, 5);
    EXPECT_GT(closes, 2);
    EXPECT_GT(reverts, 10);
    EXPECT_GT(redos, 5);
    EXPECT_GT(restarts, 5);
    EXPECT_GT(renames, 5);
}

}  // namespace
}  // namespace tt::history
