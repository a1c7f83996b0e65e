// The period a Rivalry view shows: which Rounds it holds, worked out by hand
// from the dates, and the figures of a period that cuts through a Tourney.

#include <gtest/gtest.h>

#include "SplitRounds.h"
#include "rivalry/Period.h"
#include "rivalry/SavedPicture.h"

namespace tt::rivalry {
namespace {

using namespace std::chrono;

constexpr Date D(int y, unsigned m, unsigned d) { return year(y) / month(m) / day(d); }

// Bob and Ann's Rounds on the given days, Bob winning each ("split 10").
SetRounds Dated(const std::vector<std::string>& days) {
    SetRounds s = Set("Bob", "Ann", "Easy", std::vector<int>(days.size(), 10));
    for (std::size_t i = 0; i < days.size(); ++i) s.rounds[i].when = days[i] + " 20:00:00";
    return s;
}

TEST(RivalryPeriod, DaysAPeriodCovers) {
    struct Case {
        PeriodKind kind;
        Date today, from, to;
    };
    const Case cases[] = {
        {PeriodKind::ThisYear, D(2026, 12, 13), D(2026, 1, 1), D(2026, 12, 13)},
        {PeriodKind::ThisYear, D(2026, 1, 1), D(2026, 1, 1), D(2026, 1, 1)},
        {PeriodKind::Last12Months, D(2026, 12, 13), D(2025, 12, 14), D(2026, 12, 13)},
        {PeriodKind::Last12Months, D(2026, 1, 1), D(2025, 1, 2), D(2026, 1, 1)},
        // A 29 February a year before is taken as the 28th.
        {PeriodKind::Last12Months, D(2028, 2, 29), D(2027, 3, 1), D(2028, 2, 29)},
        // The year before a leap day: it starts the day after 28 February, on the 29th.
        {PeriodKind::Last12Months, D(2025, 2, 28), D(2024, 2, 29), D(2025, 2, 28)},
        {PeriodKind::Last12Months, D(2028, 3, 1), D(2027, 3, 2), D(2028, 3, 1)},
    };
    for (const Case& c : cases) {
        const auto d = DaysOf(Period{c.kind, 0, {}, {}}, c.today);
        ASSERT_TRUE(d) << DateText(c.today);
        EXPECT_EQ(DateText(d->from), DateText(c.from)) << DateText(c.today);
        EXPECT_EQ(DateText(d->to), DateText(c.to)) << DateText(c.today);
    }
    EXPECT_FALSE(DaysOf(Period{}, D(2026, 12, 13)));
    EXPECT_FALSE(DaysOf(*LastRoundsPeriod(5), D(2026, 12, 13)));
}

TEST(RivalryPeriod, RoundsEachPeriodHolds) {
    const SetRounds set = Dated({"2024-02-29", "2025-03-01", "2025-12-13", "2025-12-14", "2026-01-01", "2026-12-13",
                                 "2026-12-14"});
    struct Case {
        const char* what;
        Period period;
        Date today;
        std::vector<bool> expected;
    };
    const Date today = D(2026, 12, 13);
    const Case cases[] = {
        {"all", Period{}, today, {1, 1, 1, 1, 1, 1, 1}},
        // A Round dated after today (a clock set wrong) is in no period of dates but its own.
        {"this year", Period{PeriodKind::ThisYear, 0, {}, {}}, today, {0, 0, 0, 0, 1, 1, 0}},
        {"12 months", Period{PeriodKind::Last12Months, 0, {}, {}}, today, {0, 0, 0, 1, 1, 1, 0}},
        {"12 months to a leap year's 28 Feb", Period{PeriodKind::Last12Months, 0, {}, {}}, D(2025, 2, 28), {1, 0, 0, 0, 0, 0, 0}},
        {"12 months to 1 March", Period{PeriodKind::Last12Months, 0, {}, {}}, D(2025, 3, 1), {0, 1, 0, 0, 0, 0, 0}},
        {"last 2", *LastRoundsPeriod(2), today, {0, 0, 0, 0, 0, 1, 1}},
        {"last 1", *LastRoundsPeriod(1), today, {0, 0, 0, 0, 0, 0, 1}},
        {"more than there are", *LastRoundsPeriod(50), today, {1, 1, 1, 1, 1, 1, 1}},
        {"a range", *DatesPeriod(D(2025, 3, 1), D(2025, 12, 13)), today, {0, 1, 1, 0, 0, 0, 0}},
        {"one day", *DatesPeriod(D(2024, 2, 29), D(2024, 2, 29)), today, {1, 0, 0, 0, 0, 0, 0}},
        {"empty", *DatesPeriod(D(2027, 1, 1), D(2027, 12, 31)), today, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundsIn(set, c.period, c.today), c.expected) << c.what;
    EXPECT_TRUE(RoundsIn(Dated({}), *LastRoundsPeriod(3), today).empty());
}

TEST(RivalryPeriod, ImpossiblePeriodsAreRefused) {
    EXPECT_FALSE(DatesPeriod(D(2026, 3, 2), D(2026, 3, 1)));    // from after to
    EXPECT_FALSE(DatesPeriod(D(2023, 2, 29), D(2023, 3, 1)));   // no such day
    EXPECT_FALSE(LastRoundsPeriod(0));
    EXPECT_FALSE(LastRoundsPeriod(-3));
    EXPECT_TRUE(DatesPeriod(D(2024, 2, 29), D(2024, 2, 29)));
}

TEST(RivalryPeriod, HowTheHeaderNamesIt) {
    const Date today = D(2026, 12, 13);
    EXPECT_EQ(PeriodName(Period{}, today), "All Rounds");
    EXPECT_EQ(PeriodName(Period{PeriodKind::ThisYear, 0, {}, {}}, today), "This year (2026-01-01 to 2026-12-13)");
    EXPECT_EQ(PeriodName(Period{PeriodKind::Last12Months, 0, {}, {}}, today), "The last 12 months (2025-12-14 to 2026-12-13)");
    EXPECT_EQ(PeriodName(*LastRoundsPeriod(50), today), "The last 50 Rounds");
    EXPECT_EQ(PeriodName(*LastRoundsPeriod(1), today), "The last Round");
    EXPECT_EQ(PeriodName(*DatesPeriod(D(2026, 1, 1), D(2026, 3, 31)), today), "2026-01-01 to 2026-03-31");
}

// The header of each kind of period over the Rounds it holds: the period's
// name, how many Rounds, and their first and last days unless the name gives
// those days already.
TEST(RivalryPeriod, TheHeaderOfEachKindOfPeriod) {
    const SetRounds set = Dated({"2025-12-13", "2025-12-14", "2026-01-01", "2026-02-03"});
    const struct {
        Period period;
        Date today;
        const char* header;
    } cases[] = {
        {Period{}, D(2026, 2, 3), "All 4 Rounds, 2025-12-13 to 2026-02-03"},
        {Period{PeriodKind::ThisYear, 0, {}, {}}, D(2026, 2, 3), "This year (2026-01-01 to 2026-02-03): 2 Rounds"},
        {Period{PeriodKind::ThisYear, 0, {}, {}}, D(2026, 3, 1), "This year (2026-01-01 to 2026-03-01): 2 Rounds, 2026-01-01 to 2026-02-03"},
        {Period{PeriodKind::Last12Months, 0, {}, {}}, D(2026, 12, 13),
         "The last 12 months (2025-12-14 to 2026-12-13): 3 Rounds, 2025-12-14 to 2026-02-03"},
        {Period{PeriodKind::Last12Months, 0, {}, {}}, D(2026, 12, 14),
         "The last 12 months (2025-12-15 to 2026-12-14): 2 Rounds, 2026-01-01 to 2026-02-03"},
        {Period{PeriodKind::Last12Months, 0, {}, {}}, D(2026, 2, 3), "All 4 Rounds, 2025-12-13 to 2026-02-03"},
        {*LastRoundsPeriod(3), D(2026, 2, 3), "The last 3 Rounds: 3 Rounds, 2025-12-14 to 2026-02-03"},
        {*LastRoundsPeriod(1), D(2026, 2, 3), "The last Round: 1 Round, 2026-02-03"},
        {*LastRoundsPeriod(50), D(2026, 2, 3), "All 4 Rounds, 2025-12-13 to 2026-02-03"},
        // A range whose first and last days are the Rounds' says them once.
        {*DatesPeriod(D(2025, 12, 14), D(2026, 1, 1)), D(2026, 2, 3), "2025-12-14 to 2026-01-01: 2 Rounds"},
        {*DatesPeriod(D(2026, 1, 1), D(2026, 1, 1)), D(2026, 2, 3), "2026-01-01 to 2026-01-01: 1 Round"},
        {*DatesPeriod(D(2025, 12, 14), D(2026, 1, 31)), D(2026, 2, 3), "2025-12-14 to 2026-01-31: 2 Rounds, 2025-12-14 to 2026-01-01"},
        {*DatesPeriod(D(2026, 1, 1), D(2026, 1, 31)), D(2026, 2, 3), "2026-01-01 to 2026-01-31: 1 Round, 2026-01-01"},
        {*DatesPeriod(D(2027, 1, 1), D(2027, 1, 31)), D(2026, 2, 3), "2027-01-01 to 2027-01-31: no Rounds"},
        {*DatesPeriod(D(2025, 1, 1), D(2026, 12, 31)), D(2026, 2, 3), "All 4 Rounds, 2025-12-13 to 2026-02-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(PeriodOf(set, RoundsIn(set, c.period, c.today), c.period, c.today), c.header);
    }
}

// Ten Rounds Bob wins (Tourney 1, Bob's, 126:114 each), then three Ann wins
// (Tourney 2, in progress, 111:129 each).
TEST(RivalryPeriod, APeriodThatCutsThroughATourney) {
    std::vector<int> ks(10, 10);
    ks.insert(ks.end(), {5, 5, 5});
    const SetRounds set = Set("Bob", "Ann", "Easy", ks);

    // The last five: two of Tourney 1, which ends in them and counts whole, and Tourney 2.
    const SetRivalry last5 = Analyse(set, RoundsIn(set, *LastRoundsPeriod(5), {}));
    ASSERT_EQ(last5.rounds.size(), 5u);
    EXPECT_EQ(last5.rounds.front().number, 9);
    EXPECT_EQ(last5.wins1, 2);
    EXPECT_EQ(last5.wins2, 3);
    EXPECT_DOUBLE_EQ(last5.rounds.front().share1, 100.0);  // the shares start with the period
    EXPECT_DOUBLE_EQ(last5.rounds.back().share1, 40.0);
    ASSERT_EQ(last5.tourneys.size(), 2u);
    EXPECT_EQ(last5.tourneys[0].rounds, 10);
    EXPECT_EQ(last5.tourneys[0].wins1, 10);
    EXPECT_EQ(last5.tourneys[0].winner, Outcome::Player1);
    EXPECT_EQ(last5.tourneys[1].number, 2);
    EXPECT_FALSE(last5.tourneys[1].finished);
    EXPECT_EQ(last5.records.highest.value, 129);
    EXPECT_EQ(last5.records.highest.number, 11);
    EXPECT_EQ(last5.records.players[1].longestRounds.length, 3);
    EXPECT_EQ(last5.records.players[0].longestRounds.length, 2);
    EXPECT_EQ(last5.records.players[0].longestTourneys.length, 1);
    EXPECT_DOUBLE_EQ(last5.tracks[0].mean1, 9.0);                 // race 1: Bob 9 in every Round
    EXPECT_DOUBLE_EQ(last5.tracks[9].mean1, (2 * 9 + 3 * 6) / 5.0);  // race 10: Bob's in Tourney 1 only

    // The first nine: Tourney 1's last Round is not among them, so no Tourney counts.
    std::vector<bool> first9(13, false);
    for (int i = 0; i < 9; ++i) first9[static_cast<std::size_t>(i)] = true;
    const SetRivalry early = Analyse(set, first9);
    EXPECT_EQ(early.wins1, 9);
    EXPECT_TRUE(early.tourneys.empty());
    EXPECT_EQ(early.records.players[0].longestTourneys.length, 0);

    // No Round: nothing at all.
    const SetRivalry none = Analyse(set, std::vector<bool>(13, false));
    EXPECT_TRUE(none.rounds.empty());
    EXPECT_TRUE(none.tourneys.empty());
    EXPECT_FALSE(none.records.highest.set);
}

TEST(RivalryPeriod, HeadToHeadAndRatingsFollowThePeriod) {
    // Bob wins the first Round, Ann the second; the period holds only the second.
    const std::vector<SetRounds> sets = {Set("Bob", "Ann", "Easy", {10, 5})};
    const ChosenRounds chosen = {{false, true}};
    const HeadToHead h = HeadToHeadOf(sets, "Bob", "Ann", chosen);
    EXPECT_EQ(h.together.rounds, 1);
    EXPECT_EQ(h.together.winsA, 0);
    EXPECT_EQ(h.together.winsB, 1);
    EXPECT_DOUBLE_EQ(h.together.meanB, 129);
    // From 1500 each, Ann's win is worth K x (1 - 0.5) = 12.
    const auto ratings = Ratings(sets, chosen);
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_EQ(ratings[0].name, "Ann");
    EXPECT_DOUBLE_EQ(ratings[0].rating, 1512);
    EXPECT_DOUBLE_EQ(ratings[1].rating, 1488);
    EXPECT_EQ(ratings[1].rounds, 1);
}

}  // namespace
}  // namespace tt::rivalry
