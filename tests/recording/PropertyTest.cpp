// A thousand random Rounds for a few Player Sets, with early closes mixed in.
// After every step each file must hold every invariant of its layout and agree
// with a tally the test keeps itself of the Rounds it typed: Rounds and Rounds
// won, the Tourney in progress, Tourneys closed and won, highs and lows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <vector>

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

// Checks one loaded file against the layout invariants plus orderings that must hold for each
// player: Round low ≤ average ≤ high, Tourney low ≤ high, and a Tourney win percent from 0 to 100.
// Both points shares are rounded, so their sum may be 99 or 101 rather than 100.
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

    // A fixed seed makes every run type the same thousand Rounds, so a failure repeats at the same
    // step number.
    std::mt19937 rng(20261213);
    const std::vector<std::string> player1s = {"Bob", "Cid", "Zoë"}, player2s = {"Ann", "Dee"};
    // What the test itself knows of a Player Set from the Rounds it typed.
    struct Tally {
        std::int64_t rounds = 0, tourneys = 0;
        std::array<std::int64_t, 2> roundWins{}, tourneyWins{}, high{}, low{};
        std::vector<std::pair<int, int>> current;  // the Tourney in progress: (Player1's, Player2's total)

        // A Round with equal totals counts as a win for neither player.
        std::array<std::int64_t, 2> CurrentWins() const {
            std::array<std::int64_t, 2> w{};
            for (auto [a, b] : current) {
                if (a > b) ++w[0];
                if (b > a) ++w[1];
            }
            return w;
        }
        std::array<std::int64_t, 2> CurrentPoints() const {
            std::array<std::int64_t, 2> pts{};
            for (auto [a, b] : current) {
                pts[0] += a;
                pts[1] += b;
            }
            return pts;
        }
        // More Rounds won decides a Tourney. On equal Rounds won, only a close at ten Rounds falls
        // back to total points, and equal points leave it unwon; for example, 5 Rounds each with
        // points of 1204 to 1198 gives Player1 the Tourney.
        void Close(bool atTen) {
            const auto w = CurrentWins();
            const auto pts = CurrentPoints();
            ++tourneys;
            if (w[0] != w[1])
                ++tourneyWins[w[0] > w[1] ? 0 : 1];
            else if (atTen && pts[0] != pts[1])
                ++tourneyWins[pts[0] > pts[1] ? 0 : 1];
        }
        void Add(int t1, int t2) {
            if (current.size() == 10) current.clear();  // the eleventh Round starts a new Tourney
            current.emplace_back(t1, t2);
            const std::array<std::int64_t, 2> t = {t1, t2};
            for (std::size_t p = 0; p < 2; ++p) {
                // The first Round seeds both extremes, and later ones only widen them.
                high[p] = rounds == 0 ? t[p] : std::max(high[p], t[p]);
                low[p] = rounds == 0 ? t[p] : std::min(low[p], t[p]);
            }
            ++rounds;
            if (t1 > t2) ++roundWins[0];
            if (t2 > t1) ++roundWins[1];
            // After the tenth Round the ten stay in current until the next Add clears them,
            // matching a file that still shows currentRounds 10.
            if (current.size() == 10) Close(true);
        }
    };
    std::map<std::string, Tally> model;
    const auto expectAgrees = [](const PlayerSetFile& f, const Tally& m) {
        EXPECT_EQ(f.roundsPlayed, m.rounds);
        EXPECT_EQ(f.tourneysPlayed, m.tourneys);
        EXPECT_EQ(f.p1TourneyWins, m.tourneyWins[0]);
        EXPECT_EQ(f.p2TourneyWins, m.tourneyWins[1]);
        EXPECT_EQ(f.currentRounds, static_cast<std::int64_t>(m.current.size()));
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(f.round[p].wins, m.roundWins[p]) << "player " << p + 1;
            EXPECT_EQ(f.round[p].high, m.high[p]) << "player " << p + 1;
            EXPECT_EQ(f.round[p].low, m.low[p]) << "player " << p + 1;
        }
        for (std::size_t k = 0; k < m.current.size(); ++k) {
            const auto [a, b] = m.current[k];
            const auto& slot = f.slots[k];
            // On equal totals the record names Player1 first, so a >= b picks Player1.
            EXPECT_EQ(slot.leaderName, a >= b ? f.player1Name : f.player2Name) << "record " << k + 1;
            EXPECT_EQ(slot.leaderPoints, std::max(a, b)) << "record " << k + 1;
            EXPECT_EQ(slot.otherPoints, std::min(a, b)) << "record " << k + 1;
        }
    };
    int closedEarly = 0, rejected = 0;

    for (int step = 0; step < 1000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::string p1 = player1s[rng() % player1s.size()];
        std::string p2 = player2s[rng() % player2s.size()];
        const bool swapRoles = rng() % 20 == 0;  // now and then someone mixes up the roles
        // Swapped names send Player2 names in as Player1 and back, which is where the rejections
        // counted below come from.
        if (swapRoles) std::swap(p1, p2);
        const std::string difficulty(kDifficulties[rng() % kDifficulties.size()]);
        std::array<std::pair<int, int>, kRaces> races{};
        for (auto& race : races) {
            // Equal race points are drawn again so that every race has a winner, though whole
            // Round totals may still tie.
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
            // Until anything is recorded, any rejection passes; after that, a rejected entry must
            // be one of the two role clashes.
            EXPECT_TRUE(model.empty() || v->nameState == NameState::Player1IsAPlayer2 ||
                        v->nameState == NameState::Player2IsAPlayer1);
            continue;
        }
        ASSERT_TRUE(RecordRound(folder, entry).ok());
        Tally& m = model[key];
        const RoundTotals totals = TotalsOf(entry);
        m.Add(totals.total1, totals.total2);
        // LoadPlayerSet gives a Result holding an optional file, and the double dereference relies
        // on the Round just recorded having made that file.
        PlayerSetFile f = **store::LoadPlayerSet(folder, key);
        ExpectInvariants(f, key);
        expectAgrees(f, m);

        const auto wins = m.CurrentWins();
        const int played = static_cast<int>(m.current.size());
        // Only a Tourney short of ten Rounds that IsDecidedEarly accepts is closed, and only on
        // half of those chances.
        if (played < 10 && IsDecidedEarly(static_cast<int>(wins[0]), static_cast<int>(wins[1]), played) &&
            rng() % 2 == 0) {
            const auto points = m.CurrentPoints();
            const EarlyCloseFigures fig{key, std::to_string(played), wins[0], wins[1], points[0], points[1]};
            ASSERT_TRUE(CloseTourneyEarly(folder, fig).ok());
            // The Tourney is scored without the points fallback, and current is emptied at once
            // because the reloaded file must then show no Rounds in progress.
            m.Close(false);
            m.current.clear();
            ++closedEarly;
            f = **store::LoadPlayerSet(folder, key);
            ExpectInvariants(f, key);
            expectAgrees(f, m);
            EXPECT_FALSE(CloseTourneyEarly(folder, fig).ok());  // never twice
        }
        // Ends the run at the first failing step so the steps after it do not add a cascade of
        // failures.
        if (::testing::Test::HasFailure()) return;
    }

    const auto keys = *store::ReadEntries(folder, store::SetupList::Keys);
    const auto names1 = *store::ReadEntries(folder, store::SetupList::Player1Names);
    const auto names2 = *store::ReadEntries(folder, store::SetupList::Player2Names);
    // Each setup list must hold no entry twice, and no Player1 name may also appear among the
    // Player2 names.
    for (const auto* list : {&keys, &names1, &names2})
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size());
    for (const auto& n : names1) EXPECT_EQ(std::count(names2.begin(), names2.end(), n), 0) << n;
    // There is one key per Player Set the model recorded. The run must also have closed a Tourney
    // early and rejected an entry at least once.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), model.size());
    EXPECT_GT(closedEarly, 0);
    EXPECT_GT(rejected, 0);
}

}  // namespace
}  // namespace tt::recording
