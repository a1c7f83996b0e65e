/*
 * Checks ComposeLine and PrintInteger: integers are written with a blank on each side, a negative
 * one's sign taking the leading blank's place, and texts are joined exactly as given.
 */
#include <gtest/gtest.h>

#include "domain/PrintRule.h"

namespace tt {
namespace {

TEST(PrintRule, IntegersCarryABlankOnEachSideTextsPrintAsTheyStand) {
    EXPECT_EQ(ComposeLine({std::string("Ann"), std::string(" has won"), std::int64_t{3}, std::string("games, and has"),
                           std::int64_t{390}, std::string("points.")}),
              "Ann has won 3 games, and has 390 points.");
    // The text's own trailing blank plus the integer's leading blank give two blanks before 52.
    EXPECT_EQ(ComposeLine({std::string("You have achieved "), std::int64_t{52}, std::string("% of total points.")}),
              "You have achieved  52 % of total points.");
    EXPECT_EQ(PrintInteger(-4), "-4 ");
    EXPECT_EQ(PrintInteger(0), " 0 ");
    EXPECT_EQ(ComposeLine({}), "");
}

}  // namespace
}  // namespace tt
