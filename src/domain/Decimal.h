#pragma once
// An exact decimal number as the data files store it: plain digits with an
// optional fraction ("62.5", "850.5", "0"), never an exponent, never trailing
// zeros. The Tourney averages are the only stored values that can hold a
// fraction; halving them again and again stays exact up to kMaxScale places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/Rounding.h"

namespace tt {

class Decimal {
public:
    static constexpr int kMaxScale = 12;

    constexpr Decimal() = default;
    static Decimal FromInt(std::int64_t value) { return Decimal(value, 0); }

    // Accepts an optional "-", digits, and an optional "." followed by digits.
    // Blanks around the number are tolerated. Anything else gives nothing.
    static std::optional<Decimal> Parse(std::string_view text);

    // (a + b) / 2 exactly; past kMaxScale places it rounds half to even.
    static Decimal Midpoint(Decimal a, Decimal b);

    std::string ToString() const;
    Ratio ToRatio() const;
    std::int64_t Whole() const { return ToWhole(ToRatio()); }  // ties to even
    bool IsZero() const { return units_ == 0; }

    friend bool operator==(const Decimal& a, const Decimal& b);

private:
    constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    Decimal Normalised() const;

    std::int64_t units_ = 0;  // value = units_ / 10^scale_
    int scale_ = 0;
};

}  // namespace tt
