#include "domain/Decimal.h"

#include <cstdlib>

namespace tt {

namespace {

constexpr std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : text) {
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seenDigit = true;
        if (seenPoint) {
            if (scale == kMaxScale) continue;  // further digits are beyond what we keep
            ++scale;
        }
        if (units > (INT64_MAX - 9) / 10) return std::nullopt;  // far outside any stored figure
        units = units * 10 + (c - '0');
    }
    if (!seenDigit) return std::nullopt;
    return Decimal(negative ? -units : units, scale).Normalised();
}

Decimal Decimal::Normalised() const {
    Decimal d = *this;
    while (d.scale_ > 0 && d.units_ % 10 == 0) {
        d.units_ /= 10;
        --d.scale_;
    }
    return d;
}

Decimal Decimal::Midpoint(Decimal a, Decimal b) {
    const int scale = a.scale_ > b.scale_ ? a.scale_ : b.scale_;
    const std::int64_t sum = a.units_ * Pow10(scale - a.scale_) + b.units_ * Pow10(scale - b.scale_);
    if (sum % 2 == 0) return Decimal(sum / 2, scale).Normalised();
    if (scale < kMaxScale) return Decimal(sum * 5, scale + 1).Normalised();  // sum/2 = 5*sum/10
    // Keep kMaxScale places: sum/2 lies exactly halfway, so take the even neighbour.
    const std::int64_t down = (sum - (sum < 0 ? -1 : 1)) / 2;  // toward zero
    const std::int64_t other = sum < 0 ? down - 1 : down + 1;
    return Decimal(down % 2 == 0 ? down : other, scale).Normalised();
}

std::string Decimal::ToString() const {
    const Decimal d = Normalised();
    const std::int64_t magnitude = d.units_ < 0 ? -d.units_ : d.units_;
    std::string digits = std::to_string(magnitude);
    if (d.scale_ > 0) {
        if (static_cast<int>(digits.size()) <= d.scale_)
            digits.insert(0, static_cast<std::size_t>(d.scale_ + 1 - static_cast<int>(digits.size())), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.scale_), 1, '.');
    }
    return d.units_ < 0 ? "-" + digits : digits;
}

Ratio Decimal::ToRatio() const { return Ratio(units_, Pow10(scale_)); }

bool operator==(const Decimal& a, const Decimal& b) {
    const Decimal x = a.Normalised();
    const Decimal y = b.Normalised();
    return x.units_ == y.units_ && x.scale_ == y.scale_;
}

}  // namespace tt
