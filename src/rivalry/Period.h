#pragma once
// The period the Rivalry screen and its report show: all of a Player Set's
// Rounds, this year's, the last 12 months', the last N Rounds or the Rounds
// of a range of dates. Today's date is given, never read from the clock.
//
// A Round is in a period by its own date. A Tourney that a period cuts
// through counts when its last Round (the one that finished it, or the latest
// of one in progress) is in the period; it counts whole, with the Rounds it
// had before. A Tourney closed before a history's first Round has no Round and
// counts only when the period holds every Round.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "rivalry/Rivalry.h"

namespace tt::rivalry {

using Date = std::chrono::year_month_day;

enum class PeriodKind { All, ThisYear, Last12Months, LastRounds, Dates };

struct Period {
    PeriodKind kind = PeriodKind::All;
    int rounds = 0;    // LastRounds: how many, at least 1
    Date from{}, to{};  // Dates: the first and the last day, both included
};

// The last `rounds` Rounds; nothing when fewer than one.
std::optional<Period> LastRoundsPeriod(int rounds);
// The days from..to; nothing when from is after to or either is no date.
std::optional<Period> DatesPeriod(Date from, Date to);

// The first and last day a period of dates covers, both included: this year
// is 1 January to today; the last 12 months the day after the same day a
// year before (28 February for a 29th) to today. Nothing for All and LastRounds.
struct Days {
    Date from{}, to{};
};
std::optional<Days> DaysOf(const Period& period, Date today);

// "2026-03-04".
std::string DateText(Date d);

// Which of the set's Rounds the period holds, one flag a Round.
std::vector<bool> RoundsIn(const SetRounds& set, const Period& period, Date today);

// How a count is written in a text: its digits as they stand ("100000"), or
// grouped as the screen's locale groups them ("100,000"), which the screens give.
using CountWriter = std::string (*)(long long);
std::string PlainCount(long long n);

// How a header names the period: "All Rounds", "This year (2026-01-01 to
// 2026-12-13)", "The last 12 months (2025-12-14 to 2026-12-13)", "The last 50
// Rounds", "2026-01-01 to 2026-03-31".
std::string PeriodName(const Period& period, Date today, CountWriter count = PlainCount);

}  // namespace tt::rivalry
