/*
 * Reads and writes the pieces that several line kinds share: whole numbers, counts, identities,
 * the four Round fields and the three rename fields. Each Read checks its text and gives a message
 * on failure, and the matching Write emits the fields in the order Read expects.
 */
#include "history/changes/LineFields.h"

#include <charconv>

#include "recording/Validation.h"

namespace tt::history {

bool ParseWhole(std::string_view s, std::int64_t& value) {
    if (s.empty()) return false;
    // from_chars has to consume the whole text, so "12a" fails. A value out of range sets ec and
    // fails too. A leading '-' is accepted, while '+' is not.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseCount(std::string_view s, int& value) {
    std::int64_t v = 0;
    // The bounds keep the narrowing cast to int in range.
    if (!ParseWhole(s, v) || v < 0 || v > 1'000'000'000) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseId(std::string_view s, std::string& id) {
    // kBeforeEveryRound is refused here, so callers that allow it test for it first.
    if (s.empty() || s.size() > 64 || s == kBeforeEveryRound) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    id.assign(s);
    return true;
}

std::optional<std::string> ReadRoundFields(const std::vector<std::string_view>& f, std::size_t at,
                                           recording::RoundEntry& entry) {
    // Fields `at` to `at` + 3 are indexed unchecked, so the caller must have checked the field
    // count first.
    if (!UnescapeField(f[at], entry.player1) || !UnescapeField(f[at + 1], entry.player2) ||
        !UnescapeField(f[at + 2], entry.difficulty))
        return "a name is badly written";
    if (!store::IsPlayerName(entry.player1) || !store::IsPlayerName(entry.player2) ||
        entry.player1 == entry.player2)
        return "the names cannot be a Player Set's";
    if (!IsDifficulty(entry.difficulty)) return "the difficulty is not Easy, Medium or Hard";
    if (!ParseEntriesText(f[at + 3], entry)) return "the race entries are not 16 pairs of different entries";
    return std::nullopt;
}

void WriteRoundFields(const recording::RoundEntry& entry, std::vector<std::string>& fields) {
    fields.push_back(EscapeField(entry.player1));
    fields.push_back(EscapeField(entry.player2));
    fields.push_back(EscapeField(entry.difficulty));
    fields.push_back(EntriesText(entry));
}

std::optional<std::string> ReadRenameFields(const std::vector<std::string_view>& f, const std::string& what, Event& e) {
    // The role is exactly "1" or "2" and is kept in e.round as 1 or 2, which Write prints back as
    // the same digit.
    if (f[2] != "1" && f[2] != "2") return what + " names Player 1 or 2";
    e.round = f[2][0] - '0';
    if (!UnescapeField(f[3], e.from) || !UnescapeField(f[4], e.to)) return std::string("a name is badly written");
    if (!store::IsPlayerName(e.from) || !store::IsPlayerName(e.to) || e.from == e.to)
        return what + " names two different names a player can have";
    return std::nullopt;
}

void WriteRenameFields(const Event& e, std::vector<std::string>& fields) {
    fields.push_back(std::to_string(e.round));
    fields.push_back(EscapeField(e.from));
    fields.push_back(EscapeField(e.to));
}

}  // namespace tt::history
