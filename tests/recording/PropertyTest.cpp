// A thousand random Rounds for a few Player Sets, with early closes mixed in;
// after every step the files must still hold every invariant of their layout.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "recording/Recording.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "support/Invariants.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"

namespace tt::recording {
namespace {

using store::PlayerSetFile;
using testing_support::FormOf;
using testing_support::TempFolder;

void ExpectInvariants(const PlayerSetFile& f, const std::string& key) {
    SCOPED_TRACE(key);
    EXPECT_THAT(testing_support::BrokenInvariants(f), ::testing::IsEmpty());
    for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_LE(f.round[p].low, f.round[p].average);
        EXPECT_LE(f.round[p].average, f.round[p].high);
        EXPECT_LE(f.tourney[p].low, f.tourney[p].high);
        EXPECT_GE(f.tourney[p].winPct, 0);
        EXPECT_LE(f.tourney[p].winPct, 100);
    }
    EXPECT_GE(f.p1PointsShare + f.p2PointsShare, 99);
    EXPECT_LE(f.p1PointsShare + f.p2PointsShare, 101);
}

TEST(RecordingProperties, AThousandRandomRoundsKeepEveryInvariant) {
    TempFolder tmp;
    store::DataFolder folder(tmp.path());
    ASSERT_TRUE(folder.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(folder).ok());

    std::mt19937 rng(20261213);
    const std::vector<std::string> player1s = {"Bob", "Cid", "Zoë"}, player2s = {"Ann", "Dee"};
    struct Model {
        std::int64_t rounds = 0, tourneys = 0;
    };
    std::map<std::string, Model> model;
    int closedEarly = 0, rejected = 0;

    for (int step = 0; step < 1000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::string p1 = player1s[rng() % player1s.size()];
        std::string p2 = player2s[rng() % player2s.size()];
        const bool swapRoles = rng() % 20 == 0;  // now and then someone mixes up the roles
        if (swapRoles) std::swap(p1, p2);
        const std::string difficulty(kDifficulties[rng() % kDifficulties.size()]);
        std::array<std::pair<int, int>, kRaces> races{};
        for (auto& race : races) {
            do {
                race = {kPointsScale[rng() % 5], kPointsScale[rng() % 5]};
            } while (race.first == race.second);
        }
        const RoundEntry entry = testing_support::MakeRound(p1, p2, difficulty, races);
        const std::string key = PlayerSetKey(p1, p2, difficulty);

        auto v = Validate(folder, FormOf(entry));
        ASSERT_TRUE(v.ok());
        if (!v->entryValid) {
            ++rejected;
            EXPECT_TRUE(model.empty() || v->nameState == NameState::Player1IsAPlayer2 ||
                        v->nameState == NameState::Player2IsAPlayer1);
            continue;
        }
        ASSERT_TRUE(RecordRound(folder, entry).ok());
        Model& m = model[key];
        ++m.rounds;
        PlayerSetFile f = **store::LoadPlayerSet(folder, key);
        if (f.currentRounds == 10 && f.tourneysPlayed == m.tourneys + 1) ++m.tourneys;  // closed by its tenth Round
        ExpectInvariants(f, key);

        const EarlyCloseFigures fig = CurrentFiguresOf(f, key);
        if (IsDecidedEarly(static_cast<int>(fig.p1Wins), static_cast<int>(fig.p2Wins), static_cast<int>(f.currentRounds)) &&
            rng() % 2 == 0) {
            ASSERT_TRUE(CloseTourneyEarly(folder, fig).ok());
            ++m.tourneys;
            ++closedEarly;
            f = **store::LoadPlayerSet(folder, key);
            ExpectInvariants(f, key);
            EXPECT_FALSE(CloseTourneyEarly(folder, fig).ok());  // never twice
        }
        EXPECT_EQ(f.roundsPlayed, m.rounds);
        EXPECT_EQ(f.tourneysPlayed, m.tourneys);
        if (::testing::Test::HasFailure()) return;
    }

    const auto keys = *store::ReadEntries(folder, store::SetupList::Keys);
    const auto names1 = *store::ReadEntries(folder, store::SetupList::Player1Names);
    const auto names2 = *store::ReadEntries(folder, store::SetupList::Player2Names);
    for (const auto* list : {&keys, &names1, &names2})
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size());
    for (const auto& n : names1) EXPECT_EQ(std::count(names2.begin(), names2.end(), n), 0) << n;
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), model.size());
    EXPECT_GT(closedEarly, 0);
    EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace tt::recording
