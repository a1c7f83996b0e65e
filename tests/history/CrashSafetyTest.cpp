// Records, closes, undoes, corrects, deletes, reverts and redoes with the history in a child
// process and kills it (SIGKILL) just before a store step chosen for each run
// (a write, flush, rename or removal), so every run reaches the operations
// it reaches on any machine, however slow. After every kill the
// history must still read, hold every event it held before, and the file must
// be the replay of the history or of the history without its last event (an
// operation cut short, which the next start completes). After that completion
// they must agree, and the file must keep its invariants.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>

#include "history/Csv.h"
#include "support/ExportOf.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Invariants.h"
#include "support/KillAtStep.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::history {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

// A Player Set brought by an import, whose import the kills cut while it is undone and redone.
const std::string kImportedKey = "Cy&Ann(Easy)";

void ImportSome(const store::DataFolder& folder) {
    std::vector<recording::RoundEntry> rounds;
    for (int t : {60, 90, 75}) rounds.push_back(testing_support::MakeRound("Cy", "Ann", "Easy", t, 70));
    // A file without identities: its import is a change of the Player Set's own history.
    const std::string csv = testing_support::WithoutIdentities(testing_support::ExportOf(rounds, "2026-07-01 20:00:00"));
    ASSERT_TRUE(ImportCsv(folder, csv, {}, "2026-07-02 20:00:00").ok());
}

[[noreturn]] void OperateForever(const store::DataFolder& folder, unsigned seed) {
    std::mt19937 rng(seed);
    const char* player1s[] = {"Bob", "Zoë"};
    const std::string when = "2026-08-01 09:30:00";
    Keeper keeper(folder);
    for (;;) {
        const char* p1 = player1s[rng() % 2];
        const bool imported = rng() % 4 == 0;
        const std::string key = imported ? kImportedKey : PlayerSetKey(p1, "Ann", "Easy");
        auto state = ReadHistoryState(folder, key);
        if (!state) ::_exit(5);
        const auto rounds = state->replayed.rounds.size();
        const auto pick = rng() % 12;
        const UndoState& undo = state->replayed.undo;
        Status s = Status::Ok();
        if (imported) {
            // The imported Player Set's import is undone and redone, by turns.
            auto r = undo.toRevert ? keeper.Revert(key, when) : keeper.Redo(key, when);
            if (!r) s = r.error();
        } else if (pick == 10 && undo.toRevert && state->agreement == Agreement::Agree) {
            auto r = keeper.Revert(key, when);
            if (!r) s = r.error();
        } else if (pick == 11 && undo.toRedo && state->agreement == Agreement::Agree) {
            auto r = keeper.Redo(key, when);
            if (!r) s = r.error();
        } else if (pick < 5 || pick >= 10 || rounds == 0) {
            std::array<std::pair<int, int>, kRaces> races{};
            for (auto& race : races) {
                do {
                    race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
                } while (race.first == race.second);
            }
            auto r = keeper.RecordRound(testing_support::MakeRound(p1, "Ann", "Easy", races), when);
            if (!r) s = r.error();
        } else if (pick == 5) {
            const auto& f = *state->replayed.file;
            const auto fig = recording::CurrentFiguresOf(f, key);
            if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(f.currentRounds)))
                s = keeper.CloseTourneyEarly(fig, when);
        } else if (pick == 6) {
            auto r = keeper.UndoLastRound(key, when);
            if (!r) s = r.error();
        } else if (pick <= 8) {
            const int n = static_cast<int>(rng() % rounds) + 1;
            s = keeper.CorrectRound(key, n, testing_support::MakeRound(p1, "Ann", "Easy", 70 + n % 20, 60), when);
        } else {
            s = keeper.DeleteRound(key, static_cast<int>(rng() % rounds) + 1, when);
        }
        if (!s) ::_exit(3);
    }
}

// A history's bytes with its header as the first revert rewrites an older one,
// and nothing else.
std::string AsNewest(std::string bytes) {
    const std::string older = std::string(kHeaderTitle) + "\t1\t";
    if (bytes.rfind(older, 0) == 0) bytes[older.size() - 2] = '0' + kUndoVersion;
    return bytes;
}

TEST(HistoryCrashSafety, KilledOperationsLeaveFileAndHistoryBeforeOrAfter) {
    TempFolder tmp;
    store::DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(folder).ok());
    ImportSome(folder);
    std::mt19937 rng(1515);
    std::map<std::string, std::string> lastHistory;
    Keeper keeper(folder);
    int kills = 0, cutShort = 0;
    std::size_t events = 0;
    constexpr int kRuns = 200;
    // A run is killed within its first kMaxSteps steps, a few operations in.
    constexpr unsigned kMaxSteps = 80;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto end = testing_support::RunKilledAtStep(1 + rng() % kMaxSteps, [&]() -> int {
            OperateForever(folder, static_cast<unsigned>(run));
        });
        ASSERT_TRUE(end.killed) << "the child stopped by itself with " << end.exitCode;
        ++kills;

        for (const std::string& key : {std::string("Bob&Ann(Easy)"), std::string("Zoë&Ann(Easy)"), kImportedKey}) {
            SCOPED_TRACE(key);
            auto st = ReadHistoryState(folder, key);
            ASSERT_TRUE(st.ok()) << st.error().message;
            if (st->agreement == Agreement::NoHistory) continue;
            ASSERT_TRUE(st->agreement == Agreement::Agree || st->agreement == Agreement::Pending) << st->problem;
            const std::string bytes = ReadBytes(HistoryPath(folder, key));
            EXPECT_EQ(AsNewest(bytes).rfind(AsNewest(lastHistory[key]), 0), 0u) << "a kill lost history lines";
            if (st->agreement == Agreement::Pending) ++cutShort;
            ASSERT_TRUE(keeper.Reconcile(key).ok());
            auto after = ReadHistoryState(folder, key);
            ASSERT_TRUE(after.ok());
            ASSERT_EQ(after->agreement, Agreement::Agree);
            if (after->replayed.file) {
                EXPECT_THAT(testing_support::BrokenInvariants(*after->replayed.file), ::testing::IsEmpty());
            }
            lastHistory[key] = ReadBytes(HistoryPath(folder, key));
        }
        if (::testing::Test::HasFailure()) return;
    }
    std::size_t undoRedo = 0;
    for (const auto& [key, bytes] : lastHistory) {
        events += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) - 1;
        for (const char* kind : {"\nrevert\t", "\nredo\t"})
            for (auto at = bytes.find(kind); at != std::string::npos; at = bytes.find(kind, at + 1)) ++undoRedo;
    }
    ::testing::Test::RecordProperty("kills", kills);
    ::testing::Test::RecordProperty("cut_short", cutShort);
    std::printf("survived %d kills, %d of them between a history line and its file; %zu history events at the end, "
                "%zu of them reverts and redos\n",
                kills, cutShort, events, undoRedo);
    EXPECT_EQ(kills, kRuns);
    EXPECT_GT(cutShort, 0);
    EXPECT_GT(undoRedo, 5u);
}

}  // namespace
}  // namespace tt::history
