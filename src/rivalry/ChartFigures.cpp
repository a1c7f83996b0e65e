/*
 * Turns a rivalry's Rounds, Tourneys, cups and ratings into what its charts and their tables draw:
 * padded axis ranges, moving averages, block summaries of long series, Tourney bars, rating trends
 * and colour slots. RoundsTable and TourneysTable write one row per item up to kTableRows. Past
 * that, they ask BlockLength for a block size and summarise each block: RoundBlocks does this for
 * Rounds, and an inline tally does it for Tourneys. TourneysTable reads TourneyBars' output and
 * r.tourneys side by side by index, which holds because TourneyBars emits one bar per Tourney in
 * the same order. PersonSlots builds on NameSlot, and every function here works only from its
 * arguments.
 */
#include "rivalry/ChartFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace tt::rivalry {

AxisRange ItemAxis(std::int64_t first, std::int64_t last) {
    // An empty span (last before first) gives the default 0.5..1.5. Otherwise each end is padded
    // by half an item: first 3, last 7 gives 2.5..7.5.
    if (last < first) return {};
    return {static_cast<double>(first) - 0.5, static_cast<double>(last) + 0.5};
}

std::vector<double> MovingAverage(const std::vector<double>& values, int window) {
    std::vector<double> out;
    out.reserve(values.size());
    // A window below 1 counts as 1, so each output equals its input. The running sum adds the new
    // value and drops the one that has left the window. For values 2,4,6,8 with window 3 it gives
    // 2, 3, 4, then (20 - 2) / 3 = 6.
    const std::size_t w = static_cast<std::size_t>(std::max(window, 1));
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        if (i >= w) sum -= values[i - w];
        out.push_back(sum / static_cast<double>(std::min(i + 1, w)));
    }
    return out;
}

int BlockLength(std::size_t rounds, std::size_t most) {
    most = std::max<std::size_t>(most, 1);
    // Tries lengths 1, 2, 5, 10, 20, 50, … and returns the first whose ceiling of rounds / length
    // fits in `most`. For 2500 Rounds and 200 blocks: 2500, 1250, 500 and 250 blocks are too many,
    // so 20 (125 blocks) is returned. Zero Rounds returns 1, and a `most` of 0 is raised to 1.
    for (long long power = 1;; power *= 10)
        for (long long step : {1, 2, 5})
            if (const long long length = step * power; (static_cast<long long>(rounds) + length - 1) / length <= static_cast<long long>(most))
                return static_cast<int>(length);
}

std::vector<RoundBlock> RoundBlocks(const std::vector<RoundPoint>& rounds, int length) {
    std::vector<RoundBlock> out;
    // A length below 1 counts as 1. For 45 Rounds in blocks of 20, the blocks cover 0..19, 20..39
    // and 40..44, so no block is ever empty and the divisions by b.rounds below never divide by
    // zero.
    const std::size_t step = static_cast<std::size_t>(std::max(length, 1));
    for (std::size_t from = 0; from < rounds.size(); from += step) {
        const std::size_t to = std::min(rounds.size(), from + step);
        RoundBlock& b = out.emplace_back();
        b.first = rounds[from].number;
        b.last = rounds[to - 1].number;
        b.from = rounds[from].when;
        b.to = rounds[to - 1].when;
        b.rounds = static_cast<int>(to - from);
        double sum1 = 0, sum2 = 0;
        for (std::size_t i = from; i < to; ++i) {
            sum1 += rounds[i].total1;
            sum2 += rounds[i].total2;
            // Each comparison adds 1 when true and 0 otherwise. Outcomes other than the three
            // named are not counted.
            b.wins1 += rounds[i].winner == Outcome::Player1;
            b.wins2 += rounds[i].winner == Outcome::Player2;
            b.draws += rounds[i].winner == Outcome::Drawn;
        }
        b.mean1 = sum1 / b.rounds;
        b.mean2 = sum2 / b.rounds;
        // The spread takes a second pass once the mean is known. It divides by the block's count,
        // not count - 1.
        double square1 = 0, square2 = 0;
        for (std::size_t i = from; i < to; ++i) {
            square1 += (rounds[i].total1 - b.mean1) * (rounds[i].total1 - b.mean1);
            square2 += (rounds[i].total2 - b.mean2) * (rounds[i].total2 - b.mean2);
        }
        b.spread1 = std::sqrt(square1 / b.rounds);
        b.spread2 = std::sqrt(square2 / b.rounds);
        // The shares are taken from the block's last Round, not averaged over the block.
        b.share1 = rounds[to - 1].share1;
        b.share2 = rounds[to - 1].share2;
    }
    return out;
}

std::size_t NearestItem(std::size_t count, const std::function<double(std::size_t)>& at, double x) {
    if (count == 0) return 0;
    // The direction is judged from the first and last positions alone. The search finds the first
    // item at or past x in that direction.
    const bool rising = at(0) <= at(count - 1);
    // The first item at or past x in the items' order, then the nearer of it and the one before.
    std::size_t low = 0, high = count;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (rising ? at(mid) < x : at(mid) > x) low = mid + 1;
        else high = mid;
    }
    // An x beyond every item returns the last one. On a tie the earlier item wins: for positions
    // 1,3,5 and x = 4, the search stops at 5, but 3 is just as near, so index 1 is returned.
    if (low == count) return count - 1;
    if (low > 0 && std::abs(at(low - 1) - x) <= std::abs(at(low) - x)) return low - 1;
    return low;
}

std::string Decimal(double value, int decimals) {
    char text[64];
    // The precision comes from `decimals`, so Decimal(12.46, 1) gives "12.5". The text is cut to
    // the 63 characters the buffer holds.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Thousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that leaves a multiple of three digits to its right. For
        // 1234567 that is before the 2nd and 5th digits: "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

namespace {

std::string WhoWon(Outcome o, const std::string& p1, const std::string& p2) {
    // Any outcome that is not Player1 or Player2 reads as a draw.
    return o == Outcome::Player1 ? p1 : o == Outcome::Player2 ? p2 : "Nobody (drawn)";
}

// A block that begins and ends on the same date shows that date once.
std::string Span(const std::string& from, const std::string& to) { return from == to ? from : from + " to " + to; }

}  // namespace

FigureTable RoundsTable(const SetRivalry& r, const std::string& p1, const std::string& p2) {
    FigureTable t;
    // For 100 Rounds, BlockLength(100, 40) tries 100, 50 and then 20 rows, so it gives blocks of 5
    // and 20 rows.
    if (r.rounds.size() <= kTableRows) {
        t.headers = {"Round", "Date", p1 + " points", p2 + " points", "Won by", p1 + " share won (%)", p2 + " share won (%)"};
        for (const RoundPoint& p : r.rounds)
            t.rows.push_back({Thousands(p.number), p.when, std::to_string(p.total1), std::to_string(p.total2), WhoWon(p.winner, p1, p2),
                              Decimal(p.share1), Decimal(p.share2)});
        return t;
    }
    t.headers = {"Rounds", "Dates", p1 + " mean points", p2 + " mean points", p1 + " won", p2 + " won", "Drawn",
                 p1 + " share won (%)", p2 + " share won (%)"};
    for (const RoundBlock& b : RoundBlocks(r.rounds, BlockLength(r.rounds.size(), kTableRows)))
        t.rows.push_back({Thousands(b.first) + " to " + Thousands(b.last), Span(b.from, b.to), Decimal(b.mean1), Decimal(b.mean2),
                          Thousands(b.wins1), Thousands(b.wins2), Thousands(b.draws), Decimal(b.share1), Decimal(b.share2)});
    return t;
}

FigureTable TourneysTable(const SetRivalry& r, const std::string& p1, const std::string& p2) {
    FigureTable t;
    const std::vector<TourneyBar> bars = TourneyBars(r);
    if (bars.size() <= kTableRows) {
        t.headers = {"Tourney", "Ended", "Result", p1 + " Rounds won", p2 + " Rounds won", p1 + " points", p2 + " points"};
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const TourneyBar& b = bars[i];
            // Indexing r.tourneys by the bar's index relies on TourneyBars keeping one bar per
            // Tourney in order. At most one suffix follows, since onPoints and early are set only
            // for finished Tourneys and never together.
            const TourneyResult& tr = r.tourneys[i];
            std::string result = !b.finished ? "In progress"
                                 : b.winner == Outcome::Drawn ? "Level"
                                                              : WhoWon(b.winner, p1, p2) + " won";
            if (b.onPoints) result += " on points";
            if (b.early) result += ", closed early";
            t.rows.push_back({Thousands(b.number), b.finished ? tr.when : std::string(), result, Thousands(tr.wins1),
                              Thousands(tr.wins2), Thousands(tr.points1), Thousands(tr.points2)});
        }
        return t;
    }
    t.headers = {"Tourneys", p1 + " won", p2 + " won", "Level", "In progress", "Won on points", "Closed early"};
    // The counts in each row are tallied here rather than through a block struct. Won, Level and
    // In progress together add up to the block's size.
    const std::size_t length = static_cast<std::size_t>(BlockLength(bars.size(), kTableRows));
    for (std::size_t from = 0; from < bars.size(); from += length) {
        const std::size_t to = std::min(bars.size(), from + length);
        long long won1 = 0, won2 = 0, level = 0, open = 0, points = 0, early = 0;
        for (std::size_t i = from; i < to; ++i) {
            const TourneyBar& b = bars[i];
            won1 += b.finished && b.winner == Outcome::Player1;
            won2 += b.finished && b.winner == Outcome::Player2;
            level += b.finished && b.winner == Outcome::Drawn;
            open += !b.finished;
            points += b.onPoints;
            early += b.early;
        }
        t.rows.push_back({Thousands(bars[from].number) + " to " + Thousands(bars[to - 1].number), Thousands(won1), Thousands(won2),
                          Thousands(level), Thousands(open), Thousands(points), Thousands(early)});
    }
    return t;
}

FigureTable CupsTable(const SetRivalry& r, const std::string& p1, const std::string& p2,
                      const std::function<std::string(int)>& cupName) {
    FigureTable t;
    t.headers = {"Cup", p1 + " mean points", p2 + " mean points"};
    // One row per entry of r.cups, in its order, with two decimals.
    for (const CupFigures& c : r.cups) t.rows.push_back({cupName(c.cup), Decimal(c.mean1, 2), Decimal(c.mean2, 2)});
    return t;
}

std::vector<TourneyBar> TourneyBars(const SetRivalry& r) {
    std::vector<TourneyBar> out;
    out.reserve(r.tourneys.size());
    for (const TourneyResult& t : r.tourneys) {
        TourneyBar& b = out.emplace_back();
        b.number = t.number;
        b.finished = t.finished;
        // Unfinished Tourneys are never marked early and carry no winner, so they draw as a bar of
        // their Rounds lead with no side.
        b.early = t.finished && t.early;
        b.winner = t.finished ? t.winner : Outcome::Drawn;
        b.roundsLead = t.wins1 - t.wins2;
        b.pointsLead = t.points1 - t.points2;
        // A points win needs a finished, unclosed Tourney that is level on Rounds yet has a
        // winner. Its height is then ±0.5, so the bar is half an item on the winner's side rather
        // than zero. With wins 6 to 4 the height is 2; level at 5 all but won by Player2, it is
        // -0.5.
        b.onPoints = t.finished && !t.early && b.roundsLead == 0 && b.winner != Outcome::Drawn;
        b.height = b.onPoints ? (b.winner == Outcome::Player1 ? 0.5 : -0.5) : static_cast<double>(b.roundsLead);
    }
    return out;
}

double RatingTrend(const PersonRating& p, int rounds) {
    if (p.trend.empty() || rounds <= 0) return 0;
    const std::size_t n = p.trend.size(), k = static_cast<std::size_t>(rounds);
    // With 15 ratings and rounds 10, the baseline is trend[4], the rating just before the last
    // ten. With 10 or fewer ratings the baseline is kEloStart.
    const double before = n > k ? p.trend[n - k - 1].rating : kEloStart;
    return p.trend.back().rating - before;
}

int NameSlot(const std::string& name) {
    // These are the 32-bit FNV-1a offset basis and prime. The multiply wraps modulo 2^32, as
    // unsigned arithmetic does.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h % kPaletteSize);
}

std::map<std::string, int> PersonSlots(const std::vector<std::string>& names) {
    // The set drops duplicate names and orders them by bytes, so collisions resolve the same way
    // for the same names whatever order they arrive in.
    std::set<std::string> sorted(names.begin(), names.end());
    std::map<std::string, int> out;
    std::set<int> taken;
    for (const std::string& name : sorted) {
        int slot = NameSlot(name);
        // Past a full palette, colours repeat.
        for (int tries = 0; tries < kPaletteSize && taken.count(slot); ++tries) slot = (slot + 1) % kPaletteSize;
        taken.insert(slot);
        out[name] = slot;
    }
    return out;
}

std::vector<std::string> People(const std::vector<SetRounds>& sets) {
    std::set<std::string> seen;
    std::vector<std::string> out;
    for (const SetRounds& s : sets)
        for (const std::string* n : {&s.player1, &s.player2})
            if (!n->empty() && seen.insert(*n).second) out.push_back(*n);
    return out;
}

}  // namespace tt::rivalry
