/*
 * Checks Decimal against exact expected text: parsing and writing, midpoints, ordering, conversion
 * to a ratio, and rounding to a whole number. The helper FiveToThe builds the digits of 5^k by
 * long multiplication on a string. This lets the repeated-halving case compare against an exact
 * fraction with no floating point.
 */
#include <gtest/gtest.h>

#include <string>

#include "domain/Decimal.h"

namespace tt {
namespace {

TEST(Decimal, ParsesAndWritesPlainDecimals) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The cases show that surrounding blanks are trimmed, trailing fractional zeros dropped ("7.0"
    // to "7"), and a bare leading point written with a zero ("0.5").
    for (auto c : {Case{"0", "0"}, Case{"850.5", "850.5"}, Case{"62.50", "62.5"}, Case{"1440", "1440"},
                   Case{" 12 ", "12"}, Case{"7.0", "7"}, Case{"0.25", "0.25"}, Case{"-3", "-3"},
                   Case{".5", "0.5"}}) {
        auto d = Decimal::Parse(c.in);
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->ToString(), c.out) << c.in;
    }
}

TEST(Decimal, RejectsWhatIsNotANumber) {
    // An exponent, a plus sign, a comma, a lone sign or point, a second point and blank text all
    // fail.
    for (const char* bad : {"", " ", "abc", "1e3", "1.2.3", "12x", "-", ".", "+5", "1,5", "Bob"})
        EXPECT_FALSE(Decimal::Parse(bad).has_value()) << '"' << bad << '"';
}

TEST(Decimal, MidpointIsExact) {
    // 900 + 801 = 1701, half is 850.5; 900 + 800 = 1700 gives 850, written with no ".0".
    EXPECT_EQ(Decimal::Midpoint(Decimal::FromInt(900), Decimal::FromInt(801)).ToString(), "850.5");
    EXPECT_EQ(Decimal::Midpoint(Decimal::FromInt(900), Decimal::FromInt(800)).ToString(), "850");
    // (850.5 + 801) / 2 = 1651.5 / 2 = 825.75, one more decimal place than either input.
    EXPECT_EQ(Decimal::Midpoint(*Decimal::Parse("850.5"), Decimal::FromInt(801)).ToString(), "825.75");
}

// 10^k / 2^k = 5^k: the decimal digits of 1 / 2^k, worked out by repeated
// multiplication rather than by halving.
std::string FiveToThe(int k) {
    // The digits are kept most significant first. Each pass walks them from the last, multiplying
    // by 5 and carrying.
    std::string digits = "1";
    for (int i = 0; i < k; ++i) {
        int carry = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            // For example, for k = 2, "5" becomes d = 25: digit 5 with carry 2, and the carry is
            // then inserted in front, giving "25".
            const int d = (*it - '0') * 5 + carry;
            *it = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        if (carry) digits.insert(digits.begin(), static_cast<char>('0' + carry));
    }
    return digits;
}

TEST(Decimal, RepeatedHalvingStaysExactAndNeverWritesAnExponent) {
    Decimal d = Decimal::FromInt(1);
    // Each midpoint with zero halves the value, so after 60 steps it is 1/2^60 = 5^60 / 10^60.
    for (int i = 0; i < 60; ++i) d = Decimal::Midpoint(d, Decimal::FromInt(0));
    const std::string fraction = FiveToThe(60);
    // 5^60 has 42 digits, so 18 zeros pad it to 60 places after the point.
    EXPECT_EQ(d.ToString(), "0." + std::string(60 - fraction.size(), '0') + fraction);
    // The scale counts the digits after the point, 60 here.
    EXPECT_EQ(d.Scale(), 60);
    ASSERT_TRUE(Decimal::Parse(d.ToString()).has_value());
    // Writing the value and parsing it back must give an equal Decimal.
    EXPECT_EQ(*Decimal::Parse(d.ToString()), d);
}

TEST(Decimal, KeepsEveryDecimalItReads) {
    // Up to 31 fractional digits come back exactly as read, with no rounding of the trailing
    // nines.
    for (const char* text : {"1000.0001220703125", "1120.0001220703125", "0.000000000000000000000000000001",
                             "1439.99999999999999999999999999999"}) {
        const auto d = Decimal::Parse(text);
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_EQ(d->ToString(), text);
    }
    // A whole part beyond what any count can be is not a number we keep.
    EXPECT_TRUE(Decimal::Parse("999999999999999999").has_value());
    // The limit is on the value of the whole part, not on its digit count: 18 nines pass, 10^18
    // fails, and 21 digits made mostly of leading zeros pass.
    EXPECT_FALSE(Decimal::Parse("1000000000000000000").has_value());
    EXPECT_TRUE(Decimal::Parse("000000000000000000001.5").has_value());
}

TEST(Decimal, MidpointOfMixedSignsAndLongFractions) {
    struct Case {
        const char* a;
        const char* b;
        const char* mid;
    };
    // (-3 + 1) / 2 = -1; (3 - 4) / 2 = -0.5; 2240.0001220703125 / 2 = 1120.00006103515625, one
    // more decimal place.
    for (auto c : {Case{"-3", "1", "-1"}, Case{"3", "-4", "-0.5"}, Case{"-2.5", "2.5", "0"},
                   Case{"1000.0001220703125", "1240", "1120.00006103515625"},
                   Case{"0.000000000000000000000000000001", "0", "0.0000000000000000000000000000005"}}) {
        EXPECT_EQ(Decimal::Midpoint(*Decimal::Parse(c.a), *Decimal::Parse(c.b)).ToString(), c.mid)
            << c.a << " " << c.b;
    }
}

TEST(Decimal, OrdersByValue) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // -1, 0, 1
    };
    // Equal values with different scales compare equal ("62.5", "62.50"). A difference of 10^-19
    // still orders the two values.
    for (auto c : {Case{"1440", "1440.0000000000000000001", -1}, Case{"62.5", "62.50", 0}, Case{"-1", "0", -1},
                   Case{"-1.5", "-1.25", -1}, Case{"10", "9.99999", 1}, Case{"0.1", "0.09", 1}}) {
        const auto a = *Decimal::Parse(c.a);
        const auto b = *Decimal::Parse(c.b);
        const int order = a < b ? -1 : (a == b ? 0 : 1);
        EXPECT_EQ(order, c.order) << c.a << " vs " << c.b;
    }
}

TEST(Decimal, RatioOnlyWhenItFits) {
    const auto r = Decimal::Parse("-62.25")->ToRatio();
    ASSERT_TRUE(r.has_value());
    // The denominator is 10 to the number of decimal places, and the ratio is not reduced:
    // 6225/100, not 249/4.
    EXPECT_EQ(r->num, -6225);
    EXPECT_EQ(r->den, 100);
    // Here the numerator would be near 10^19, so ToRatio gives nothing rather than a truncated
    // ratio.
    EXPECT_FALSE(Decimal::Parse("1000.0001220703125001")->ToRatio().has_value());
}

TEST(Decimal, WholeRoundsTiesToEven) {
    // Exact halves go to the even neighbour (62.5 to 62, 63.5 to 64, 0.5 to 0). Any excess over a
    // half, however small, rounds up, and negatives round the same way (-2.5 to -2, -3.5 to -4).
    EXPECT_EQ(Decimal::Parse("62.5")->Whole(), 62);
    EXPECT_EQ(Decimal::Parse("63.5")->Whole(), 64);
    EXPECT_EQ(Decimal::Parse("850.5")->Whole(), 850);
    EXPECT_EQ(Decimal::Parse("825.75")->Whole(), 826);
    EXPECT_EQ(Decimal::Parse("0.5")->Whole(), 0);
    EXPECT_EQ(Decimal::Parse("0.75")->Whole(), 1);
    EXPECT_EQ(Decimal::Parse("0.05")->Whole(), 0);
    EXPECT_EQ(Decimal::Parse("1.5000000000000000000001")->Whole(), 2);
    EXPECT_EQ(Decimal::Parse("2.4999999999999999999999")->Whole(), 2);
    EXPECT_EQ(Decimal::Parse("-2.5")->Whole(), -2);
    EXPECT_EQ(Decimal::Parse("-3.5")->Whole(), -4);
}

}  // namespace
}  // namespace tt
