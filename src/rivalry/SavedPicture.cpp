#include "rivalry/SavedPicture.h"

namespace tt::rivalry {

std::string SafeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        out.push_back(bad ? '_' : c);
    }
    return out.empty() ? "_" : out;
}

std::string SavedFileName(const std::string& key, const std::string& tab, const std::string& suffix) {
    return SafeFileName(key + " - " + tab) + "." + suffix;
}

std::string PeriodOf(const SetRounds& set) {
    if (set.rounds.empty()) return "No Rounds yet";
    // The date of a "YYYY-MM-DD hh:mm:ss" date-time.
    auto date = [](const std::string& when) { return when.substr(0, when.find(' ')); };
    const std::string first = date(set.rounds.front().when), last = date(set.rounds.back().when);
    const std::size_t n = set.rounds.size();
    if (n == 1) return "1 Round, " + first;
    return "All " + std::to_string(n) + " Rounds, " + (first == last ? first : first + " to " + last);
}

}  // namespace tt::rivalry
