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
    if (s.find('\\') == std::string_view::npos) {  // the usual field: nothing escaped
        out.assign(s);
        return true;
    }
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
        case EventKind::Revert: return "revert";
        case EventKind::Redo: return "redo";
        case EventKind::Import: return "import";
        case EventKind::Rename: return "rename";
        case EventKind::Rebuild: return "rebuild";
        case EventKind::Join: return "join";
        case EventKind::State: return "state";
        case EventKind::Merged: return "merged";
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

// Reads the role and the two names of a rename or join line.
std::optional<std::string> ParseRenameFields(const std::vector<std::string_view>& f, const std::string& what, Event& e) {
    if (f[2] != "1" && f[2] != "2") return what + " names Player 1 or 2";
    e.round = f[2][0] - '0';
    if (!Unescape(f[3], e.from) || !Unescape(f[4], e.to)) return std::string("a name is badly written");
    if (!store::IsPlayerName(e.from) || !store::IsPlayerName(e.to) || e.from == e.to)
        return what + " names two different names a player can have";
    return std::nullopt;
}

// An identity: 1 to 64 letters, digits, '-' or '_' (none other needs escaping).
bool ParseId(std::string_view s, std::string& id) {
    if (s.empty() || s.size() > 64 || s == kBeforeEveryRound) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    id.assign(s);
    return true;
}

std::optional<std::string> ParseLine(std::string_view line, History& h) {
    const auto f = SplitTabs(line);
    const std::string_view kind = f[0];
    if (f.size() < 2) return "no date and time where one belongs";
    if (auto fault = DateTimeFault(f[1])) return "the date and time " + *fault;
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
        if (f.size() != 6 && (f.size() != 7 || h.version < kMergeVersion)) return "a round line holds 6 fields";
        e.kind = EventKind::Round;
        if (auto err = ParseRoundFields(f, 2, e.entry)) return err;
        if (f.size() == 7 && !ParseId(f[6], e.id)) return "the Round's identity is badly written";
    } else if (kind == "correct") {
        if (f.size() != 7) return "a correct line holds 7 fields";
        e.kind = EventKind::Correct;
        if (!ParseSmall(f[2], e.round) || e.round < 1) return "the Round number is not a number from 1";
        if (auto err = ParseRoundFields(f, 3, e.entry)) return err;
    } else if (kind == "close") {
        if (f.size() != 3 && (f.size() != 4 || h.version < kMergeVersion)) return "a close line holds 3 fields";
        e.kind = EventKind::Close;
        if (f.size() == 4 && f[3] != kBeforeEveryRound && !ParseId(f[3], e.id))
            return "the identity of the Round the close follows is badly written";
        if (f.size() == 4 && f[3] == kBeforeEveryRound) e.id = kBeforeEveryRound;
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
    } else if (kind == "revert" || kind == "redo") {
        if (h.version < 2) return "a " + std::string(kind) + " line needs version 2 of the history";
        if (f.size() != 2) return "a " + std::string(kind) + " line holds 2 fields";
        e.kind = kind == "revert" ? EventKind::Revert : EventKind::Redo;
    } else if (kind == "import") {
        if (h.version < 3) return "an import line needs version 3 of the history";
        if (f.size() != 2) return "an import line holds 2 fields";
        e.kind = EventKind::Import;
    } else if (kind == "rename") {
        if (h.version < 3) return "a rename line needs version 3 of the history";
        if (f.size() != 5) return "a rename line holds 5 fields";
        e.kind = EventKind::Rename;
        if (auto err = ParseRenameFields(f, "a rename", e)) return err;
    } else if (kind == "join") {
        if (h.version < kJoinVersion) return "a join line needs version 4 of the history";
        if (f.size() != 6) return "a join line holds 6 fields";
        e.kind = EventKind::Join;
        if (auto err = ParseRenameFields(f, "a join", e)) return err;
        auto joined = std::make_shared<JoinedHistory>();
        if (!Unescape(f[5], joined->bytes)) return "the joined history is badly written";
        auto parsed = ParseHistory(joined->bytes);
        if (!parsed) return "the joined history is damaged: " + parsed.error().message;
        if (parsed->tornLine) return "the joined history is cut short";
        joined->history = std::move(parsed->history);
        e.joined = std::move(joined);
    } else if (kind == "rebuild") {
        if (h.version < 3) return "a rebuild line needs version 3 of the history";
        if (f.size() != 3) return "a rebuild line holds 3 fields";
        e.kind = EventKind::Rebuild;
        if (f[2] != "-") {
            std::string bytes;
            if (f[2].size() % 2 != 0 || f[2].size() / 2 > kMaxRebuildKept) return "a rebuild's file is badly written";
            for (std::size_t i = 0; i < f[2].size(); i += 2) {
                const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
                const int hi = digit(f[2][i]), lo = digit(f[2][i + 1]);
                if (hi < 0 || lo < 0) return "a rebuild's file is badly written";
                bytes += static_cast<char>(hi * 16 + lo);
            }
            e.fileBefore = std::move(bytes);
        }
    } else if (kind == "state") {
        if (h.version < kMergeVersion) return "a state line needs version 5 of the history";
        if (f.size() != 5) return "a state line holds 5 fields";
        e.kind = EventKind::State;
        if (f[2] == kBeforeEveryRound)
            e.id = kBeforeEveryRound;
        else if (!ParseId(f[2], e.id))
            return "the Round's identity is badly written";
        if (f[3] != kStateCorrected && f[3] != kStateDeleted && f[3] != kStateOpen)
            return "a state is corrected, deleted or open";
        e.from = std::string(f[3]);
        if (auto fault = DateTimeFault(f[4])) return "the Round's date and time " + *fault;
        e.to = std::string(f[4]);
    } else if (kind == "merged") {
        if (h.version < kMergeVersion) return "a merged line needs version 5 of the history";
        if (f.size() != 2) return "a merged line holds 2 fields";
        e.kind = EventKind::Merged;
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

bool IsRoundId(std::string_view text) {
    std::string scratch;
    return ParseId(text, scratch);
}

std::string EscapeField(std::string_view text) { return Escape(text); }
bool UnescapeField(std::string_view field, std::string& text) { return Unescape(field, text); }

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(8);  // every event's line in one allocation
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

std::optional<std::string> DateTimeFault(std::string_view t) {
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    bool shaped = t.size() == kShape.size();
    for (std::size_t i = 0; shaped && i < t.size(); ++i)
        shaped = kShape[i] == 'd' ? t[i] >= '0' && t[i] <= '9' : t[i] == kShape[i];
    if (!shaped) return "is not written YYYY-MM-DD HH:MM:SS";
    auto num = [&](std::size_t at, std::size_t len) {
        int v = 0;
        for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return "names no day of the calendar (" + std::string(t.substr(0, 10)) + ")";
    if (num(11, 2) > 23 || num(14, 2) > 59 || num(17, 2) > 60)
        return "names no time of day (" + std::string(t.substr(11)) + ")";
    return std::nullopt;
}

bool IsDateTime(std::string_view t) { return !DateTimeFault(t); }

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
    // An entry is one character, so the only text that passes is "a:b a:b ... a:b",
    // each race at four characters from the last.
    constexpr std::size_t kLength = 4 * kRaces - 1;
    if (text.size() != kLength) return false;
    for (int race = 1; race <= kRaces; ++race) {
        const std::size_t at = 4 * static_cast<std::size_t>(race - 1);
        if (text[at + 1] != ':' || (race < kRaces && text[at + 3] != ' ')) return false;
        const auto a = EntryValue(text.substr(at, 1));
        const auto b = EntryValue(text.substr(at + 2, 1));
        if (!a || !b || *a == *b) return false;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::One, race) - 1)] = *a;
        e.racePoints[static_cast<std::size_t>(BoxOf(Player::Two, race) - 1)] = *b;
    }
    return true;
}

std::string HeaderLine(std::string_view key, int version) {
    return Join({std::string(kHeaderTitle), std::to_string(version), Escape(key)});
}

int VersionNeeded(const History& h) {
    int version = h.version;
    for (const auto& e : h.events) {
        if (!e.id.empty() || e.kind == EventKind::State || e.kind == EventKind::Merged)
            return std::max(version, kMergeVersion);
        if (e.kind == EventKind::Join) version = std::max(version, kJoinVersion);
        if (e.kind == EventKind::Import || e.kind == EventKind::Rename || e.kind == EventKind::Rebuild)
            version = std::max(version, 3);
        if (IsUndoRedo(e.kind)) version = std::max(version, kUndoVersion);
    }
    return version;
}

std::string UpgradedWith(std::string_view bytes, std::string_view key, int version, const Event& e) {
    return HeaderLine(key, version) + std::string(bytes.substr(bytes.find('\n') + 1)) + EventLine(e);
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
        case EventKind::Round:
            roundFields();
            if (!e.id.empty()) fields.push_back(e.id);
            break;
        case EventKind::Correct:
            fields.push_back(std::to_string(e.round));
            roundFields();
            break;
        case EventKind::Delete: fields.push_back(std::to_string(e.round)); break;
        case EventKind::Close:
            fields.push_back(e.figures.currentRounds + " " + std::to_string(e.figures.p1Wins) + " " +
                             std::to_string(e.figures.p2Wins) + " " + std::to_string(e.figures.p1Points) + " " +
                             std::to_string(e.figures.p2Points));
            if (!e.id.empty()) fields.push_back(e.id);
            break;
        case EventKind::State:
            fields.push_back(e.id);
            fields.push_back(e.from);
            fields.push_back(e.to);
            break;
        case EventKind::Merged: break;
        case EventKind::Rename:
            fields.push_back(std::to_string(e.round));
            fields.push_back(Escape(e.from));
            fields.push_back(Escape(e.to));
            break;
        case EventKind::Join:
            fields.push_back(std::to_string(e.round));
            fields.push_back(Escape(e.from));
            fields.push_back(Escape(e.to));
            fields.push_back(e.joined ? Escape(e.joined->bytes) : std::string());
            break;
        case EventKind::Rebuild: {
            std::string hex = "-";
            if (e.fileBefore) {
                static constexpr char kDigits[] = "0123456789abcdef";
                hex.clear();
                for (unsigned char c : *e.fileBefore) {
                    hex += kDigits[c >> 4];
                    hex += kDigits[c & 15];
                }
            }
            fields.push_back(std::move(hex));
            break;
        }
        case EventKind::Undo:
        case EventKind::Revert:
        case EventKind::Redo:
        case EventKind::Import: break;
    }
    return Join(fields);
}

std::string EncodeHistory(const History& h) {
    std::string out = HeaderLine(h.key, VersionNeeded(h));
    if (h.baseline) out += BaselineLine(*h.baseline, h.baselineWhen);
    for (const auto& e : h.events) out += EventLine(e);
    return out;
}

HistoryParser::HistoryParser(EventSink each) : each_(std::move(each)) {}

Status HistoryParser::Line(std::string_view line) {
    ++lineNo_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto where = [&] { return "line " + std::to_string(lineNo_) + " of the history: "; };
    if (!header_) {
        const auto f = SplitTabs(line);
        if (f.size() != 3 || f[0] != kHeaderTitle) return Error{where() + "it is not a history file"};
        int version = 0;
        if (!ParseSmall(f[1], version) || version < kFirstVersion || version > kFormatVersion)
            return Error{where() + "its version " + std::string(f[1].substr(0, 20)) + " is not known"};
        parsed_.history.version = version;
        scratch_.version = version;
        if (!Unescape(f[2], parsed_.history.key) || parsed_.history.key.empty()) return Error{where() + "no Player Set is named"};
        header_ = true;
        return Status::Ok();
    }
    // Events go to the sink one by one; a baseline only before the first.
    if ((events_ > 0 || parsed_.history.baseline) && line.rfind("baseline\t", 0) == 0)
        return Error{where() + "a baseline stands only before every event"};
    scratch_.events.clear();
    if (auto err = ParseLine(line, scratch_)) return Error{where() + *err};
    if (scratch_.events.empty()) {
        parsed_.history.baseline = std::move(scratch_.baseline);
        parsed_.history.baselineWhen = std::move(scratch_.baselineWhen);
        scratch_.baseline.reset();
        return Status::Ok();
    }
    ++events_;
    if (auto err = each_(std::move(scratch_.events.front()), events_)) return Error{where() + *err};
    return Status::Ok();
}

Status HistoryParser::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            partial_.append(bytes);
            return Status::Ok();
        }
        Status s = Status::Ok();
        if (partial_.empty()) {
            s = Line(bytes.substr(0, lf));
        } else {
            partial_.append(bytes.substr(0, lf));
            s = Line(partial_);
            partial_.clear();
        }
        if (!s) return s;
        read_ += lf + 1;
        parsed_.wholeBytes = read_;
        bytes.remove_prefix(lf + 1);
    }
    return Status::Ok();
}

Result<ParsedHistory> HistoryParser::Finish() {
    // A last line without its end was cut short while it was written: not part of the history.
    if (!partial_.empty()) parsed_.tornLine = store::DecodeLine(partial_);
    if (!header_ && !parsed_.tornLine) return Error{"line 1 of the history: the file is empty"};
    if (!header_) return Error{"line 1 of the history: it was cut short"};
    return std::move(parsed_);
}

Result<ParsedHistory> ParseHistory(std::string_view bytes) {
    std::vector<Event> events;
    events.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    HistoryParser parser([&events](Event&& e, std::size_t) -> std::optional<std::string> {
        events.push_back(std::move(e));
        return std::nullopt;
    });
    if (Status s = parser.Feed(bytes); !s) return Error{s.message()};
    auto parsed = parser.Finish();
    if (!parsed) return parsed;
    parsed->history.events = std::move(events);
    return parsed;
}

}  // namespace tt::history
