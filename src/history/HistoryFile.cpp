#include "history/HistoryFile.h"

#include <algorithm>
#include <charconv>

#include "recording/Validation.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: return false;
        }
    }
    return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool ParseInt(std::string_view s, std::int64_t& value) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseSmall(std::string_view s, int& value) {
    std::int64_t v = 0;
    if (!ParseInt(s, v) || v < 0 || v > 1'000'000'000) return false;
    value = static_cast<int>(v);
    return true;
}

std::string_view KindName(EventKind kind) {
    switch (kind) {
        case EventKind::Round: return "round";
        case EventKind::Close: return "close";
        case EventKind::Undo: return "undo";
        case EventKind::Correct: return "correct";
        case EventKind::Delete: return "delete";
    }
    return "";
}

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '\t';
        line += fields[i];
    }
    line += "\r\n";
    return line;
}

// Reads the names, difficulty and entries of a round or correct line.
std::optional<std::string> ParseRoundFields(const std::vector<std::string_view>& f, std::size_t at,
                                            recording::RoundEntry& entry) {
    if (!Unescape(f[at], entry.player1) || !Unescape(f[at + 1], entry.player2) ||
        !Unescape(f[at + 2], entry.difficulty))
        return "a name is badly written";
    if (!store::IsPlayerName(entry.player1) || !store::IsPlayerName(entry.player2) ||
        entry.player1 == entry.player2)
        return "the names cannot be a Player Set's";
    if (!IsDifficulty(entry.difficulty)) return "the difficulty is not Easy, Medium or Hard";
    if (!ParseEntriesText(f[at + 3], entry)) return "the race entries are not 16 pairs of different entries";
    return std::nullopt;
}

std::optional<std::string> ParseLine(std::string_view line, History& h) {
    const auto f = SplitTabs(line);
    const std::string_view kind = f[0];
    if (f.size() < 2 || !IsDateTime(f[1])) return "no date and time where one belongs";
    if (kind == "baseline") {
        if (!h.events.empty() || h.baseline) return "a baseline stands only before every event";
        if (f.size() != 2 + static_cast<std::size_t>(store::kPlayerSetLines)) return "a baseline holds 136 values";
        std::vector<std::string> lines(static_cast<std::size_t>(store::kPlayerSetLines));
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!Unescape(f[2 + i], lines[i])) return "a baseline value is badly written";
        auto file = store::ParsePlayerSet(lines);
        if (!file) return "the baseline is damaged: " + file.error().message;
        h.baseline = std::move(*file);
        h.baselineWhen = std::string(f[1]);
        return std::nullopt;
    }
    Event e;
    e.when = std::string(f[1]);
    if (kind == "round") {
        if (f.size() != 6) return "a round line holds 6 fields";
        e.kind = EventKind::Round;
        if (auto err = ParseRoundFields(f, 2, e.entry)) return err;
    } else if (kind == "correct") {
        if (f.size() != 7) return "a correct line holds 7 fields";
        e.kind = EventKind::Correct;
        if (!ParseSmall(f[2], e.round) || e.round < 1) return "the Round number is not a number from 1";
        if (auto err = ParseRoundFields(f, 3, e.entry)) return err;
    } else if (kind == "close") {
        if (f.size() != 3) return "a close line holds 3 fields";
        e.kind = EventKind::Close;
        std::vector<std::int64_t> v;
        std::string_view rest = f[2];
        while (!rest.empty()) {
            const auto blank = rest.find(' ');
            std::int64_t n = 0;
            if (!ParseInt(rest.substr(0, blank), n)) return "the close's figures are not numbers";
            v.push_back(n);
            rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        }
        if (v.size() != 5) return "a close holds 5 figures";
        e.figures.currentRounds = std::to_string(v[0]);
        e.figures.p1Wins = v[1];
        e.figures.p2Wins = v[2];
        e.figures.p1Points = v[3];
        e.figures.p2Points = v[4];
    } else if (kind == "undo") {
        if (f.size() != 2) return "an undo line holds 2 fields";
        e.kind = EventKind::Undo;
    } else if (kind == "delete") {
        if (f.size() != 3) return "a delete line holds 3 fields";
        e.kind = EventKind::Delete;
        if (!ParseSmall(f[2], e.round) || e.round < 1) return "the Round number is not a number from 1";
    } else {
        return "unknown event \"" + std::string(kind.substr(0, 40)) + "\"";
    }
    h.events.push_back(std::move(e));
    return std::nullopt;
}

}  // namespace

bool IsDateTime(std::string_view t) {
    if (t.size() != 19) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const bool digit = c >= '0' && c <= '9';
        if (i == 4 || i == 7) {
            if (c != '-') return false;
        } else if (i == 10) {
            if (c != ' ') return false;
        } else if (i == 13 || i == 16) {
            if (c != ':') return false;
        } else if (!digit) {
            return false;
        }
    }
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const int month = num(5, 2), day = num(8, 2);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && num(11, 2) <= 23 && num(14, 2) <= 59 &&
           num(17, 2) <= 60;
}

std::string EntriesText(const recording::RoundEntry& e) {
    std::string out;
    for (int race = 1; race <= kRaces; ++race) {
        if (race > 1) out += ' ';
        out += std::to_string(e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)]);
        out += ':';
        out += std::to_string(e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)]);
    }
    return out;
}

bool ParseEntriesText(std::string_view text, recording::RoundEntry& e) {
    for (int race = 1; race <= kRaces; ++race) {
        if (race > 1) {
            if (text.empty() || text[0] != ' ') return false;
            text.remove_prefix(1);
        }
        const auto colon = text.find(':');
        if (colon == std::string_view::npos) return false;
        auto blank = text.find(' ', colon);
        if (blank == std::string_view::npos) blank = text.size();
        const auto a = EntryValue(text.substr(0, colon));
        const auto b = EntryValue(text.substr(colon + 1, blank - colon - 1));
        if (!a || !b || *a == *b) return false;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)] = *a;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)] = *b;
        text.remove_prefix(blank);
    }
    return text.empty();
}

std::string HeaderLine(std::string_view key) {
    return Join({std::string(kHeaderTitle), std::string(kFormatVersion), Escape(key)});
}

std::string BaselineLine(const store::PlayerSetFile& file, std::string_view when) {
    std::vector<std::string> fields{"baseline", std::string(when)};
    for (const auto& l : store::ToLines(file)) fields.push_back(Escape(l));
    return Join(fields);
}

std::string EventLine(const Event& e) {
    std::vector<std::string> fields{std::string(KindName(e.kind)), e.when};
    auto roundFields = [&] {
        fields.push_back(Escape(e.entry.player1));
        fields.push_back(Escape(e.entry.player2));
        fields.push_back(Escape(e.entry.difficulty));
        fields.push_back(EntriesText(e.entry));
    };
    switch (e.kind) {
        case EventKind::Round: roundFields(); break;
        case EventKind::Correct:
            fields.push_back(std::to_string(e.round));
            roundFields();
            break;
        case EventKind::Delete: fields.push_back(std::to_string(e.round)); break;
        case EventKind::Close:
            fields.push_back(e.figures.currentRounds + " " + std::to_string(e.figures.p1Wins) + " " +
                             std::to_string(e.figures.p2Wins) + " " + std::to_string(e.figures.p1Points) + " " +
                             std::to_string(e.figures.p2Points));
            break;
        case EventKind::Undo: break;
    }
    return Join(fields);
}

std::string EncodeHistory(const History& h) {
    std::string out = HeaderLine(h.key);
    if (h.baseline) out += BaselineLine(*h.baseline, h.baselineWhen);
    for (const auto& e : h.events) out += EventLine(e);
    return out;
}

Result<ParsedHistory> ParseHistory(std::string_view bytes) {
    ParsedHistory p;
    p.history.events.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    std::size_t start = 0;
    int lineNo = 0;
    bool header = false;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            // Cut short while it was written: not part of the history.
            p.tornLine = store::DecodeLine(bytes.substr(start));
            break;
        }
        ++lineNo;
        std::string_view line = bytes.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string where = "line " + std::to_string(lineNo) + " of the history: ";
        if (!header) {
            const auto f = SplitTabs(line);
            if (f.size() != 3 || f[0] != kHeaderTitle) return Error{where + "it is not a history file"};
            if (f[1] != kFormatVersion) return Error{where + "its version " + std::string(f[1].substr(0, 20)) + " is not known"};
            if (!Unescape(f[2], p.history.key) || p.history.key.empty()) return Error{where + "no Player Set is named"};
            header = true;
        } else if (auto err = ParseLine(line, p.history)) {
            return Error{where + *err};
        }
        start = lf + 1;
        p.wholeBytes = start;
    }
    if (!header && !p.tornLine) return Error{"line 1 of the history: the file is empty"};
    if (!header) return Error{"line 1 of the history: it was cut short"};
    return p;
}

}  // namespace tt::history
