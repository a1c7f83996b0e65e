// The figures the Rivalry screen keeps: worked out as each part alone gives
// them, asked for again by the Rounds a period chooses, and only the latest
// choices kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "SplitRounds.h"
#include "rivalry/FigureStore.h"

namespace tt::rivalry {
namespace {

// Bob and Ann at two difficulties (Ann first at Hard), and Cy and Di.
Sets ThreeSets() {
    return {Set("Bob", "Ann", "Easy", {10, 12, 3, 8, 14}), Set("Ann", "Bob", "Hard", {2, 9, 11}, 100),
            Set("Cy", "Di", "Easy", {5, 10}, 200)};
}

ChosenRounds Every(const Sets& sets) {
    ChosenRounds c;
    for (const SetRounds& s : sets) c.emplace_back(s.rounds.size(), true);
    return c;
}

// Each set's last `n` Rounds.
ChosenRounds Last(const Sets& sets, std::size_t n) {
    ChosenRounds c;
    for (const SetRounds& s : sets) {
        c.emplace_back(s.rounds.size(), false);
        for (std::size_t i = s.rounds.size() > n ? s.rounds.size() - n : 0; i < s.rounds.size(); ++i) c.back()[i] = true;
    }
    return c;
}

TEST(FigureStoreTest, WorksOutWhatEachPartGivesAlone) {
    const Sets sets = ThreeSets();
    struct Case {
        const char* name;
        std::size_t set;
        ChosenRounds chosen;
        std::vector<std::size_t> analysed;  // the sets whose figures are worked out
    } cases[] = {
        {"Bob and Ann, all Rounds", 0, Every(sets), {0, 1}},
        {"Ann and Bob at Hard, the last two", 1, Last(sets, 2), {0, 1}},
        {"Cy and Di, the last Round", 2, Last(sets, 1), {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigureStore store;
        const Figures found = WorkOut(sets, store.Ask(sets, c.set, c.chosen));
        ASSERT_TRUE(found.Complete());
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const bool wanted = std::find(c.analysed.begin(), c.analysed.end(), i) != c.analysed.end();
            ASSERT_EQ(found.analysed[i] != nullptr, wanted) << "set " << i;
            if (!wanted) continue;
            const SetRivalry alone = Analyse(sets[i], c.chosen[i]);
            EXPECT_EQ(found.analysed[i]->rounds.size(), alone.rounds.size());
            EXPECT_EQ(found.analysed[i]->tourneys.size(), alone.tourneys.size());
            EXPECT_EQ(found.analysed[i]->wins1, alone.wins1);
            EXPECT_EQ(found.analysed[i]->wins2, alone.wins2);
            EXPECT_EQ(found.analysed[i]->draws, alone.draws);
        }
        const HeadToHead pair = HeadToHeadOf(sets, sets[c.set].player1, sets[c.set].player2, c.chosen);
        EXPECT_EQ(found.headToHead->nameA, pair.nameA);
        EXPECT_EQ(found.headToHead->byDifficulty.size(), pair.byDifficulty.size());
        EXPECT_EQ(found.headToHead->together.rounds, pair.together.rounds);
        EXPECT_EQ(found.headToHead->together.winsA, pair.together.winsA);
        EXPECT_EQ(found.headToHead->together.winsB, pair.together.winsB);
        EXPECT_DOUBLE_EQ(found.headToHead->together.meanA, pair.together.meanA);
        const std::vector<PersonRating> ratings = Ratings(sets, c.chosen);
        ASSERT_EQ(found.ratings->size(), ratings.size());
        for (std::size_t i = 0; i < ratings.size(); ++i) {
            EXPECT_EQ((*found.ratings)[i].name, ratings[i].name);
            EXPECT_DOUBLE_EQ((*found.ratings)[i].rating, ratings[i].rating);
        }
    }
}

TEST(FigureStoreTest, GivesWhatItKeptForTheSameRoundsChosen) {
    const Sets sets = ThreeSets();
    FigureStore store;
    EXPECT_FALSE(store.Ask(sets, 0, Every(sets)).Complete());
    const Figures all = WorkOut(sets, store.Ask(sets, 0, Every(sets)));
    store.Keep(all);

    // Chosen again, as another period that holds every Round would choose them.
    const Figures again = store.Ask(sets, 0, Last(sets, 100));
    ASSERT_TRUE(again.Complete());
    EXPECT_EQ(again.analysed[0], all.analysed[0]);
    EXPECT_EQ(again.ratings, all.ratings);
    EXPECT_EQ(again.headToHead, all.headToHead);

    // Another Player Set of the same two people in the same period: its
    // partner's figures and the ratings are kept, its own and its head to
    // head (named the other way round) are not.
    const Figures other = store.Ask(sets, 1, Every(sets));
    EXPECT_EQ(other.analysed[0], all.analysed[0]);
    EXPECT_EQ(other.analysed[1], all.analysed[1]);
    EXPECT_EQ(other.ratings, all.ratings);
    EXPECT_EQ(other.headToHead, nullptr);

    // Fewer Rounds: nothing of it was worked out.
    const Figures fewer = store.Ask(sets, 0, Last(sets, 2));
    EXPECT_EQ(fewer.analysed[0], nullptr);
    EXPECT_EQ(fewer.ratings, nullptr);
    EXPECT_EQ(fewer.headToHead, nullptr);
}

TEST(FigureStoreTest, KeepsTheLatestChoicesOnly) {
    const Sets sets = ThreeSets();
    FigureStore store(2);
    const ChosenRounds a = Last(sets, 1), b = Last(sets, 2), c = Every(sets), d = Last(sets, 0);
    for (const ChosenRounds* chosen : {&a, &b, &c}) store.Keep(WorkOut(sets, store.Ask(sets, 2, *chosen)));
    EXPECT_FALSE(store.Ask(sets, 2, a).Complete());  // the oldest, let go
    EXPECT_TRUE(store.Ask(sets, 2, c).Complete());
    EXPECT_TRUE(store.Ask(sets, 2, b).Complete());  // asked for last: the latest now
    store.Keep(WorkOut(sets, store.Ask(sets, 2, d)));
    EXPECT_TRUE(store.Ask(sets, 2, b).Complete());
    EXPECT_TRUE(store.Ask(sets, 2, d).Complete());
    EXPECT_FALSE(store.Ask(sets, 2, c).Complete());
}

TEST(FigureStoreTest, StoppedWorkIsLeftUndoneAndNotKept) {
    const Sets sets = ThreeSets();
    FigureStore store;
    const std::atomic<bool> stop{true};
    const Figures found = WorkOut(sets, store.Ask(sets, 0, Every(sets)), &stop);
    EXPECT_FALSE(found.Complete());
    store.Keep(found);
    const Figures again = store.Ask(sets, 0, Every(sets));
    EXPECT_EQ(again.analysed[0], nullptr);
    EXPECT_EQ(again.ratings, nullptr);
}

}  // namespace
}  // namespace tt::rivalry
