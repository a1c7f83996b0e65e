#pragma once
// An exact decimal number as the data files store it: plain digits with an
// optional fraction ("62.5", "850.5", "0"), never an exponent, never trailing
// zeros. The Tourney averages are the only stored values that can hold a
// fraction. Each is a whole number halved some number of times, so its decimal
// form is finite, one digit longer per halving; it is kept digit for digit,
// with no limit on the number of decimals, and halving it again stays exact.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/Rounding.h"

namespace tt {

class Decimal {
public:
    // The whole part of a number may hold at most this many digits (so that it
    // always fits a signed 64-bit integer); the fraction may be of any length.
    static constexpr int kMaxWholeDigits = 18;

    Decimal() = default;
    static Decimal FromInt(std::int64_t value);

    // Accepts an optional "-", digits, and an optional "." followed by digits.
    // Blanks around the number are tolerated. Anything else, or a whole part
    // longer than kMaxWholeDigits, gives nothing.
    static std::optional<Decimal> Parse(std::string_view text);

    // (a + b) / 2, exactly.
    static Decimal Midpoint(const Decimal& a, const Decimal& b);

    std::string ToString() const;

    // num / den exactly, when both fit 64 bits (at most 18 decimals and digits
    // in all); nothing otherwise.
    std::optional<Ratio> ToRatio() const;

    // Nearest whole number, ties to even.
    std::int64_t Whole() const;
    bool IsZero() const { return digits_ == "0"; }
    // Number of digits after the decimal point.
    int Scale() const { return scale_; }

    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    Decimal(bool negative, std::string digits, int scale);

    // value = (negative_ ? -1 : 1) * digits_ / 10^scale_, with digits_ free of
    // leading zeros ("0" for zero), no trailing zero in the fraction, and zero
    // never negative. Equal numbers therefore have equal members.
    bool negative_ = false;
    std::string digits_ = "0";
    int scale_ = 0;
};

}  // namespace tt
