// Each player's last ten results and the run they are on, worked out by hand.

#include <gtest/gtest.h>

#include "SplitRounds.h"
#include "rivalry/Form.h"

namespace tt::rivalry {
namespace {

constexpr Result W = Result::Won, D = Result::Drawn, L = Result::Lost;

TEST(RivalryForm, LastTenResultsAndTheCurrentRun) {
    struct Case {
        const char* name;
        std::vector<int> ks;  // Bob wins at k > 8, Ann at k < 8, 8 is drawn
        std::vector<Result> bob;
        Result bobCurrent;
        int run;
    };
    const Case cases[] = {
        {"none", {}, {}, D, 0},
        {"one", {10}, {W}, W, 1},
        {"drawnLast", {10, 0, 8, 8}, {W, L, D, D}, D, 2},
        // Twelve Rounds: the first two (Ann's) fall out of the ten; Bob is on four wins.
        {"twelve", {0, 0, 10, 10, 0, 8, 0, 0, 10, 10, 10, 10}, {W, W, L, D, L, L, W, W, W, W}, W, 4},
    };
    for (const Case& c : cases) {
        const SetRivalry r = Analyse(Set("Bob", "Ann", "Easy", c.ks));
        const Form bob = FormOf(r, 0);
        EXPECT_EQ(bob.last, c.bob) << c.name;
        EXPECT_EQ(bob.run, c.run) << c.name;
        if (c.run > 0) {
            EXPECT_EQ(bob.current, c.bobCurrent) << c.name;
        }
        // Ann's form is Bob's turned round.
        const Form ann = FormOf(r, 1);
        ASSERT_EQ(ann.last.size(), c.bob.size()) << c.name;
        for (std::size_t i = 0; i < c.bob.size(); ++i) EXPECT_EQ(ann.last[i], c.bob[i] == W ? L : c.bob[i] == L ? W : D) << c.name << i;
        EXPECT_EQ(ann.run, c.run) << c.name;
    }
}

}  // namespace
}  // namespace tt::rivalry
