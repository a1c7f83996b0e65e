/*
 * Reads and writes history files, whose lines are tab-separated and end in CRLF: a header with
 * title, format version and escaped key, then an optional baseline line, then one line per event.
 * Fields are escaped so that a tab or a line end never appears inside one. HistoryParser takes
 * bytes in pieces, cuts them into lines, checks the header, then parses each line into a reused
 * scratch History and hands each event to its sink. ParseHistory drives the parser over a whole
 * buffer and collects the events. HistoryUpgrade rewrites the header of a stream to a new version
 * and passes the rest through unchanged.
 */
#include "history/HistoryFile.h"

#include <algorithm>

#include "history/changes/ChangeKinds.h"
#include "history/changes/LineFields.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

std::string Escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            // Backslash is escaped as well, so unescaping can tell a literal backslash from an
            // escape: "a<TAB>b" becomes "a\tb", and that turns back into "a<TAB>b".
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
        // A backslash at the end of the field, or followed by anything other than \, t, r or n,
        // makes the field badly written.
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


std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '\t';
        line += fields[i];
    }
    line += "\r\n";
    return line;
}

// Puts a line's fields into `fields`, whose storage is kept from line to line.
void SplitTabsInto(std::string_view line, std::vector<std::string_view>& fields) {
    // n tabs give n+1 fields, and an empty line gives one empty field, so `fields` is never empty.
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// `f` holds the line's fields, its storage kept from line to line by the
// parser (a join's line parses the history it holds with a parser of its own).
std::optional<std::string> ParseLine(std::string_view line, History& h, std::vector<std::string_view>& f) {
    SplitTabsInto(line, f);
    // Safe to read even for a line with no tab, because splitting always leaves at least one
    // field.
    const std::string_view word = f[0];
    if (f.size() < 2) return "no date and time where one belongs";
    if (auto fault = DateTimeFault(f[1])) return "the date and time " + *fault;
    if (word == "baseline") {
        // `h` is the scratch of HistoryParser, cleared before each line, so this check only
        // catches a baseline within the same History. The parser checks across lines itself.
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
    const auto kind = KindOfWord(word);
    if (!kind) return "unknown event \"" + std::string(word.substr(0, 40)) + "\"";
    // Read in place, where it is kept: an event is large to move.
    Event& e = h.events.emplace_back();
    e.when.assign(f[1]);
    auto fault = WithKind(*kind, [&]<class Home>() -> std::optional<std::string> {
        // A kind newer than the file's declared version is refused, so a file never holds lines
        // that its header's version cannot describe.
        if (h.version < Home::kSince)
            return std::string(Home::kLine) + " needs version " + std::to_string(Home::kSince) + " of the history";
        e.kind = Home::kKind;
        return Home::Read(f, h.version, e);
    });
    if (fault) h.events.pop_back();
    return fault;
}

}  // namespace

bool IsRoundId(std::string_view text) {
    std::string scratch;
    // Only whether the text parses matters; the parsed value in `scratch` is thrown away.
    return ParseId(text, scratch);
}

std::string EscapeField(std::string_view text) { return Escape(text); }
bool UnescapeField(std::string_view field, std::string& text) { return Unescape(field, text); }

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(8);  // every event's line in one allocation
    SplitTabsInto(line, fields);
    return fields;
}

std::optional<std::string> DateTimeFault(std::string_view t) {
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    // The shape is checked character by character against "dddd-dd-dd dd:dd:dd" before any number
    // is read. Because the width is fixed, two valid texts compare as text in the same order as in
    // time.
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
    // Leap years follow the Gregorian rule: divisible by 4, except century years not divisible by
    // 400.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return "names no day of the calendar (" + std::string(t.substr(0, 10)) + ")";
    // Seconds may reach 60 to allow a leap second. Hours stop at 23 and minutes at 59.
    if (num(11, 2) > 23 || num(14, 2) > 59 || num(17, 2) > 60)
        return "names no time of day (" + std::string(t.substr(11)) + ")";
    return std::nullopt;
}

bool IsDateTime(std::string_view t) { return !DateTimeFault(t); }

std::string EntriesText(const recording::RoundEntry& e) {
    std::string out;
    for (int race = 1; race <= kRaces; ++race) {
        if (race > 1) out += ' ';
        // BoxOf counts from 1, so one is taken off to index `racePoints`. Each race is written
        // "p1:p2", and the races are separated by single spaces.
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
        // The two entries of a race may not be equal, the same rule ReadRaces applies to CSV rows.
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
    // The result is the file's own version or the highest any event needs, whichever is greater,
    // so that EncodeHistory never writes an event under a version too old for it.
    int version = h.version;
    for (const auto& e : h.events)
        version = std::max(version, WithKind(e.kind, [&]<class Home>() -> int { return Home::VersionOf(e); }));
    return version;
}

std::string UpgradedWith(std::string_view bytes, std::string_view key, int version, const Event& e) {
    // Everything up to and including the first LF is replaced by the new header. With no LF, find
    // gives npos, and npos+1 wraps to 0, so all the bytes are kept after the header.
    return HeaderLine(key, version) + std::string(bytes.substr(bytes.find('\n') + 1)) + EventLine(e);
}

HistoryUpgrade::HistoryUpgrade(std::string_view key, int version, Sink out)
    : out_(std::move(out)), header_(HeaderLine(key, version)) {}

Status HistoryUpgrade::Feed(std::string_view bytes) {
    // Bytes before the first LF belong to the old header. They are held until that LF arrives,
    // then dropped in favour of the new header.
    if (!pastHeader_) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            held_.append(bytes);
            return Status::Ok();
        }
        pastHeader_ = true;
        held_.clear();
        bytes.remove_prefix(lf + 1);
        if (Status s = out_(header_); !s) return s;
    }
    return bytes.empty() ? Status::Ok() : out_(bytes);
}

Status HistoryUpgrade::Finish(std::string_view tail) {
    // Bytes without a line end are kept whole after the new header, as UpgradedWith keeps them.
    if (!pastHeader_) {
        pastHeader_ = true;
        if (Status s = out_(header_); !s) return s;
        if (!held_.empty()) {
            if (Status s = out_(held_); !s) return s;
        }
        held_.clear();
    }
    return tail.empty() ? Status::Ok() : out_(tail);
}

std::string BaselineLine(const store::PlayerSetFile& file, std::string_view when) {
    std::vector<std::string> fields{"baseline", std::string(when)};
    for (const auto& l : store::ToLines(file)) fields.push_back(Escape(l));
    return Join(fields);
}

std::string EventLine(const Event& e) {
    return WithKind(e.kind, [&]<class Home>() -> std::string {
        std::vector<std::string> fields{std::string(Home::kWord), e.when};
        Home::Write(e, fields);
        return Join(fields);
    });
}

std::string EncodeHistory(const History& h) {
    // The header's version comes from VersionNeeded, not from `h.version` alone.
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
        // Versions outside the range from kFirstVersion to kFormatVersion are refused. Only the
        // first 20 characters of the field go into the message.
        if (!ParseCount(f[1], version) || version < kFirstVersion || version > kFormatVersion)
            return Error{where() + "its version " + std::string(f[1].substr(0, 20)) + " is not known"};
        parsed_.history.version = version;
        // The scratch History needs the version too, because ParseLine checks each kind against
        // it.
        scratch_.version = version;
        if (!Unescape(f[2], parsed_.history.key) || parsed_.history.key.empty()) return Error{where() + "no Player Set is named"};
        header_ = true;
        return Status::Ok();
    }
    // Events go to the sink one by one; a baseline only before the first.
    if ((events_ > 0 || parsed_.history.baseline) && line.rfind("baseline\t", 0) == 0)
        return Error{where() + "a baseline stands only before every event"};
    scratch_.events.clear();
    if (auto err = ParseLine(line, scratch_, fields_)) return Error{where() + *err};
    const std::string& when = scratch_.events.empty() ? scratch_.baselineWhen : scratch_.events.front().when;
    // A plain text comparison is enough, since DateTimeFault has already fixed the shape of the
    // text.
    if (when > parsed_.history.latestWhen) parsed_.history.latestWhen = when;
    if (scratch_.events.empty()) {
        parsed_.history.baseline = std::move(scratch_.baseline);
        parsed_.history.baselineWhen = std::move(scratch_.baselineWhen);
        // A moved-from optional still holds a value, so it is reset to keep the next line's
        // baseline check in ParseLine from firing.
        scratch_.baseline.reset();
        return Status::Ok();
    }
    ++events_;
    // The sink gets the event with its 1-based count. A reason it returns refuses the history at
    // this line.
    if (auto err = each_(std::move(scratch_.events.front()), events_)) return Error{where() + *err};
    return Status::Ok();
}

Status HistoryParser::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            // A line split across calls is kept in `partial_` and completed by the next Feed, or
            // becomes the torn line in Finish.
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
        // `wholeBytes` counts only complete, accepted lines. A failing line is not counted.
        read_ += lf + 1;
        parsed_.wholeBytes = read_;
        bytes.remove_prefix(lf + 1);
    }
    return Status::Ok();
}

Result<ParsedHistory> HistoryParser::Finish() {
    // A last line without its end was cut short while it was written: not part of the history.
    if (!partial_.empty()) parsed_.tornLine = store::DecodeLine(partial_);
    // A missing header with no bytes at all means an empty file. A header without its line end
    // means a cut-short file.
    if (!header_ && !parsed_.tornLine) return Error{"line 1 of the history: the file is empty"};
    if (!header_) return Error{"line 1 of the history: it was cut short"};
    return std::move(parsed_);
}

Result<ParsedHistory> ParseHistory(std::string_view bytes) {
    std::vector<Event> events;
    // One event per line end at most, so the vector is never grown while the events are collected.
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
