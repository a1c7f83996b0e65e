// How each kind of history line is read and written after its word and its
// date and time (the version a kind needs is checked before Read).

#include <memory>

#include "history/changes/ChangeKinds.h"
#include "history/changes/LineFields.h"

namespace tt::history {

namespace {

// Why a line of `kind` with `f` does not hold `count` fields.
std::optional<std::string> NotFields(const LineFields& f, std::size_t count, std::string_view line) {
    // Gives nothing when the count matches; otherwise the message names the line and the count it
    // needs, such as "a revert line holds 2 fields".
    if (f.size() == count) return std::nullopt;
    return std::string(line) + " holds " + std::to_string(count) + " fields";
}

std::optional<std::string> ReadRoundNumber(std::string_view field, int& round) {
    // ParseCount accepts 0, so the extra check is what turns away "0": Round numbers start at 1.
    if (!ParseCount(field, round) || round < 1) return std::string("the Round number is not a number from 1");
    return std::nullopt;
}

// Lowercase only, matching RebuildKind::Read's digit test, which refuses 'A' to 'F'.
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::optional<std::string> RoundKind::Read(const LineFields& f, int version, Event& e) {
    // Six fields are the word, the date and time and the four Round fields; a seventh, the
    // identity, is allowed only from kMergeVersion on, so a seven-field line in an older history
    // is refused.
    if (f.size() != 6 && (f.size() != 7 || version < kMergeVersion)) return "a round line holds 6 fields";
    if (auto err = ReadRoundFields(f, 2, e.entry)) return err;
    if (f.size() == 7 && !ParseId(f[6], e.id)) return "the Round's identity is badly written";
    return std::nullopt;
}

void RoundKind::Write(const Event& e, std::vector<std::string>& fields) {
    WriteRoundFields(e.entry, fields);
    // The identity is written only when there is one, so a line without it keeps the six fields an
    // older version reads.
    if (!e.id.empty()) fields.push_back(e.id);
}

std::optional<std::string> CloseKind::Read(const LineFields& f, int version, Event& e) {
    if (f.size() != 3 && (f.size() != 4 || version < kMergeVersion)) return "a close line holds 3 fields";
    // ParseId refuses kBeforeEveryRound, so that marker has to be let through here and stored
    // separately.
    if (f.size() == 4 && f[3] != kBeforeEveryRound && !ParseId(f[3], e.id))
        return "the identity of the Round the close follows is badly written";
    if (f.size() == 4 && f[3] == kBeforeEveryRound) e.id = kBeforeEveryRound;
    std::vector<std::int64_t> v;
    std::string_view rest = f[2];
    // Splits on single blanks: "3 2 1 40 35" gives five numbers. Two blanks in a row make an empty
    // piece, which ParseWhole refuses, and an empty field gives no numbers and fails the count of
    // five.
    while (!rest.empty()) {
        const auto blank = rest.find(' ');
        std::int64_t n = 0;
        if (!ParseWhole(rest.substr(0, blank), n)) return "the close's figures are not numbers";
        v.push_back(n);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
    if (v.size() != 5) return "a close holds 5 figures";
    // The first figure is kept as text, and Write puts it back unchanged.
    e.figures.currentRounds = std::to_string(v[0]);
    e.figures.p1Wins = v[1];
    e.figures.p2Wins = v[2];
    e.figures.p1Points = v[3];
    e.figures.p2Points = v[4];
    return std::nullopt;
}

void CloseKind::Write(const Event& e, std::vector<std::string>& fields) {
    fields.push_back(e.figures.currentRounds + " " + std::to_string(e.figures.p1Wins) + " " +
                     std::to_string(e.figures.p2Wins) + " " + std::to_string(e.figures.p1Points) + " " +
                     std::to_string(e.figures.p2Points));
    if (!e.id.empty()) fields.push_back(e.id);
}


std::optional<std::string> CorrectKind::Read(const LineFields& f, int, Event& e) {
    // Word, date and time, the Round number at field 2, then the four Round fields from field 3.
    if (auto err = NotFields(f, 7, kLine)) return err;
    if (auto err = ReadRoundNumber(f[2], e.round)) return err;
    return ReadRoundFields(f, 3, e.entry);
}

void CorrectKind::Write(const Event& e, std::vector<std::string>& fields) {
    fields.push_back(std::to_string(e.round));
    WriteRoundFields(e.entry, fields);
}

std::optional<std::string> DeleteKind::Read(const LineFields& f, int, Event& e) {
    if (auto err = NotFields(f, 3, kLine)) return err;
    return ReadRoundNumber(f[2], e.round);
}


std::optional<std::string> RenameKind::Read(const LineFields& f, int, Event& e) {
    // The role and the two names sit in fields 2 to 4.
    if (auto err = NotFields(f, 5, kLine)) return err;
    return ReadRenameFields(f, "a rename", e);
}

void RenameKind::Write(const Event& e, std::vector<std::string>& fields) { WriteRenameFields(e, fields); }

std::optional<std::string> JoinKind::Read(const LineFields& f, int, Event& e) {
    if (auto err = NotFields(f, 6, kLine)) return err;
    if (auto err = ReadRenameFields(f, "a join", e)) return err;
    auto joined = std::make_shared<JoinedHistory>();
    // Field 5 holds the escaped bytes of the joined history. Both the bytes and their parse are
    // kept, so that Write can put back the exact bytes.
    if (!UnescapeField(f[5], joined->bytes)) return "the joined history is badly written";
    auto parsed = ParseHistory(joined->bytes);
    if (!parsed) return "the joined history is damaged: " + parsed.error().message;
    // A joined history whose last line is torn is refused.
    if (parsed->tornLine) return "the joined history is cut short";
    joined->history = std::move(parsed->history);
    e.joined = std::move(joined);
    return std::nullopt;
}

void JoinKind::Write(const Event& e, std::vector<std::string>& fields) {
    WriteRenameFields(e, fields);
    fields.push_back(e.joined ? EscapeField(e.joined->bytes) : std::string());
}

std::optional<std::string> RebuildKind::Read(const LineFields& f, int, Event& e) {
    if (auto err = NotFields(f, 3, kLine)) return err;
    // "-" leaves fileBefore unset, which Write turns back into "-".
    if (f[2] == "-") return std::nullopt;  // there was no file
    std::string bytes;
    // Each byte takes two digits, so the field's length must be even, and the byte count is
    // bounded by kMaxRebuildKept.
    if (f[2].size() % 2 != 0 || f[2].size() / 2 > kMaxRebuildKept) return "a rebuild's file is badly written";
    // "4a" gives 4 * 16 + 10 = 74; any other character gives -1 and the field is refused.
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (std::size_t i = 0; i < f[2].size(); i += 2) {
        const int hi = digit(f[2][i]), lo = digit(f[2][i + 1]);
        if (hi < 0 || lo < 0) return "a rebuild's file is badly written";
        bytes += static_cast<char>(hi * 16 + lo);
    }
    e.fileBefore = std::move(bytes);
    return std::nullopt;
}

void RebuildKind::Write(const Event& e, std::vector<std::string>& fields) {
    // A file that is present but empty is written as an empty field, which Read turns back into an
    // empty fileBefore rather than none.
    std::string hex = "-";
    if (e.fileBefore) {
        hex.clear();
        for (unsigned char c : *e.fileBefore) {
            hex += kHexDigits[c >> 4];
            hex += kHexDigits[c & 15];
        }
    }
    fields.push_back(std::move(hex));
}


std::optional<std::string> StateKind::Read(const LineFields& f, int, Event& e) {
    if (auto err = NotFields(f, 5, kLine)) return err;
    if (f[2] == kBeforeEveryRound)
        e.id = kBeforeEveryRound;
    else if (!ParseId(f[2], e.id))
        return "the Round's identity is badly written";
    if (f[3] != kStateCorrected && f[3] != kStateDeleted && f[3] != kStateOpen && f[3] != kStateNamed)
        return "a state is corrected, deleted, open or named";
    // Only the Player Set's own marker may carry a named state; a Round's identity may not.
    if (f[3] == kStateNamed && e.id != kBeforeEveryRound) return "a named state belongs to the Player Set, \"-\"";
    // The state word goes into `from` and the Round's date and time into `to`, and Write emits
    // them in that order after the identity.
    e.from = std::string(f[3]);
    if (auto fault = DateTimeFault(f[4])) return "the Round's date and time " + *fault;
    e.to = std::string(f[4]);
    return std::nullopt;
}

void StateKind::Write(const Event& e, std::vector<std::string>& fields) {
    fields.push_back(e.id);
    fields.push_back(e.from);
    fields.push_back(e.to);
}

}  // namespace tt::history
