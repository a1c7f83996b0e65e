/*
 * Builds periods, turns the date-based kinds into inclusive day ranges, and flags which of a set's
 * Rounds a period holds. It also names each period for headers. In RoundsIn, All and LastRounds
 * pick Rounds by position, while the other kinds go through DaysOf and compare each Round's date
 * text.
 */
#include "rivalry/Period.h"

#include <cstdio>

namespace tt::rivalry {

using namespace std::chrono;

std::optional<Period> LastRoundsPeriod(int rounds) {
    if (rounds < 1) return std::nullopt;
    return Period{PeriodKind::LastRounds, rounds, {}, {}};
}

std::optional<Period> DatesPeriod(Date from, Date to) {
    // ok() rejects dates that do not exist, such as 30 February.
    if (!from.ok() || !to.ok() || sys_days(from) > sys_days(to)) return std::nullopt;
    return Period{PeriodKind::Dates, 0, from, to};
}

std::optional<Days> DaysOf(const Period& period, Date today) {
    switch (period.kind) {
        case PeriodKind::ThisYear: return Days{today.year() / January / 1, today};
        case PeriodKind::Last12Months: {
            Date before = today - years{1};
            // From 2024-02-29, a year back is 2023-02-29, which does not exist. It becomes
            // 2023-02-28, so the range starts on 2023-03-01.
            if (!before.ok()) before = before.year() / before.month() / last;  // 29 February
            return Days{Date(sys_days(before) + days{1}), today};
        }
        case PeriodKind::Dates: return Days{period.from, period.to};
        case PeriodKind::All:
        case PeriodKind::LastRounds: break;
    }
    return std::nullopt;
}

std::string DateText(Date d) {
    char text[16];
    // Zero-padded fields make these strings compare in date order.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

std::vector<bool> RoundsIn(const SetRounds& set, const Period& period, Date today) {
    const std::size_t n = set.rounds.size();
    if (period.kind == PeriodKind::All) return std::vector<bool>(n, true);
    if (period.kind == PeriodKind::LastRounds) {
        std::vector<bool> in(n, false);
        // A negative count is clamped to 0, and one larger than the history to every Round. With 5
        // Rounds and 3 asked, flags 2..4 are set.
        const std::size_t keep = std::min(n, static_cast<std::size_t>(std::max(period.rounds, 0)));
        for (std::size_t i = n - keep; i < n; ++i) in[i] = true;
        return in;
    }
    std::vector<bool> in(n, false);
    const auto d = DaysOf(period, today);
    // No range, or a reversed one, holds no Round.
    if (!d || sys_days(d->from) > sys_days(d->to)) return in;
    // A Round's date-time begins "YYYY-MM-DD", which orders as the dates do.
    const std::string from = DateText(d->from), to = DateText(d->to);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view day = std::string_view(set.rounds[i].when).substr(0, 10);
        in[i] = day >= from && day <= to;
    }
    return in;
}

std::string PlainCount(long long n) { return std::to_string(n); }

std::string PeriodName(const Period& period, Date today, CountWriter count) {
    const auto d = DaysOf(period, today);
    const std::string span = d ? DateText(d->from) + " to " + DateText(d->to) : "";
    switch (period.kind) {
        case PeriodKind::All: return "All Rounds";
        case PeriodKind::ThisYear: return "This year (" + span + ")";
        case PeriodKind::Last12Months: return "The last 12 months (" + span + ")";
        case PeriodKind::LastRounds:
            // The writer is used only here, and a single Round is named in the singular.
            return period.rounds == 1 ? "The last Round" : "The last " + count(period.rounds) + " Rounds";
        case PeriodKind::Dates: return span;
    }
    return {};
}

}  // namespace tt::rivalry
