#include "history/Csv.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "history/Keeper.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

constexpr std::size_t kRaceCells = 2 * static_cast<std::size_t>(kRaces);
constexpr std::size_t kFirstRace = 5;
constexpr std::size_t kTotal1 = kFirstRace + kRaceCells;
constexpr std::size_t kTotal2 = kTotal1 + 1;
constexpr std::size_t kWinner = kTotal1 + 2;
constexpr std::size_t kTourney = kTotal1 + 3;
constexpr std::size_t kEarlyClose = kTotal1 + 4;
constexpr std::size_t kBaseline = kTotal1 + 5;
constexpr std::size_t kCells = kBaseline + 1;

std::size_t Box(Player p, int race) { return static_cast<std::size_t>(BoxOf(p, race) - 1); }

std::string DifficultyOfKey(std::string_view key) {
    auto parts = SplitPlayerSetKey(key);
    return parts ? std::move(parts->difficulty) : std::string();
}

std::string WinnerCell(const recording::RoundEntry& e) {
    const auto t = recording::TotalsOf(e);
    switch (RoundWinner(t.total1, t.total2)) {
        case Outcome::Player1: return e.player1;
        case Outcome::Player2: return e.player2;
        case Outcome::Drawn: break;
    }
    return "Drawn";
}

std::vector<std::string> RoundCells(std::string_view key, const RoundRow& r) {
    std::vector<std::string> c{TextCell(key), r.when, TextCell(r.entry.player1), TextCell(r.entry.player2),
                               TextCell(r.entry.difficulty)};
    for (int race = 1; race <= kRaces; ++race) {
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::One, race)]));
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::Two, race)]));
    }
    const auto t = recording::TotalsOf(r.entry);
    c.push_back(std::to_string(t.total1));
    c.push_back(std::to_string(t.total2));
    c.push_back(TextCell(WinnerCell(r.entry)));
    c.push_back(std::to_string(r.tourney));
    c.push_back(r.closedAfter);
    c.push_back("");
    return c;
}

std::vector<std::string> BaselineCells(std::string_view key, const store::PlayerSetFile& f, const std::string& when,
                                       const std::string& closedAfter) {
    std::vector<std::string> c{TextCell(key), when, TextCell(f.player1Name), TextCell(f.player2Name),
                               TextCell(DifficultyOfKey(key))};
    c.resize(kCells);
    c[kEarlyClose] = closedAfter;
    std::string lines;
    for (const auto& l : store::ToLines(f)) {
        if (!lines.empty()) lines += '\n';
        lines += l;
    }
    c[kBaseline] = TextCell(lines);
    return c;
}

struct SetRows {
    std::vector<std::string> baseline;  // empty when there is none
    std::vector<std::pair<std::string, std::vector<std::string>>> rounds;  // date-time, cells
};

Result<SetRows> RowsOf(const store::DataFolder& folder, const std::string& key) {
    SetRows rows;
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->agreement == Agreement::NoHistory) {
        if (st->replayed.file) rows.baseline = BaselineCells(key, *st->replayed.file, "", "");
        return rows;
    }
    if (const auto* baseline = StandingBaseline(st->history, st->replayed))
        rows.baseline = BaselineCells(key, *baseline, st->history.baselineWhen, st->replayed.closedAfterBaseline);
    for (const auto& r : st->replayed.rounds) rows.rounds.emplace_back(r.when, RoundCells(key, r));
    return rows;
}

bool IsNumber(std::string_view s, int& value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return s.size() == 1 || s[0] != '0';
}

// A Player Set's name is a file name.
constexpr std::size_t kLongestKey = store::kLongestFileName;

// Why a row's names and difficulty cannot make a Player Set (the entry screen
// refuses the same); nothing when they can.
std::optional<std::string> PlayerSetFault(const recording::RoundEntry& e) {
    for (const auto& [role, name, placeholder] : {std::tuple{"Player1", &e.player1, kPlayer1Placeholder},
                                                  std::tuple{"Player2", &e.player2, kPlayer2Placeholder}}) {
        if (name->empty()) return std::string(role) + " is empty";
        if (*name == placeholder) return std::string(role) + " is \"" + std::string(placeholder) + "\", which stands for an empty box";
        // A name too long is told as such below, by the Player Set's name it would make.
        if (name->size() <= kLongestKey && !store::IsPlayerName(*name))
            return std::string(role) + " may not be 0, . or .., or hold / \\ & ( ) or a control character";
    }
    if (e.player1 == e.player2) return "Player1 and Player2 are the same name";
    if (!IsDifficulty(e.difficulty)) return "the difficulty is not Easy, Medium or Hard";
    const auto length = PlayerSetKey(e.player1, e.player2, e.difficulty).size();
    if (length > kLongestKey)
        return "the names are too long: the Player Set's name, Player1&Player2(Difficulty), comes to " +
               std::to_string(length) + " bytes, and it may have at most " + std::to_string(kLongestKey);
    return std::nullopt;
}

}  // namespace

std::vector<std::string> CsvHeader() {
    std::vector<std::string> h{"Player Set", "Date and time", "Player1", "Player2", "Difficulty"};
    for (int race = 1; race <= kRaces; ++race) {
        h.push_back(std::string(TrackName(race)) + " Player1");
        h.push_back(std::string(TrackName(race)) + " Player2");
    }
    for (const char* c : {"Player1 total", "Player2 total", "Winner", "Tourney", "Early close", "Baseline"}) h.push_back(c);
    return h;
}

std::string TextCell(std::string_view text) {
    const bool marked = !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
    return marked ? "'" + std::string(text) : std::string(text);
}

std::string TextOfCell(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
    return std::string(cell);
}

std::string CsvRow(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) row += ',';
        const std::string& c = cells[i];
        if (c.find_first_of(",\"\r\n") == std::string::npos && (c.empty() || (c.front() != ' ' && c.back() != ' '))) {
            row += c;
            continue;
        }
        row += '"';
        for (char ch : c) {
            if (ch == '"') row += '"';
            row += ch;
        }
        row += '"';
    }
    row += "\r\n";
    return row;
}

Status ForEachCsvRecord(std::string_view t, const std::function<Status(const CsvRecord&, std::size_t read)>& each) {
    int line = 1;
    std::size_t i = 0;
    while (i < t.size()) {
        CsvRecord rec;
        rec.line = line;
        std::string cell;
        for (;;) {
            // One cell.
            cell.clear();
            if (i < t.size() && t[i] == '"') {
                const int started = line;
                ++i;
                for (;;) {
                    if (i >= t.size()) return Error{"line " + std::to_string(started) + ": a quoted cell is not closed"};
                    if (t[i] == '"') {
                        if (i + 1 < t.size() && t[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (t[i] == '\n') ++line;
                    cell += t[i++];
                }
                if (i < t.size() && t[i] != ',' && t[i] != '\r' && t[i] != '\n')
                    return Error{"line " + std::to_string(line) + ": a quoted cell goes on after its closing quote"};
            } else {
                while (i < t.size() && t[i] != ',' && t[i] != '\r' && t[i] != '\n') {
                    if (t[i] == '"') return Error{"line " + std::to_string(line) + ": a quote inside an unquoted cell"};
                    cell += t[i++];
                }
            }
            rec.cells.push_back(cell);
            if (i < t.size() && t[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < t.size() && t[i] == '\r') ++i;
        if (i < t.size() && t[i] == '\n') ++i;
        ++line;
        if (Status s = each(rec, i); !s) return s;
    }
    return Status::Ok();
}

Result<std::vector<CsvRecord>> ParseCsv(std::string_view t) {
    std::vector<CsvRecord> records;
    if (Status s = ForEachCsvRecord(t, [&](const CsvRecord& rec, std::size_t) {
            records.push_back(rec);
            return Status::Ok();
        });
        !s)
        return Error{s.message()};
    return records;
}

Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys) {
    std::vector<SetRows> sets;
    for (const auto& key : keys) {
        if (!store::IsPlainFileName(key)) continue;
        auto rows = RowsOf(folder, key);
        if (!rows) return rows.error();
        sets.push_back(std::move(*rows));
    }
    std::string out = CsvRow(CsvHeader());
    for (const auto& s : sets)
        if (!s.baseline.empty()) out += CsvRow(s.baseline);
    // Every Round by its date and time; a Player Set's own Rounds keep their order.
    std::vector<std::size_t> next(sets.size(), 0);
    for (;;) {
        std::optional<std::size_t> pick;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            if (next[k] == sets[k].rounds.size()) continue;
            if (!pick || sets[k].rounds[next[k]].first < sets[*pick].rounds[next[*pick]].first) pick = k;
        }
        if (!pick) break;
        out += CsvRow(sets[*pick].rounds[next[*pick]++].second);
    }
    return out;
}

Result<std::string> ExportAllCsv(const store::DataFolder& folder) {
    auto keys = store::ReadEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    return ExportCsv(folder, *keys);
}

Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                                const std::string& when) {
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    auto refuse = [](int line, const std::string& why) {
        return Error{"The file was not imported: line " + std::to_string(line) + ": " + why + "."};
    };

    auto p1Listed = store::ReadEntries(folder, store::SetupList::Player1Names);
    auto p2Listed = store::ReadEntries(folder, store::SetupList::Player2Names);
    if (!p1Listed || !p2Listed) return Error{"The file was not imported: the name lists cannot be read."};
    std::set<std::string> p1Names(p1Listed->begin(), p1Listed->end()), p2Names(p2Listed->begin(), p2Listed->end());

    // What the lists gain, each entry once, in the order the rows first name it.
    ImportPlan plan;
    std::set<std::string> gained[3];
    const auto gain = [&](std::vector<std::string>& list, std::size_t which, const std::string& text) {
        if (gained[which].insert(text).second) list.push_back(text);
    };

    std::vector<int> firstLine;
    std::map<std::string, std::size_t> setOf;
    const std::size_t totalLines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1;
    bool header = true;
    Status checked = ForEachCsvRecord(csv, [&](const CsvRecord& rec, std::size_t) -> Status {
        const int line = rec.line;
        const auto& c = rec.cells;
        if (header) {
            header = false;
            if (c != CsvHeader()) return refuse(1, "the header row is not the one an export writes");
            return Status::Ok();
        }
        if (control.Cancelled()) return Error{std::string(kImportCancelled)};
        if (control.progress && line % 512 == 0) control.progress(ImportStage::Checking, static_cast<std::size_t>(line), totalLines);
        if (c.size() == 1 && c[0].empty()) return Status::Ok();  // a blank line
        if (c.size() != kCells)
            return refuse(line, std::to_string(kCells) + " cells expected, " + std::to_string(c.size()) + " found");
        for (const auto& cell : c)
            if (store::DecodeLine(cell) != cell) return refuse(line, "a cell is not UTF-8 text");
        const std::string key = TextOfCell(c[0]);
        const std::string baselineText = TextOfCell(c[kBaseline]);
        const bool isBaseline = !baselineText.empty();
        recording::RoundEntry entry{TextOfCell(c[2]), TextOfCell(c[3]), TextOfCell(c[4]), {}};
        if (auto fault = PlayerSetFault(entry)) return refuse(line, *fault);
        if (key != PlayerSetKey(entry.player1, entry.player2, entry.difficulty) || !store::IsPlainFileName(key))
            return refuse(line, "the Player Set is not the names and difficulty of the row");
        if (!(isBaseline && c[1].empty()))
            if (auto fault = DateTimeFault(c[1])) return refuse(line, "the date and time " + *fault);
        if (!c[kEarlyClose].empty())
            if (auto fault = DateTimeFault(c[kEarlyClose])) return refuse(line, "the early close " + *fault);
        if (p2Names.count(entry.player1)) return refuse(line, "Player1 " + entry.player1 + " is a Player2 already");
        if (p1Names.count(entry.player2)) return refuse(line, "Player2 " + entry.player2 + " is a Player1 already");
        p1Names.insert(entry.player1);
        p2Names.insert(entry.player2);

        auto [it, isNew] = setOf.emplace(key, plan.sets.size());
        if (isNew) {
            if (store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key)))
                return refuse(line, "the Player Set " + key + " has results in this folder already");
            plan.sets.push_back({History{key, std::nullopt, "", {}}, std::nullopt});
            firstLine.push_back(line);
        }
        ImportedSet& b = plan.sets[it->second];

        if (isBaseline) {
            if (!isNew) return refuse(line, "a baseline row comes before every other row of its Player Set");
            for (std::size_t k = kFirstRace; k < kBaseline; ++k)
                if (k != kEarlyClose && !c[k].empty()) return refuse(line, "a baseline row has no race entries, totals, winner or Tourney");
            std::vector<std::string> lines;
            std::string_view rest = baselineText;
            for (;;) {
                const auto lf = rest.find('\n');
                std::string_view l = rest.substr(0, lf);
                if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
                lines.emplace_back(l);
                if (lf == std::string_view::npos) break;
                rest.remove_prefix(lf + 1);
            }
            if (lines.size() != static_cast<std::size_t>(store::kPlayerSetLines)) return refuse(line, "a baseline holds 136 lines");
            auto file = store::ParsePlayerSet(lines);
            if (!file) return refuse(line, "the baseline is damaged: " + file.error().message);
            if (file->player1Name != entry.player1 || file->player2Name != entry.player2)
                return refuse(line, "the baseline holds other names");
            b.history.baseline = *file;
            b.history.baselineWhen = c[1].empty() ? NowLocal() : c[1];
            b.file = *file;
            // A baseline lists its Player Set as the file it stands for was listed.
            gain(plan.keys, 0, key);
            gain(plan.player1Names, 1, entry.player1);
            gain(plan.player2Names, 2, entry.player2);
        } else {
            for (int race = 1; race <= kRaces; ++race) {
                const std::size_t at = kFirstRace + 2 * static_cast<std::size_t>(race - 1);
                const auto e1 = EntryValue(c[at]);
                const auto e2 = EntryValue(c[at + 1]);
                if (!e1 || !e2) return refuse(line, "the entries of " + std::string(TrackName(race)) + " are not 0, 1, 3, 6 or 9");
                if (*e1 == *e2) return refuse(line, "the two entries of " + std::string(TrackName(race)) + " are equal");
                entry.racePoints[Box(Player::One, race)] = *e1;
                entry.racePoints[Box(Player::Two, race)] = *e2;
            }
            const auto t = recording::TotalsOf(entry);
            if (c[kTotal1] != std::to_string(t.total1) || c[kTotal2] != std::to_string(t.total2))
                return refuse(line, "the totals are not the sums of the entries");
            if (TextOfCell(c[kWinner]) != WinnerCell(entry)) return refuse(line, "the winner is not the one the totals give");
            int tourney = 0;
            const std::int64_t expected = (b.file ? b.file->tourneysPlayed : 0) + 1;
            if (!IsNumber(c[kTourney], tourney) || tourney != expected)
                return refuse(line, "the Tourney is not " + std::to_string(expected));
            b.file = b.file ? recording::FoldRound(*b.file, entry) : recording::FirstRoundFile(entry);
            // As the recording of the Round would list it: the names, then the key, then Listc.
            gain(plan.player1Names, 1, entry.player1);
            gain(plan.player2Names, 2, entry.player2);
            gain(plan.keys, 0, key);
            plan.last = store::LastSet{entry.player1, entry.player2, entry.difficulty};
            b.history.events.push_back({EventKind::Round, c[1], std::move(entry), 0, {}});
            ++plan.rounds;
        }
        if (!c[kEarlyClose].empty()) {
            if (!b.file || b.file->currentRounds < 1 || b.file->currentRounds > 9)
                return refuse(line, "no Tourney is open for the early close");
            auto fig = recording::CurrentFiguresOf(*b.file, "");
            b.history.events.push_back({EventKind::Close, c[kEarlyClose], {}, 0, fig});
            b.file = recording::CloseEarly(*b.file, fig);
        }
        return Status::Ok();
    });
    if (!checked) {
        const std::string& why = checked.message();
        if (why.rfind("The file was not imported", 0) == 0 || why == kImportCancelled) return Error{why};
        return Error{"The file was not imported: " + why + "."};
    }
    if (header) return refuse(1, "the header row is not the one an export writes");

    // The histories must replay to the files just folded, and each file must
    // be one the program can keep.
    for (std::size_t k = 0; k < plan.sets.size(); ++k) {
        const auto& b = plan.sets[k];
        auto replayed = Replay(b.history);
        if (!replayed || replayed->file != b.file) return refuse(firstLine[k], "the Player Set's rows do not replay");
        if (b.file) {
            if (auto valid = store::ParsePlayerSet(store::ToLines(*b.file)); !valid)
                return refuse(firstLine[k], "the Player Set's file would not be valid (" + valid.error().message + ")");
        }
    }
    if (control.progress) control.progress(ImportStage::Checking, totalLines, totalLines);
    // Each history ends its imported lines with one import line, the same in
    // all of them: the import is one change, which File > Undo takes back whole.
    const std::string now = when.empty() ? NowLocal() : when;
    for (auto& set : plan.sets) set.history.events.push_back({EventKind::Import, now, {}, 0, {}});
    return WriteImport(folder, plan, control);
}

}  // namespace tt::history
