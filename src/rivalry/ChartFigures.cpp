#include "rivalry/ChartFigures.h"

#include <algorithm>
#include <set>

namespace tt::rivalry {

AxisRange ItemAxis(std::int64_t first, std::int64_t last) {
    if (last < first) return {};
    return {static_cast<double>(first) - 0.5, static_cast<double>(last) + 0.5};
}

std::vector<double> MovingAverage(const std::vector<double>& values, int window) {
    std::vector<double> out;
    out.reserve(values.size());
    const std::size_t w = static_cast<std::size_t>(std::max(window, 1));
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        if (i >= w) sum -= values[i - w];
        out.push_back(sum / static_cast<double>(std::min(i + 1, w)));
    }
    return out;
}

std::vector<TourneyBar> TourneyBars(const SetRivalry& r) {
    std::vector<TourneyBar> out;
    out.reserve(r.tourneys.size());
    for (const TourneyResult& t : r.tourneys) {
        TourneyBar& b = out.emplace_back();
        b.number = t.number;
        b.finished = t.finished;
        b.early = t.finished && t.early;
        b.winner = t.finished ? t.winner : Outcome::Drawn;
        b.roundsLead = t.wins1 - t.wins2;
        b.pointsLead = t.points1 - t.points2;
        b.onPoints = t.finished && !t.early && b.roundsLead == 0 && b.winner != Outcome::Drawn;
        b.height = b.onPoints ? (b.winner == Outcome::Player1 ? 0.5 : -0.5) : static_cast<double>(b.roundsLead);
    }
    return out;
}

double RatingTrend(const PersonRating& p, int rounds) {
    if (p.trend.empty() || rounds <= 0) return 0;
    const std::size_t n = p.trend.size(), k = static_cast<std::size_t>(rounds);
    const double before = n > k ? p.trend[n - k - 1].rating : kEloStart;
    return p.trend.back().rating - before;
}

int NameSlot(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h % kPaletteSize);
}

std::map<std::string, int> PersonSlots(const std::vector<std::string>& names) {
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
