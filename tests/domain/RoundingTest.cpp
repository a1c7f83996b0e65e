/*
 * Checks exact rounding of a Ratio. ToWhole rounds once with ties to even; ToWholeTwoStep rounds
 * to tenths first and then to a whole number. TenthsOf and RoundToTenth keep one decimal place,
 * and a negative denominator moves its sign to the numerator.
 */
#include <gtest/gtest.h>

#include "domain/Rounding.h"

namespace tt {
namespace {

struct RoundCase {
    Ratio value;
    std::int64_t whole;
    std::int64_t twoStep;
};

class RoundingTable : public ::testing::TestWithParam<RoundCase> {};

// Both roundings are run on the same ratio. They differ only where rounding to tenths first
// creates a half, as 53.46 becomes 53.5 and then 54, while ToWhole gives 53.
TEST_P(RoundingTable, RoundsTheExactRatio) {
    const auto& c = GetParam();
    EXPECT_EQ(ToWhole(c.value), c.whole) << c.value.num << "/" << c.value.den;
    EXPECT_EQ(ToWholeTwoStep(c.value), c.twoStep) << c.value.num << "/" << c.value.den;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RoundingTable,
    ::testing::Values(
        RoundCase{{15, 2}, 8, 8},          // 7.5: ties to even
        RoundCase{{9, 2}, 4, 4},           // 4.5
        RoundCase{{1, 2}, 0, 0},           // 0.5
        RoundCase{{5346, 100}, 53, 54},    // 53.46 -> 53.5 -> 54, but plainly 53
        RoundCase{{5345, 100}, 53, 53},    // 53.45 is a tie at the tenths: 53.4, then 53
        RoundCase{{5355, 100}, 54, 54},    // 53.55 -> 53.6 -> 54
        RoundCase{{8000, 144}, 56, 56},    // 55.55... -> 55.6 -> 56 (80 of 144 points)
        RoundCase{{6400, 144}, 44, 44},    // 44.44...
        RoundCase{{9545454, 100000}, 95, 96},  // 95.45454 -> 95.5 -> 96
        RoundCase{{-5, 2}, -2, -2},
        RoundCase{{-7, 2}, -4, -4},
        RoundCase{{0, 7}, 0, 0},
        RoundCase{{1440, 1}, 1440, 1440},
        RoundCase{{9000000005, 10}, 900000000, 900000000},  // past 32 bits: 900000000.5, a tie
        RoundCase{{9000000007, 10}, 900000001, 900000001}),
    [](const ::testing::TestParamInfo<RoundCase>& param) {
        // Test names may hold only letters, digits and underscores, so a negative numerator is
        // written with "minus".
        const auto& v = param.param.value;
        return (v.num < 0 ? "minus" + std::to_string(-v.num) : std::to_string(v.num)) + "_over_" + std::to_string(v.den);
    });

TEST(RoundToTenth, KeepsOneDecimalWithTiesToEven) {
    // TenthsOf returns the value in tenths as an integer: 300/7 = 42.857… gives 429.
    EXPECT_EQ(TenthsOf(Ratio(3 * 100, 7)), 429);     // 42.857... -> 42.9
    EXPECT_EQ(TenthsOf(Ratio(5 * 100, 11)), 455);    // 45.4545... -> 45.5
    EXPECT_EQ(TenthsOf(Ratio(1 * 100, 8)), 125);     // 12.5 exactly
    EXPECT_EQ(TenthsOf(Ratio(1245, 100)), 124);      // 12.45 tie -> 12.4
    EXPECT_EQ(TenthsOf(Ratio(1255, 100)), 126);      // 12.55 tie -> 12.6
    // RoundToTenth returns the rounded value over 10, as 455/10.
    const Ratio r = RoundToTenth(Ratio(5 * 100, 11));
    EXPECT_EQ(r.num, 455);
    EXPECT_EQ(r.den, 10);
}

TEST(Ratio, NegativeDenominatorIsNormalised) {
    // Normalised to -3/2, and ToWhole(-1.5) gives -2 by ties to even.
    const Ratio r(3, -2);
    EXPECT_EQ(r.num, -3);
    EXPECT_EQ(r.den, 2);
    EXPECT_EQ(ToWhole(r), -2);
}

}  // namespace
}  // namespace tt
