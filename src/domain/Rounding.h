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
// (Worked out without a jump: the halves a fold rounds come at random, and
// a jump mispredicted cost more than the rounding.)
constexpr std::int64_t ToWhole(Ratio r) {
    // Floor division for the positive divisor (in 32 bits where both fit,
    // several times quicker), then the remainder decides: up past a half, and
    // on a half to the even neighbour.
    constexpr std::int64_t kNarrow = 0xFFFFFFFF;
    const std::int64_t q = r.num >= 0 && r.num <= kNarrow && r.den <= kNarrow
                               ? static_cast<std::int64_t>(static_cast<std::uint32_t>(r.num) / static_cast<std::uint32_t>(r.den))
                               : r.num / r.den - ((r.num % r.den != 0) & (r.num < 0));
    const std::int64_t twice = 2 * (r.num - q * r.den);  // 0 <= remainder < den
    return q + ((twice > r.den) | ((twice == r.den) & ((q & 1) != 0)));
}

// Whole tenths of RoundToTenth(r): 45.4545... -> 455.
constexpr std::int64_t TenthsOf(Ratio r) { return ToWhole(Ratio(r.num * 10, r.den)); }

// Rounded to one decimal place, ties to even; the result is k / 10.
constexpr Ratio RoundToTenth(Ratio r) { return Ratio(TenthsOf(r), 10); }

// Rounded to tenths (ties to even), then ToWhole: 53.46 -> 53.5 -> 54.
// Inline, so that a fold's many halvings (a divisor known where it is called)
// cost no division; a half is a whole number of tenths, so it is rounded once.
constexpr std::int64_t ToWholeTwoStep(Ratio r) { return r.den == 2 ? ToWhole(r) : ToWhole(RoundToTenth(r)); }

}  // namespace tt
