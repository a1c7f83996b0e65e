/*
 * Rounds exact integer ratios to whole numbers and to tenths, with ties going to the even
 * neighbour.
 */
#include "domain/Rounding.h"

namespace tt {

namespace {

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division truncates toward zero, so an inexact negative quotient steps down once: -5 / 2
    // gives -2, then -3.
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

}  // namespace

std::int64_t ToWhole(Ratio r) {
    const std::int64_t q = FloorDiv(r.num, r.den);
    const std::int64_t rem = r.num - q * r.den;  // 0 <= rem < den
    const std::int64_t twice = 2 * rem;
    if (twice < r.den) return q;
    if (twice > r.den) return q + 1;
    // On an exact half the even neighbour wins: 7 / 2 has q 3 and twice equal to den, so the
    // result is 4.
    return (q % 2 == 0) ? q : q + 1;
}

std::int64_t TenthsOf(Ratio r) { return ToWhole(Ratio(r.num * 10, r.den)); }

Ratio RoundToTenth(Ratio r) { return Ratio(TenthsOf(r), 10); }

std::int64_t ToWholeTwoStep(Ratio r) { return ToWhole(RoundToTenth(r)); }

}  // namespace tt
