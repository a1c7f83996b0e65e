// Counts in the newer windows, and in the period's name that their headers
// and the report give, have their digits grouped as the locale groups them.

#include <QLocale>
#include <gtest/gtest.h>

#include "rivalry/Period.h"
#include "ui/kit/Plural.h"

namespace tt::ui {
namespace {

// A count's digits are grouped as the locale groups them; under the C
// locale, which groups none, as English does.
TEST(PluralTest, ACountsDigitsAreGroupedAsTheLocaleGroupsThem) {
    const QLocale before;
    const struct {
        QLocale locale;
        const char* rounds;
        const char* period;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "100,000 Rounds", "The last 12,000 Rounds"},
        {QLocale(QLocale::German, QLocale::Germany), "100.000 Rounds", "The last 12.000 Rounds"},
        {QLocale::c(), "100,000 Rounds", "The last 12,000 Rounds"},  // as English, once the counts are loaded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        ASSERT_TRUE(LoadEnglishCounts());
        EXPECT_EQ(Counted(100000, kRounds), QLatin1String(c.rounds));
        EXPECT_EQ(Counted(999, kRounds), QStringLiteral("999 Rounds"));
        EXPECT_EQ(rivalry::PeriodName(*rivalry::LastRoundsPeriod(12000), {}, LocaleCount), c.period);
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace tt::ui
