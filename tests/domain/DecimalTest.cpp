#include <gtest/gtest.h>

#include "domain/Decimal.h"

namespace tt {
namespace {

TEST(Decimal, ParsesAndWritesPlainDecimals) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (auto c : {Case{"0", "0"}, Case{"850.5", "850.5"}, Case{"62.50", "62.5"}, Case{"1440", "1440"},
                   Case{" 12 ", "12"}, Case{"7.0", "7"}, Case{"0.25", "0.25"}, Case{"-3", "-3"},
                   Case{".5", "0.5"}}) {
        auto d = Decimal::Parse(c.in);
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->ToString(), c.out) << c.in;
    }
}

TEST(Decimal, RejectsWhatIsNotANumber) {
    for (const char* bad : {"", " ", "abc", "1e3", "1.2.3", "12x", "-", ".", "+5", "1,5", "Bob"})
        EXPECT_FALSE(Decimal::Parse(bad).has_value()) << '"' << bad << '"';
}

TEST(Decimal, MidpointIsExact) {
    EXPECT_EQ(Decimal::Midpoint(Decimal::FromInt(900), Decimal::FromInt(801)).ToString(), "850.5");
    EXPECT_EQ(Decimal::Midpoint(Decimal::FromInt(900), Decimal::FromInt(800)).ToString(), "850");
    EXPECT_EQ(Decimal::Midpoint(*Decimal::Parse("850.5"), Decimal::FromInt(801)).ToString(), "825.75");
}

TEST(Decimal, RepeatedHalvingStaysBoundedAndNeverWritesAnExponent) {
    Decimal d = Decimal::FromInt(1);
    for (int i = 0; i < 60; ++i) d = Decimal::Midpoint(d, Decimal::FromInt(0));
    const std::string s = d.ToString();
    EXPECT_EQ(s.find_first_of("eE"), std::string::npos);
    EXPECT_LE(s.size(), 2u + Decimal::kMaxScale);
    ASSERT_TRUE(Decimal::Parse(s).has_value());
    EXPECT_EQ(*Decimal::Parse(s), d);
}

TEST(Decimal, WholeRoundsTiesToEven) {
    EXPECT_EQ(Decimal::Parse("62.5")->Whole(), 62);
    EXPECT_EQ(Decimal::Parse("63.5")->Whole(), 64);
    EXPECT_EQ(Decimal::Parse("850.5")->Whole(), 850);
    EXPECT_EQ(Decimal::Parse("825.75")->Whole(), 826);
}

}  // namespace
}  // namespace tt
