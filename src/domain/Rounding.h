#pragma once
// The program's roundings. Every value they round is a ratio of integers, and
// they round on that exact ratio, so a tie such as 53.45 at the tenths is seen
// as a tie and never decided by the luck of binary floating point.

#include <cstdint>

namespace tt {

// num / den with den > 0 (a negative den is normalised on construction).
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;

    constexpr Ratio() = default;
    constexpr Ratio(std::int64_t n) : num(n), den(1) {}
    constexpr Ratio(std::int64_t n, std::int64_t d) : num(d < 0 ? -n : n), den(d < 0 ? -d : d) {}
};

// Nearest integer, ties to even: 7.5 -> 8, 4.5 -> 4, 0.5 -> 0, -2.5 -> -2.
std::int64_t ToWhole(Ratio r);

// Rounded to tenths (ties to even), then ToWhole: 53.46 -> 53.5 -> 54.
std::int64_t ToWholeTwoStep(Ratio r);

// Rounded to one decimal place, ties to even; the result is k / 10.
Ratio RoundToTenth(Ratio r);

// Whole tenths of RoundToTenth(r): 45.4545... -> 455.
std::int64_t TenthsOf(Ratio r);

}  // namespace tt
