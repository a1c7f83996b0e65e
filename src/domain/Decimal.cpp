#include "domain/Decimal.h"

#include <algorithm>
#include <utility>

namespace tt {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Two magnitudes brought to one scale and one length, so that their digit
// strings line up place by place.
struct Aligned {
    std::string a;
    std::string b;
    int scale;
};

Aligned Align(std::string a, int scaleA, std::string b, int scaleB) {
    const int scale = std::max(scaleA, scaleB);
    a.append(static_cast<std::size_t>(scale - scaleA), '0');
    b.append(static_cast<std::size_t>(scale - scaleB), '0');
    const std::size_t width = std::max(a.size(), b.size());
    a.insert(0, width - a.size(), '0');
    b.insert(0, width - b.size(), '0');
    return {std::move(a), std::move(b), scale};
}

// Sum and difference of two aligned digit strings (for the difference a >= b).
std::string AddDigits(const std::string& a, const std::string& b) {
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int d = (a[i] - '0') + (b[i] - '0') + carry;
        out[i + 1] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    out[0] = static_cast<char>('0' + carry);
    return out;
}

std::string SubtractDigits(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int d = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = d < 0 ? 1 : 0;
        if (d < 0) d += 10;
        out[i] = static_cast<char>('0' + d);
    }
    return out;
}

// Half of a digit string whose last digit is even.
std::string HalveEvenDigits(const std::string& digits) {
    std::string out(digits.size(), '0');
    int rest = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int d = rest * 10 + (digits[i] - '0');
        out[i] = static_cast<char>('0' + d / 2);
        rest = d % 2;
    }
    return out;
}

}  // namespace

Decimal::Decimal(bool negative, std::string digits, int scale)
    : negative_(negative), digits_(std::move(digits)), scale_(scale) {
    // Trailing zeros of the fraction, then leading zeros, carry no value.
    std::size_t end = digits_.size();
    while (scale_ > 0 && end > 0 && digits_[end - 1] == '0') {
        --end;
        --scale_;
    }
    digits_.resize(end);
    const std::size_t first = digits_.find_first_not_of('0');
    digits_.erase(0, first == std::string::npos ? digits_.size() : first);
    if (digits_.empty()) {
        digits_ = "0";
        scale_ = 0;
        negative_ = false;
    }
}

Decimal Decimal::FromInt(std::int64_t value) {
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return Decimal(value < 0, std::to_string(magnitude), 0);
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(whole.begin(), whole.end(), isDigit) || !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return std::nullopt;
    const std::size_t firstDigit = whole.find_first_not_of('0');
    if (firstDigit != std::string_view::npos && whole.size() - firstDigit > static_cast<std::size_t>(kMaxWholeDigits))
        return std::nullopt;  // far outside any stored figure
    std::string digits(whole);
    digits.append(fraction);
    return Decimal(negative, std::move(digits), static_cast<int>(fraction.size()));
}

Decimal Decimal::Midpoint(const Decimal& a, const Decimal& b) {
    Aligned al = Align(a.digits_, a.scale_, b.digits_, b.scale_);
    bool negative = a.negative_;
    std::string sum;
    if (a.negative_ == b.negative_) {
        sum = AddDigits(al.a, al.b);
    } else if (al.a >= al.b) {  // equal lengths: text order is numeric order
        sum = SubtractDigits(al.a, al.b);
    } else {
        sum = SubtractDigits(al.b, al.a);
        negative = b.negative_;
    }
    int scale = al.scale;
    if ((sum.back() - '0') % 2 != 0) {  // an odd last digit: halve one place further
        sum.push_back('0');
        ++scale;
    }
    return Decimal(negative, HalveEvenDigits(sum), scale);
}

std::string Decimal::ToString() const {
    std::string text = digits_;
    if (scale_ > 0) {
        if (text.size() <= static_cast<std::size_t>(scale_))
            text.insert(0, static_cast<std::size_t>(scale_) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    return negative_ ? "-" + text : text;
}

std::optional<Ratio> Decimal::ToRatio() const {
    if (digits_.size() > 18 || scale_ > 18) return std::nullopt;
    std::int64_t num = std::stoll(digits_);
    std::int64_t den = 1;
    for (int i = 0; i < scale_; ++i) den *= 10;
    return Ratio(negative_ ? -num : num, den);
}

std::int64_t Decimal::Whole() const {
    const std::size_t fractionDigits = static_cast<std::size_t>(scale_);
    const std::size_t wholeDigits = digits_.size() > fractionDigits ? digits_.size() - fractionDigits : 0;
    std::uint64_t whole = wholeDigits == 0 ? 0 : std::stoull(digits_.substr(0, wholeDigits));
    if (scale_ > 0) {
        // The fraction's first digit (a zero when the digits are fewer than the
        // scale) says below, at or above one half; a fraction is never zero and
        // has no trailing zero, so "5" alone is the only exact half.
        const bool leadingZero = digits_.size() < fractionDigits;
        const int first = leadingZero ? 0 : digits_[wholeDigits] - '0';
        const bool moreDigits = fractionDigits > 1;
        if (first > 5 || (first == 5 && moreDigits) || (first == 5 && whole % 2 == 1)) ++whole;
    }
    const auto value = static_cast<std::int64_t>(whole);
    return negative_ ? -value : value;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    const Aligned al = Align(a.digits_, a.scale_, b.digits_, b.scale_);
    const auto magnitude = al.a <=> al.b;  // equal lengths: text order is numeric order
    return a.negative_ ? 0 <=> magnitude : magnitude;
}

}  // namespace tt
