/*
 * Builds file names and period captions for saved pictures. SafeFileName replaces characters
 * unusable in file names, and SavedFileName joins the key and tab before cleaning them. The two
 * PeriodOf overloads describe which Rounds a picture covers, by count and date span.
 */
#include "rivalry/SavedPicture.h"

#include <algorithm>

namespace tt::rivalry {

std::string SafeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters, DEL and the listed punctuation each become an underscore; bytes from
        // 0x80 up pass through unchanged.
        const bool bad = u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        out.push_back(bad ? '_' : c);
    }
    // An empty name would give an empty file name, so it becomes a lone underscore.
    return out.empty() ? "_" : out;
}

std::string SavedFileName(const std::string& key, const std::string& tab, const std::string& suffix) {
    return SafeFileName(key + " - " + tab) + "." + suffix;
}

namespace {

// The date of a "YYYY-MM-DD hh:mm:ss" date-time.
std::string DateOf(const std::string& when) { return when.substr(0, when.find(' ')); }

}  // namespace

std::string PeriodOf(const SetRounds& set, const std::vector<bool>& chosen, const Period& period, Date today, CountWriter count) {
    // An empty flag list counts as every Round, just like one with no false flag, and falls back
    // to the whole-history caption.
    const bool every = std::find(chosen.begin(), chosen.end(), false) == chosen.end();
    if (every) return PeriodOf(set, count);
    std::size_t n = 0;
    std::string first, last;
    for (std::size_t i = 0; i < set.rounds.size() && i < chosen.size(); ++i) {
        if (!chosen[i]) continue;
        const std::string day = DateOf(set.rounds[i].when);
        if (n++ == 0 || day < first) first = day;
        if (day > last) last = day;
    }
    const std::string name = PeriodName(period, today, count);
    if (n == 0) return name + ": no Rounds";
    const std::string rounds = n == 1 ? "1 Round" : count(static_cast<long long>(n)) + " Rounds";
    const auto named = DaysOf(period, today);
    // When the chosen Rounds span exactly the period's named days, the dates are left out, since
    // the name already says them.
    if (named && DateText(named->from) == first && DateText(named->to) == last) return name + ": " + rounds;
    return name + ": " + rounds + ", " + (first == last ? first : first + " to " + last);
}

std::string PeriodOf(const SetRounds& set, CountWriter count) {
    if (set.rounds.empty()) return "No Rounds yet";
    const auto date = DateOf;
    const std::string first = date(set.rounds.front().when), last = date(set.rounds.back().when);
    const std::size_t n = set.rounds.size();
    if (n == 1) return "1 Round, " + first;
    return "All " + count(static_cast<long long>(n)) + " Rounds, " + (first == last ? first : first + " to " + last);
}

}  // namespace tt::rivalry
