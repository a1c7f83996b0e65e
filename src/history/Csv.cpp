#include "history/Csv.h"

#include <map>
#include <set>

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
    std::vector<std::string> c{std::string(key), r.when, r.entry.player1, r.entry.player2, r.entry.difficulty};
    for (int race = 1; race <= kRaces; ++race) {
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::One, race)]));
        c.push_back(std::to_string(r.entry.racePoints[Box(Player::Two, race)]));
    }
    const auto t = recording::TotalsOf(r.entry);
    c.push_back(std::to_string(t.total1));
    c.push_back(std::to_string(t.total2));
    c.push_back(WinnerCell(r.entry));
    c.push_back(std::to_string(r.tourney));
    c.push_back(r.closedAfter);
    c.push_back("");
    return c;
}

std::vector<std::string> BaselineCells(std::string_view key, const store::PlayerSetFile& f, const std::string& when,
                                       const std::string& closedAfter) {
    std::vector<std::string> c{std::string(key), when, f.player1Name, f.player2Name, DifficultyOfKey(key)};
    c.resize(kCells);
    c[kEarlyClose] = closedAfter;
    std::string lines;
    for (const auto& l : store::ToLines(f)) {
        if (!lines.empty()) lines += '\n';
        lines += l;
    }
    c[kBaseline] = lines;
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
    if (st->history.baseline)
        rows.baseline = BaselineCells(key, *st->history.baseline, st->history.baselineWhen, st->replayed.closedAfterBaseline);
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

// One Player Set as the import builds it.
struct Building {
    History history;
    std::optional<store::PlayerSetFile> file;
    int firstLine = 0;
};

// What the import records, in the order of the rows.
struct Step {
    std::size_t set = 0;
    bool baseline = false;
    recording::RoundEntry entry;
    bool close = false;
};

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

Result<std::vector<CsvRecord>> ParseCsv(std::string_view t) {
    std::vector<CsvRecord> records;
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
        records.push_back(std::move(rec));
    }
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

Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv) {
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    auto records = ParseCsv(csv);
    if (!records) return Error{"The file was not imported: " + records.error().message + "."};
    auto refuse = [](int line, const std::string& why) {
        return Error{"The file was not imported: line " + std::to_string(line) + ": " + why + "."};
    };
    if (records->empty() || records->front().cells != CsvHeader())
        return refuse(1, "the header row is not the one an export writes");

    auto p1Listed = store::ReadEntries(folder, store::SetupList::Player1Names);
    auto p2Listed = store::ReadEntries(folder, store::SetupList::Player2Names);
    if (!p1Listed || !p2Listed) return Error{"The file was not imported: the name lists cannot be read."};
    std::set<std::string> p1Names(p1Listed->begin(), p1Listed->end()), p2Names(p2Listed->begin(), p2Listed->end());

    std::vector<Building> sets;
    std::map<std::string, std::size_t> setOf;
    std::vector<Step> steps;
    ImportSummary summary;
    for (std::size_t r = 1; r < records->size(); ++r) {
        const auto& rec = (*records)[r];
        const int line = rec.line;
        const auto& c = rec.cells;
        if (c.size() == 1 && c[0].empty()) continue;  // a blank line
        if (c.size() != kCells)
            return refuse(line, std::to_string(kCells) + " cells expected, " + std::to_string(c.size()) + " found");
        for (const auto& cell : c)
            if (store::DecodeLine(cell) != cell) return refuse(line, "a cell is not UTF-8 text");
        const std::string& key = c[0];
        const bool isBaseline = !c[kBaseline].empty();
        recording::RoundEntry entry{c[2], c[3], c[4], {}};
        if (!store::IsPlayerName(entry.player1) || !store::IsPlayerName(entry.player2) || entry.player1 == entry.player2)
            return refuse(line, "the names cannot be a Player Set's");
        if (!IsDifficulty(entry.difficulty)) return refuse(line, "the difficulty is not Easy, Medium or Hard");
        if (key != PlayerSetKey(entry.player1, entry.player2, entry.difficulty) || !store::IsPlainFileName(key))
            return refuse(line, "the Player Set is not the names and difficulty of the row");
        if (!(isBaseline && c[1].empty()) && !IsDateTime(c[1]))
            return refuse(line, "the date and time is not written YYYY-MM-DD HH:MM:SS");
        if (!c[kEarlyClose].empty() && !IsDateTime(c[kEarlyClose]))
            return refuse(line, "the early close is not a date and time");
        if (p2Names.count(entry.player1)) return refuse(line, "Player1 " + entry.player1 + " is a Player2 already");
        if (p1Names.count(entry.player2)) return refuse(line, "Player2 " + entry.player2 + " is a Player1 already");
        p1Names.insert(entry.player1);
        p2Names.insert(entry.player2);

        auto [it, isNew] = setOf.emplace(key, sets.size());
        if (isNew) {
            if (store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key)))
                return refuse(line, "the Player Set " + key + " has results in this folder already");
            sets.push_back({History{key, std::nullopt, "", {}}, std::nullopt, line});
        }
        Building& b = sets[it->second];
        Step step{it->second, isBaseline, entry, !c[kEarlyClose].empty()};

        if (isBaseline) {
            if (!isNew) return refuse(line, "a baseline row comes before every other row of its Player Set");
            for (std::size_t k = kFirstRace; k < kBaseline; ++k)
                if (k != kEarlyClose && !c[k].empty()) return refuse(line, "a baseline row has no race entries, totals, winner or Tourney");
            std::vector<std::string> lines;
            std::string_view rest = c[kBaseline];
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
            step.entry = entry;
            const auto t = recording::TotalsOf(entry);
            if (c[kTotal1] != std::to_string(t.total1) || c[kTotal2] != std::to_string(t.total2))
                return refuse(line, "the totals are not the sums of the entries");
            if (c[kWinner] != WinnerCell(entry)) return refuse(line, "the winner is not the one the totals give");
            int tourney = 0;
            const std::int64_t expected = (b.file ? b.file->tourneysPlayed : 0) + 1;
            if (!IsNumber(c[kTourney], tourney) || tourney != expected)
                return refuse(line, "the Tourney is not " + std::to_string(expected));
            b.history.events.push_back({EventKind::Round, c[1], entry, 0, {}});
            b.file = b.file ? recording::FoldRound(*b.file, entry) : recording::FirstRoundFile(entry);
            ++summary.rounds;
        }
        if (step.close) {
            if (!b.file || b.file->currentRounds < 1 || b.file->currentRounds > 9)
                return refuse(line, "no Tourney is open for the early close");
            auto fig = recording::CurrentFiguresOf(*b.file, "");
            b.history.events.push_back({EventKind::Close, c[kEarlyClose], {}, 0, fig});
            b.file = recording::CloseEarly(*b.file, fig);
        }
        steps.push_back(std::move(step));
    }
    // The histories must replay to the files just folded.
    for (const auto& b : sets) {
        auto replayed = Replay(b.history);
        if (!replayed || replayed->file != b.file) return refuse(b.firstLine, "the Player Set's rows do not replay");
    }

    // Everything checked: now write.
    const std::string failed = "The import stopped part-way: ";
    if (Status s = folder.EnsureFolders(); !s) return Error{failed + s.message()};
    if (auto s = store::EnsureSetList(folder); !s) return Error{failed + s.error().message};
    std::vector<std::optional<store::PlayerSetFile>> files(sets.size());
    for (const auto& step : steps) {
        const std::string& key = sets[step.set].history.key;
        auto& file = files[step.set];
        if (step.baseline) {
            file = sets[step.set].history.baseline;
            for (auto [list, text] : {std::pair{store::SetupList::Keys, key}, {store::SetupList::Player1Names, step.entry.player1},
                                      {store::SetupList::Player2Names, step.entry.player2}})
                if (Status s = store::AddEntry(folder, list, text); !s) return Error{failed + s.message()};
            if (Status s = store::CreatePlayerSet(folder, key, *file); !s) return Error{failed + s.message()};
        } else {
            if (auto r = recording::RecordRound(folder, step.entry); !r) return Error{failed + r.error().message};
            file = file ? recording::FoldRound(*file, step.entry) : recording::FirstRoundFile(step.entry);
        }
        if (step.close) {
            file = recording::CloseEarly(*file, recording::CurrentFiguresOf(*file, key));
            if (Status s = store::ReplacePlayerSet(folder, key, *file); !s) return Error{failed + s.message()};
        }
    }
    for (const auto& b : sets)
        if (Status s = WriteNewHistory(folder, b.history); !s) return Error{failed + s.message()};
    summary.playerSets = static_cast<int>(sets.size());
    return summary;
}

}  // namespace tt::history
