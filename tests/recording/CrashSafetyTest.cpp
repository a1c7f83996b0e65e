// Records Rounds in a child process and kills it (SIGKILL) just before a store
// step chosen for each run (a write, flush, rename or removal), the same on
// any machine.
// After every kill each data file must be whole: an old or a new version, never
// a torn one, and every player-set file must still keep its invariants; no
// listed key is without its file, and after the next start every file is
// listed with its names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>

#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/Invariants.h"
#include "support/KillAtStep.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::recording {
namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

[[noreturn]] void RecordForever(const store::DataFolder& folder, unsigned seed) {
    std::mt19937 rng(seed);
    const char* player1s[] = {"Bob", "Zoë"};
    const char* player2s[] = {"Ann", "Dee"};
    for (;;) {
        std::array<std::pair<int, int>, kRaces> races{};
        for (auto& race : races) {
            do {
                race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
            } while (race.first == race.second);
        }
        const auto entry = testing_support::MakeRound(player1s[rng() % 2], player2s[rng() % 2],
                                                      std::string(kDifficulties[rng() % 3]), races);
        if (!RecordRound(folder, entry).ok()) ::_exit(3);
        const std::string key = PlayerSetKey(entry.player1, entry.player2, entry.difficulty);
        auto file = store::LoadPlayerSet(folder, key);
        if (!file || !file->has_value()) ::_exit(4);
        const auto& f = **file;
        const EarlyCloseFigures fig = CurrentFiguresOf(f, key);
        if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(f.currentRounds)))
            (void)CloseTourneyEarly(folder, fig);
    }
}

// A list is whole when its bytes end in the two "0" lines.
void ExpectWholeList(const store::DataFolder& folder, std::string_view name) {
    const auto path = folder.SetupFile(name);
    if (!store::FileExists(path)) return;
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 6u) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "0\r\n0\r\n") << name;
    auto entries = store::ReadEntries(folder, name == "List" ? store::SetupList::Keys
                                              : name == "Lista" ? store::SetupList::Player1Names
                                                                : store::SetupList::Player2Names);
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(std::set<std::string>(entries->begin(), entries->end()).size(), entries->size()) << name;
}

TEST(CrashSafety, KilledRecordingsLeaveEveryFileWhole) {
    TempFolder tmp;
    store::DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(folder).ok());
    std::mt19937 rng(4242);
    std::map<std::string, std::int64_t> lastRounds;
    int kills = 0;
    int healedAtStart = 0;
    constexpr int kRuns = 300;
    // A run is killed within its first kMaxSteps steps, a few Rounds in.
    constexpr unsigned kMaxSteps = 60;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Only our SIGKILL counts: a child that crashed on its own (SIGSEGV,
        // SIGABRT) before the kill came is a fault.
        const auto end = testing_support::RunKilledAtStep(1 + rng() % kMaxSteps, [&]() -> int {
            RecordForever(folder, static_cast<unsigned>(run));
        });
        ASSERT_TRUE(end.killed) << "the recording stopped by itself with " << end.exitCode;
        ++kills;

        for (auto name : {"List", "Lista", "Listb"}) ExpectWholeList(folder, name);
        if (store::FileExists(folder.SetupFile("Listc"))) {
            EXPECT_EQ(store::ReadLines(folder.SetupFile("Listc"))->size(), 3u);
        }
        // A kill between the player-set file and the lists leaves a Player Set
        // unlisted; the next start lists it. No listed key is ever without its file.
        const auto before = *store::ReadEntries(folder, store::SetupList::Keys);
        for (const auto& key : before)
            EXPECT_TRUE(store::FileExists(folder.PlayerSetPath(key))) << key << " is listed without a file";
        auto healed = store::ListUnlistedPlayerSets(folder);
        ASSERT_TRUE(healed.ok()) << healed.error().message;
        healedAtStart += static_cast<int>(healed->size());
        const auto keys = *store::ReadEntries(folder, store::SetupList::Keys);
        const auto names1 = *store::ReadEntries(folder, store::SetupList::Player1Names);
        const auto names2 = *store::ReadEntries(folder, store::SetupList::Player2Names);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Players())) {
            const std::string key = entry.path().filename().string();
            if (key == "Temp") continue;  // a temporary left by the kill is harmless
            EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key << " is not listed";
            auto file = store::LoadPlayerSet(folder, key);
            ASSERT_TRUE(file.ok()) << file.error().message;
            const auto& f = **file;
            EXPECT_THAT(testing_support::BrokenInvariants(f), ::testing::IsEmpty()) << key;
            EXPECT_NE(std::find(names1.begin(), names1.end(), f.player1Name), names1.end()) << key;
            EXPECT_NE(std::find(names2.begin(), names2.end(), f.player2Name), names2.end()) << key;
            EXPECT_GE(f.roundsPlayed, lastRounds[key]) << "a kill lost recorded Rounds of " << key;
            lastRounds[key] = f.roundsPlayed;
        }
        for (const auto& [key, n] : lastRounds)
            EXPECT_TRUE(store::FileExists(folder.PlayerSetPath(key))) << "the file of " << key << " is gone";
        if (::testing::Test::HasFailure()) return;
    }
    std::int64_t rounds = 0;
    for (const auto& [key, n] : lastRounds) rounds += n;
    ::testing::Test::RecordProperty("kills", kills);
    ::testing::Test::RecordProperty("rounds", static_cast<int>(rounds));
    ::testing::Test::RecordProperty("listed at start", healedAtStart);
    std::printf("survived %d kills; %lld Rounds recorded in all; %d Player Sets listed at the next start\n", kills,
                static_cast<long long>(rounds), healedAtStart);
    EXPECT_EQ(kills, kRuns);
    EXPECT_GT(rounds, 0);
}

}  // namespace
}  // namespace tt::recording
