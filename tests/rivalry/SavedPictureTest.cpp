// A saved picture's default file name and the period its header names.

#include <gtest/gtest.h>

#include "SplitRounds.h"
#include "rivalry/SavedPicture.h"

namespace tt::rivalry {
namespace {

TEST(RivalrySavedPicture, FileNamesAreMadeSafe) {
    struct Case {
        std::string key, tab, suffix, expected;
    };
    const Case cases[] = {
        {"Bob&Ann(Easy)", "Ratings", "png", "Bob&Ann(Easy) - Ratings.png"},
        {"Bob&Ann(Easy)", "Head to head", "pdf", "Bob&Ann(Easy) - Head to head.pdf"},
        // A name may hold what a file name may not.
        {"A/B&C:D(Hard)", "Rounds", "png", "A_B&C_D(Hard) - Rounds.png"},
        {"x*?\"<>|\\\t&y(Easy)", "Cups", "png", "x________&y(Easy) - Cups.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(SavedFileName(c.key, c.tab, c.suffix), c.expected) << c.key;
    EXPECT_EQ(SafeFileName(""), "_");
    EXPECT_EQ(SafeFileName("Zoë"), "Zoë");  // beyond ASCII is kept
}

TEST(RivalrySavedPicture, PeriodOfThePlayerSet) {
    EXPECT_EQ(PeriodOf(Set("Bob", "Ann", "Easy", {})), "No Rounds yet");
    EXPECT_EQ(PeriodOf(Set("Bob", "Ann", "Easy", {10})), "1 Round, 2026-01-01");
    // Minutes 1..3 of the first day.
    EXPECT_EQ(PeriodOf(Set("Bob", "Ann", "Easy", {10, 5, 8})), "All 3 Rounds, 2026-01-01");
    // Minute 1440 is the second day.
    EXPECT_EQ(PeriodOf(Set("Bob", "Ann", "Easy", {10, 5}, 1438)), "All 2 Rounds, 2026-01-01 to 2026-01-02");
}

}  // namespace
}  // namespace tt::rivalry
