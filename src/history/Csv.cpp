/*
 * Turns Player Set histories into CSV rows and reads such files back, either importing them into a
 * folder that lacks their Player Sets or merging them with what the folder holds. Export builds
 * each set's rows from its replayed history and the facts of its history file, then interleaves
 * all sets' Rounds by date and time after every baseline row. Reading runs through
 * ForEachCsvRecord, then ForEachRow (header detection, and row checks through ReadRow and one
 * shared NameRule), then a per-row callback. That callback either folds Rounds into new files for
 * an import plan or gathers RoundFacts for a merge plan. The column positions in the constants
 * below are shared by writer and reader, so the header functions and every row builder must change
 * together.
 */
#include "history/Csv.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "history/Merge.h"
#include "recording/Validation.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

// Cells 0 to 4 are key, date and time, Player1, Player2 and difficulty; each race then takes two
// cells, Player1's entry before Player2's.
constexpr std::size_t kRaceCells = 2 * static_cast<std::size_t>(kRaces);
constexpr std::size_t kFirstRace = 5;
constexpr std::size_t kTotal1 = kFirstRace + kRaceCells;
constexpr std::size_t kTotal2 = kTotal1 + 1;
constexpr std::size_t kWinner = kTotal1 + 2;
constexpr std::size_t kTourney = kTotal1 + 3;
constexpr std::size_t kEarlyClose = kTotal1 + 4;
constexpr std::size_t kBaseline = kTotal1 + 5;
// A file without identities ends with the Baseline cell and the identity columns follow it, so
// kCellsWithoutIds and kId name the same position.
constexpr std::size_t kCellsWithoutIds = kBaseline + 1;
constexpr std::size_t kId = kBaseline + 1;
constexpr std::size_t kChanged = kBaseline + 2;
constexpr std::size_t kDeleted = kBaseline + 3;
constexpr std::size_t kTakenBack = kBaseline + 4;
constexpr std::size_t kCells = kTakenBack + 1;
// The Deleted cell holds exactly this or nothing; ReadRow refuses anything else.
constexpr std::string_view kDeletedMark = "yes";

// BoxOf counts boxes from 1, while racePoints is indexed from 0.
std::size_t Box(Player p, int race) { return static_cast<std::size_t>(BoxOf(p, race) - 1); }

// Empty when the key does not split into names and difficulty.
std::string DifficultyOfKey(std::string_view key) {
    auto parts = SplitPlayerSetKey(key);
    return parts ? std::move(parts->difficulty) : std::string();
}

// Drawn totals give the literal word Drawn; ReadRow checks the Winner cell against this same
// function, so the word and the names must stay as written here.
std::string WinnerCell(const recording::RoundEntry& e) {
    const auto t = recording::TotalsOf(e);
    switch (RoundWinner(t.total1, t.total2)) {
        case Outcome::Player1: return e.player1;
        case Outcome::Player2: return e.player2;
        case Outcome::Drawn: break;
    }
    return "Drawn";
}

// Builds a standing Round's cells up to Early close, then pads with empty cells to the full width;
// the identity cells are left for FactCells. Totals are recomputed from the entries, not taken
// from anywhere else.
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
    c.resize(kCells);
    return c;
}

// What a Round's row says of its identity and of the decisions made about it.
void FactCells(std::vector<std::string>& c, const RoundFacts& f) {
    // closeChanged carries either kind of decision: the close's date and time when it stands,
    // otherwise the date and time it was taken back, so only one of the two cells is ever filled.
    c[kEarlyClose] = f.closed ? f.closeChanged : std::string();
    c[kTakenBack] = !f.closed ? f.closeChanged : std::string();
    // A baseline row keeps Id, Changed and Deleted empty, which is why ReadRow asks no Id of a
    // baseline.
    if (f.id == kBeforeEveryRound) return;  // a baseline row
    c[kId] = f.id;
    c[kChanged] = f.changed;
    // A Round without an entry is a deleted one.
    c[kDeleted] = f.entry ? std::string() : std::string(kDeletedMark);
}

// The latest date and time a Round's row tells of.
std::string LatestOf(const RoundFacts& f) { return std::max({f.when, f.changed, f.closeChanged}); }

// Builds the row of a Player Set's starting file: names, difficulty, Early close, and the whole
// file as one cell of lines joined by LF, with race, total and identity cells empty. CsvRow quotes
// that cell because it holds line feeds, and ReadRow splits it back on them.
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

// One Player Set's export: its baseline row, and its Round rows each paired with the date and time
// the export sorts them by.
struct SetRows {
    std::vector<std::string> baseline;  // empty when there is none
    std::vector<std::pair<std::string, std::vector<std::string>>> rounds;  // date-time, cells
};

// The facts of a Player Set's history, read whole: what a replay reads of a
// long history leaves out what the facts need.
Result<SetFacts> FactsOfHistoryFile(const store::DataFolder& folder, const std::string& key,
                                    std::string* bytesRead = nullptr) {
    auto bytes = store::ReadBytes(HistoryPath(folder, key), kMaxHistoryBytes);
    if (!bytes) return bytes.error();
    auto parsed = ParseHistory(*bytes);
    if (!parsed) return parsed.error();
    auto facts = FactsOf(parsed->history);
    // bytesRead is filled only when the facts came out, so a caller never holds the bytes of a
    // history whose facts failed.
    if (facts && bytesRead) *bytesRead = std::move(*bytes);
    return facts;
}

// With since empty every row goes out; otherwise only Rounds whose latest date and time is at or
// after since. A history that disagrees with its results fails the whole export.
Result<SetRows> RowsOf(const store::DataFolder& folder, const std::string& key, const std::string& since) {
    SetRows rows;
    auto st = ReadHistoryState(folder, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->agreement == Agreement::NoHistory) {
        // Its results are older than any history: nothing of it changed since.
        if (st->replayed.file && since.empty()) rows.baseline = BaselineCells(key, *st->replayed.file, "", "");
        return rows;
    }
    auto facts = FactsOfHistoryFile(folder, key);
    if (!facts) return facts.error();
    // Replayed Rounds carry no identity; the code takes facts->standing[i] as the identity of the
    // i-th replayed Round and finds its facts through this map.
    std::unordered_map<std::string_view, const RoundFacts*> byId;
    byId.reserve(facts->rounds.size());
    for (const RoundFacts& f : facts->rounds) byId.emplace(f.id, &f);
    // Compared as text; a Round counts as changed since when its date, its Changed or its close
    // decision is at or after since.
    const auto wanted = [&](const RoundFacts& f) { return since.empty() || LatestOf(f) >= since; };
    // The Rounds that stand, in their order, with the deleted ones by their date and time among them.
    std::vector<const RoundFacts*> gone;
    // Deleted Rounds have no place in the replay, so they are gathered here in the order the facts
    // list them.
    for (const RoundFacts& f : facts->rounds)
        if (!f.entry && wanted(f)) gone.push_back(&f);
    std::size_t g = 0;
    // Emits deleted Rounds, advancing g, until one is not earlier than *when; with nullptr it
    // emits all that are left. g lives across calls, so each deleted Round goes out once.
    const auto goneUntil = [&](const std::string* when) {
        for (; g < gone.size() && (!when || gone[g]->when < *when); ++g) {
            std::vector<std::string> c(kCells);
            // A deleted Round has no entry to take names from, so they come from the key; if the
            // key does not split, those three cells stay empty.
            const auto parts = SplitPlayerSetKey(key);
            c[0] = TextCell(key);
            c[1] = gone[g]->when;
            if (parts) {
                c[2] = TextCell(parts->player1);
                c[3] = TextCell(parts->player2);
                c[4] = TextCell(parts->difficulty);
            }
            FactCells(c, *gone[g]);
            rows.rounds.emplace_back(gone[g]->when, std::move(c));
        }
    };
    for (std::size_t i = 0; i < st->replayed.rounds.size(); ++i) {
        const RoundRow& r = st->replayed.rounds[i];
        const RoundFacts& f = *byId.at(facts->standing[i]);
        // Deleted Rounds are placed before this Round even when since filters this Round out, so
        // their place among the rows does not hang on the filter.
        goneUntil(&r.when);
        if (!wanted(f)) continue;
        auto c = RoundCells(key, r);
        FactCells(c, f);
        rows.rounds.emplace_back(r.when, std::move(c));
    }
    // Whatever deleted Rounds are later than every standing Round go out last.
    goneUntil(nullptr);
    const RoundFacts& before = facts->beforeEveryRound;
    // The baseline goes out when exporting everything, when any of the set's Rounds went out, or
    // when its own close decision changed since; FactCells then refills its Early close.
    if (const auto* baseline = StandingBaseline(st->history, st->replayed);
        baseline && (since.empty() || !rows.rounds.empty() || before.closeChanged >= since)) {
        rows.baseline = BaselineCells(key, *baseline, st->history.baselineWhen, {});
        FactCells(rows.baseline, before);
    }
    return rows;
}

// Accepts plain decimal digits without a leading zero: "0" and "12" pass, "012", "+1" and "" fail.
// Nine digits at most keep value within int range (999999999). value may be partly written on
// failure, so callers must look at the result first.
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
    // Player1 and then Player2 go through the same tests; the first failing test returns, so only
    // one fault is told.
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
    // The file system limits the composed key, not either name, so two names that each fit can
    // still make a key longer than kLongestKey.
    const auto length = PlayerSetKey(e.player1, e.player2, e.difficulty).size();
    if (length > kLongestKey)
        return "the names are too long: the Player Set's name, Player1&Player2(Difficulty), comes to " +
               std::to_string(length) + " bytes, and it may have at most " + std::to_string(kLongestKey);
    return std::nullopt;
}

}  // namespace

// Cell for cell this matches the row layout of the constants above; ForEachRow tells a file's kind
// by comparing its first record against it exactly.
std::vector<std::string> CsvHeaderWithoutIds() {
    std::vector<std::string> h{"Player Set", "Date and time", "Player1", "Player2", "Difficulty"};
    for (int race = 1; race <= kRaces; ++race) {
        h.push_back(std::string(TrackName(race)) + " Player1");
        h.push_back(std::string(TrackName(race)) + " Player2");
    }
    for (const char* c : {"Player1 total", "Player2 total", "Winner", "Tourney", "Early close", "Baseline"}) h.push_back(c);
    return h;
}

// The header every export writes, and the one that marks a file as having identities.
std::vector<std::string> CsvHeader() {
    std::vector<std::string> h = CsvHeaderWithoutIds();
    for (const char* c : {"Id", "Changed", "Deleted", "Early close taken back"}) h.push_back(c);
    return h;
}

// Prefixes an apostrophe to text starting with =, +, -, @, a tab, a carriage return or an
// apostrophe, so a spreadsheet keeps it as text. Marking the apostrophe case too makes TextOfCell
// an exact inverse: 'a becomes ''a and reads back as 'a.
std::string TextCell(std::string_view text) {
    const bool marked = !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
    return marked ? "'" + std::string(text) : std::string(text);
}

// Undoes TextCell by dropping one leading apostrophe, if there is one.
std::string TextOfCell(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
    return std::string(cell);
}

// Quotes a cell only when it holds a comma, quote, CR or LF, or begins or ends with a space;
// quotes inside are doubled, so a"b is written "a""b". Every row ends with CRLF.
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

// Calls each with every record and the offset just past it; a failing Status from each stops the
// walk and is returned. rec.line is the line a record starts on, and line feeds inside quoted
// cells are counted so later records keep true line numbers. A record ends at LF, CRLF or a lone
// CR; empty text gives no records, and a final line ending adds no empty one.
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
            // Quoted cell: two quotes in a row stand for one quote; a single quote ends the cell
            // and must be followed by a comma or a line end.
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
                // Unquoted cell: runs to the next comma or line end and may not hold a quote
                // anywhere.
                while (i < t.size() && t[i] != ',' && t[i] != '\r' && t[i] != '\n') {
                    if (t[i] == '"') return Error{"line " + std::to_string(line) + ": a quote inside an unquoted cell"};
                    cell += t[i++];
                }
            }
            // A record always gets at least one cell, so an empty line is a record of one empty
            // cell.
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

// Collects every record; on the first error no records are returned, only the error.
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

// Keys that are not plain file names are skipped without a word; any other set's failure fails the
// whole export. All baselines come first, in the order of keys, then the Rounds.
Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys,
                              const std::string& since) {
    std::vector<SetRows> sets;
    for (const auto& key : keys) {
        if (!store::IsPlainFileName(key)) continue;
        auto rows = RowsOf(folder, key, since);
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

// Exports every Player Set on the folder's key list.
Result<std::string> ExportAllCsv(const store::DataFolder& folder, const std::string& since) {
    auto keys = store::ReadEntries(folder, store::SetupList::Keys);
    if (!keys) return keys.error();
    return ExportCsv(folder, *keys, since);
}

namespace {

// The rule that a Player1 is never a Player2, over the lists and the rows read so far.
class NameRule {
public:
    // Starts from the folder's Player1 and Player2 lists; either failing to read refuses the whole
    // file.
    static Result<NameRule> Of(const store::DataFolder& folder) {
        auto p1 = store::ReadEntries(folder, store::SetupList::Player1Names);
        auto p2 = store::ReadEntries(folder, store::SetupList::Player2Names);
        if (!p1 || !p2) return Error{"the name lists cannot be read"};
        NameRule r;
        r.p1_.insert(p1->begin(), p1->end());
        r.p2_.insert(p2->begin(), p2->end());
        return r;
    }
    // Refuses a Player1 already known as a Player2, or the reverse; otherwise records both names,
    // so later rows of the same file are checked against this one. A refused row leaves both sets
    // as they were.
    std::optional<std::string> Take(const recording::RoundEntry& e) {
        if (p2_.count(e.player1)) return "Player1 " + e.player1 + " is a Player2 already";
        if (p1_.count(e.player2)) return "Player2 " + e.player2 + " is a Player1 already";
        p1_.insert(e.player1);
        p2_.insert(e.player2);
        return std::nullopt;
    }

private:
    std::set<std::string> p1_, p2_;
};

// One row of a file, read and checked on its own.
struct Row {
    int line = 0;
    std::string key;
    recording::RoundEntry entry;  // the names and difficulty; the entries of a Round
    std::string when;             // as the cell has it (a baseline's may be empty)
    // Set only on a baseline row, which ReadRow returns before any race is read.
    std::optional<store::PlayerSetFile> baseline;
    // The Early close cell as written, empty when the row closes nothing.
    std::string earlyClose;
    // From a file with identities:
    std::string id, changed, takenBack;
    bool deleted = false;
    // -1 when the Tourney cell is not a plain number, which never equals the Tourney an import
    // expects.
    int tourney = 0;
};

Error Refusal(std::string_view what, int line, const std::string& why) {
    return Error{"The file was not " + std::string(what) + ": line " + std::to_string(line) + ": " + why + "."};
}

// Reads a row: nothing for a blank line.
// Reads a row (`first`: the first of its Player Set): nothing for a blank line.
Result<std::optional<Row>> ReadRow(const CsvRecord& rec, bool withIds, std::string_view what, NameRule& rule, bool first) {
    // Checks run in a fixed order and the first failure is the refusal: cell count, text, names,
    // key, dates, the name rule, identities, then the kind of row.
    const int line = rec.line;
    const auto& c = rec.cells;
    const auto refuse = [&](const std::string& why) { return Refusal(what, line, why); };
    // A blank line parses as one empty cell and is skipped, not refused.
    if (c.size() == 1 && c[0].empty()) return std::optional<Row>();
    const std::size_t cells = withIds ? kCells : kCellsWithoutIds;
    if (c.size() != cells) return refuse(std::to_string(cells) + " cells expected, " + std::to_string(c.size()) + " found");
    for (const auto& cell : c)
        if (store::DecodeLine(cell) != cell) return refuse("a cell is not UTF-8 text");
    Row row;
    row.line = line;
    row.key = TextOfCell(c[0]);
    row.when = c[1];
    row.entry = recording::RoundEntry{TextOfCell(c[2]), TextOfCell(c[3]), TextOfCell(c[4]), {}};
    // A non-empty Baseline cell is what makes a row a baseline row; every kind check below hangs
    // on it.
    const std::string baselineText = TextOfCell(c[kBaseline]);
    const bool isBaseline = !baselineText.empty();
    if (auto fault = PlayerSetFault(row.entry)) return refuse(*fault);
    // The key must be exactly the one the names and difficulty compose, so it cannot name a
    // different file than its row describes.
    if (row.key != PlayerSetKey(row.entry.player1, row.entry.player2, row.entry.difficulty) || !store::IsPlainFileName(row.key))
        return refuse("the Player Set is not the names and difficulty of the row");
    // Only a baseline may leave its date and time empty; importers then give it the current time.
    if (!(isBaseline && c[1].empty()))
        if (auto fault = DateTimeFault(c[1])) return refuse("the date and time " + *fault);
    if (!c[kEarlyClose].empty())
        if (auto fault = DateTimeFault(c[kEarlyClose])) return refuse("the early close " + *fault);
    if (auto fault = rule.Take(row.entry)) return refuse(*fault);
    row.earlyClose = c[kEarlyClose];
    if (withIds) {
        row.deleted = c[kDeleted] == kDeletedMark;
        if (!row.deleted && !c[kDeleted].empty()) return refuse("Deleted is \"yes\" or empty");
        if (!isBaseline && !IsRoundId(c[kId])) return refuse("the Id is not an identity of a Round");
        for (const std::size_t at : {kChanged, kTakenBack})
            if (!c[at].empty())
                if (auto fault = DateTimeFault(c[at])) return refuse("the date and time of " + CsvHeader()[at] + " " + *fault);
        // One row carries at most one close decision, as FactCells only ever fills one of Early
        // close and Early close taken back.
        if (!c[kEarlyClose].empty() && !c[kTakenBack].empty()) return refuse("an early close is made and taken back at once");
        // A deleted Round must carry Changed, the date its deletion is kept under; a baseline can
        // never be deleted.
        if (row.deleted && (isBaseline || c[kChanged].empty())) return refuse("a deleted Round says when it was deleted");
        row.id = c[kId];
        row.changed = c[kChanged];
        row.takenBack = c[kTakenBack];
    }
    if (isBaseline) {
        if (!first) return refuse("a baseline row comes before every other row of its Player Set");
        // Every cell from the first race to just before Baseline must be empty, except Early
        // close.
        for (std::size_t k = kFirstRace; k < kBaseline; ++k)
            if (k != kEarlyClose && !c[k].empty()) return refuse("a baseline row has no race entries, totals, winner or Tourney");
        std::vector<std::string> lines;
        std::string_view rest = baselineText;
        // Splits on LF and drops a CR before each, so a baseline cell re-saved with CRLF line
        // endings reads the same; a trailing LF adds one empty line and fails the count.
        for (;;) {
            const auto lf = rest.find('\n');
            std::string_view l = rest.substr(0, lf);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            lines.emplace_back(l);
            if (lf == std::string_view::npos) break;
            rest.remove_prefix(lf + 1);
        }
        if (lines.size() != static_cast<std::size_t>(store::kPlayerSetLines)) return refuse("a baseline holds 136 lines");
        auto file = store::ParsePlayerSet(lines);
        if (!file) return refuse("the baseline is damaged: " + file.error().message);
        // The difficulty is checked only through the key; the baseline file's names must match the
        // row's.
        if (file->player1Name != row.entry.player1 || file->player2Name != row.entry.player2)
            return refuse("the baseline holds other names");
        row.baseline = std::move(*file);
        return std::optional<Row>(std::move(row));
    }
    if (row.deleted) {
        // kEarlyClose bounds the loop, so a deleted Round's races, totals, winner and Tourney must
        // all be empty, while Early close and identity cells may be filled.
        for (std::size_t k = kFirstRace; k < kEarlyClose; ++k)
            if (!c[k].empty()) return refuse("a deleted Round's row has no race entries, totals, winner or Tourney");
        return std::optional<Row>(std::move(row));
    }
    for (int race = 1; race <= kRaces; ++race) {
        // Race r's Player1 entry sits at kFirstRace + 2(r - 1), its Player2 entry right after;
        // race 2, for example, reads cells kFirstRace + 2 and kFirstRace + 3.
        const std::size_t at = kFirstRace + 2 * static_cast<std::size_t>(race - 1);
        const auto e1 = EntryValue(c[at]);
        const auto e2 = EntryValue(c[at + 1]);
        if (!e1 || !e2) return refuse("the entries of " + std::string(TrackName(race)) + " are not 0, 1, 3, 6 or 9");
        // Equal entries are refused for every race, so no race is a tie.
        if (*e1 == *e2) return refuse("the two entries of " + std::string(TrackName(race)) + " are equal");
        row.entry.racePoints[Box(Player::One, race)] = *e1;
        row.entry.racePoints[Box(Player::Two, race)] = *e2;
    }
    // Totals must match the recomputed sums exactly as text, so a total written as 07 is refused
    // though it equals 7.
    const auto t = recording::TotalsOf(row.entry);
    if (c[kTotal1] != std::to_string(t.total1) || c[kTotal2] != std::to_string(t.total2))
        return refuse("the totals are not the sums of the entries");
    if (TextOfCell(c[kWinner]) != WinnerCell(row.entry)) return refuse("the winner is not the one the totals give");
    // A Tourney that is not a plain number is not refused here; -1 lets the importer's Tourney
    // check refuse it with the number it expected.
    if (!IsNumber(c[kTourney], row.tourney)) row.tourney = -1;  // told as a Tourney that is not the one expected
    return std::optional<Row>(std::move(row));
}

// Reads the file's rows in order, after its header (either kind); `each` gets
// every row and whether the file gives identities.
Status ForEachRow(std::string_view csv, std::string_view what, const ImportControl& control, NameRule& rule,
                  const std::function<Status(Row&, bool withIds)>& each) {
    // A leading UTF-8 byte order mark is skipped so the header compares exactly.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    // Line feeds plus one, used only as the progress total, so line feeds inside quoted cells
    // count too.
    const std::size_t totalLines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1;
    std::optional<bool> withIds;
    std::set<std::string> keys;
    Status read = ForEachCsvRecord(csv, [&](const CsvRecord& rec, std::size_t) -> Status {
        // The first record decides the file's kind for every later row; a header of either kind is
        // taken here and never reaches each.
        if (!withIds) {
            if (rec.cells == CsvHeader()) withIds = true;
            else if (rec.cells == CsvHeaderWithoutIds()) withIds = false;
            else return Refusal(what, 1, "the header row is not the one an export writes");
            return Status::Ok();
        }
        // Cancellation is checked once per row after the header; progress goes out on every 512th
        // line and once at the end with the full count.
        if (control.Cancelled()) return Error{std::string(kImportCancelled)};
        if (control.progress && rec.line % 512 == 0)
            control.progress(ImportStage::Checking, static_cast<std::size_t>(rec.line), totalLines);
        // A row is the first of its Player Set when no earlier accepted row had its key, which
        // lets ReadRow insist a baseline comes first; blank lines never enter keys.
        const bool first = !rec.cells.empty() && !keys.count(TextOfCell(rec.cells[0]));
        auto row = ReadRow(rec, *withIds, what, rule, first);
        if (!row) return row.error();
        if (!*row) return Status::Ok();
        keys.insert((*row)->key);
        return each(**row, *withIds);
    });
    if (!read) {
        const std::string& why = read.message();
        // Refusals already worded by Refusal and cancellation pass as they are; the CSV reader's
        // "line N: ..." errors get the opening and the closing full stop added.
        if (why.rfind("The file was not", 0) == 0 || why == kImportCancelled) return read;
        return Error{"The file was not " + std::string(what) + ": " + why + "."};
    }
    // An empty file never sets withIds, so it is refused like a wrong header.
    if (!withIds) return Refusal(what, 1, "the header row is not the one an export writes");
    if (control.progress) control.progress(ImportStage::Checking, totalLines, totalLines);
    return Status::Ok();
}

// What the lists gain, each entry once, in the order the rows first name it.
struct Gains {
    // List 0 gets keys, 1 Player1 names, 2 Player2 names; they point into the plan that owns them.
    std::vector<std::string>* lists[3];
    std::set<std::string> seen[3];
    // Appends text once per list, at its first mention; later mentions change nothing.
    void Gain(std::size_t which, const std::string& text) {
        if (seen[which].insert(text).second) lists[which]->push_back(text);
    }
    // As the recording of a Round would list it: the names, then the key.
    void Names(const Row& row) {
        Gain(1, row.entry.player1);
        Gain(2, row.entry.player2);
        Gain(0, row.key);
    }
};

}  // namespace

namespace {
// Declared here because ImportCsv, defined before them, calls both.
Result<MergePlan> PlanFile(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                           std::string_view kWhat);
bool HasIdentities(std::string_view csv);
}  // namespace

// A file with identities is imported as a merge into a folder without any of its Player Sets; one
// without them is folded Round by Round into new files and histories. Either way a Player Set the
// folder already has refuses the whole file, and writing comes only after every row has been
// checked.
Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                                const std::string& when) {
    if (HasIdentities(csv)) {
        // Written as a merge into nothing, so that its histories are the ones
        // the other machine's merges write.
        auto plan = PlanFile(folder, csv, control, "imported");
        if (!plan) return plan.error();
        // isNew false means the folder already has that Player Set; the refusal names the set's
        // first line in the file.
        for (std::size_t i = 0; i < plan->sets.size(); ++i)
            if (!plan->sets[i].isNew)
                return Refusal("imported", plan->sets[i].line,
                               "the Player Set " + plan->sets[i].key + " has results in this folder already");
        if (control.Cancelled()) return Error{std::string(kImportCancelled)};
        auto written = WriteMerge(folder, *plan, when.empty() ? NowLocal() : when);
        if (!written) {
            std::string why = written.error().message;
            // "The file was not " is 17 characters and "merged" the 6 after it, so this turns
            // merge wording into import wording.
            if (why.rfind("The file was not merged", 0) == 0) why.replace(17, 6, "imported");
            return Error{why};
        }
        // Counts every Player Set in the file, as the plan holds a summary for each.
        written->playerSets = static_cast<int>(plan->sets.size());
        return written;
    }
    auto rule = NameRule::Of(folder);
    if (!rule) return Error{"The file was not imported: " + rule.error().message + "."};
    ImportPlan plan;
    Gains gains{{&plan.keys, &plan.player1Names, &plan.player2Names}, {}};
    // firstLine[k], states[k] and plan.sets[k] share index k, the set's place in the order its key
    // first appears; setOf maps a key to that index.
    std::vector<int> firstLine;
    std::map<std::string, std::size_t> setOf;
    std::vector<std::vector<Event>> states;
    // Builds a State event for Round id: what says deleted, corrected or open, at is when it was
    // decided, and the Round's own date goes in to. Events are held back per set, to go after its
    // rows.
    const auto state = [&](std::size_t set, const std::string& id, std::string_view what, const std::string& at,
                           const std::string& roundWhen) {
        Event e{EventKind::State, at, {}, 0, {}};
        e.id = id;
        e.from = std::string(what);
        e.to = roundWhen;
        states[set].push_back(std::move(e));
    };
    Status checked = ForEachRow(csv, "imported", control, *rule, [&](Row& row, bool withIds) -> Status {
        const auto refuse = [&](const std::string& why) { return Refusal("imported", row.line, why); };
        auto [it, isNew] = setOf.emplace(row.key, plan.sets.size());
        if (isNew) {
            // Checked at each set's first row, so an existing file stops the import at the line
            // that first names it.
            if (store::FileExists(folder.PlayerSetPath(row.key)) || store::FileExists(HistoryPath(folder, row.key)))
                return refuse("the Player Set " + row.key + " has results in this folder already");
            plan.sets.push_back({History{row.key, std::nullopt, "", {}}, std::nullopt});
            firstLine.push_back(row.line);
            states.emplace_back();
        }
        ImportedSet& b = plan.sets[it->second];
        if (withIds) {
            // A baseline's decisions are filed under kBeforeEveryRound, with its taken-back date
            // standing for the Round's date.
            const std::string& id = row.baseline ? std::string(kBeforeEveryRound) : row.id;
            const std::string& roundWhen = row.baseline ? row.takenBack : row.when;
            // Changed means deleted for a deleted row and corrected for any other.
            if (!row.changed.empty()) state(it->second, id, row.deleted ? kStateDeleted : kStateCorrected, row.changed, roundWhen);
            if (!row.takenBack.empty()) state(it->second, id, kStateOpen, row.takenBack, roundWhen);
        }
        if (row.baseline) {
            b.history.baseline = row.baseline;
            // A baseline with no date takes the time of this import.
            b.history.baselineWhen = row.when.empty() ? NowLocal() : row.when;
            b.file = row.baseline;
            // A baseline lists its Player Set as the file it stands for was listed.
            gains.Gain(0, row.key);
            gains.Gain(1, row.entry.player1);
            gains.Gain(2, row.entry.player2);
        } else if (!row.deleted) {
            // The Tourney cell must count on from the file folded so far: with no baseline and no
            // Rounds yet, the first Round must say 1.
            const std::int64_t expected = (b.file ? b.file->tourneysPlayed : 0) + 1;
            if (row.tourney != expected) return refuse("the Tourney is not " + std::to_string(expected));
            // The file is folded as each Round is read, so later rows' Tourney and early close
            // checks see every earlier Round.
            b.file = b.file ? recording::FoldRound(*b.file, row.entry) : recording::FirstRoundFile(row.entry);
            gains.Names(row);
            // The last standing Round read decides the plan's last Player Set.
            plan.last = store::LastSet{row.entry.player1, row.entry.player2, row.entry.difficulty};
            Event e{EventKind::Round, row.when, row.entry, 0, {}};
            e.id = row.id;
            b.history.events.push_back(std::move(e));
            ++plan.rounds;
        }
        if (!row.earlyClose.empty()) {
            // A Tourney counts as open while currentRounds is between 1 and 9.
            const bool open = b.file && b.file->currentRounds >= 1 && b.file->currentRounds <= 9;
            // A close the file's own folder had lapsed (no Tourney open there) is kept, and lapses here too.
            if (!open && !withIds) return refuse("no Tourney is open for the early close");
            Event e{EventKind::Close, row.earlyClose, {}, 0, {}};
            if (withIds) e.id = row.baseline ? std::string(kBeforeEveryRound) : row.id;
            if (open) {
                e.figures = recording::CurrentFiguresOf(*b.file, "");
                b.file = recording::CloseEarly(*b.file, e.figures);
            } else {
                // With no file at all the round count is written as 0.
                e.figures.currentRounds = b.file ? std::to_string(b.file->currentRounds) : "0";
            }
            b.history.events.push_back(std::move(e));
        }
        return Status::Ok();
    });
    if (!checked) return Error{checked.message()};
    // What the file says was decided about its Rounds since they were typed
    // is kept for later merges, as state lines before the import line.
    for (auto& [key, at] : setOf) {
        History& h = plan.sets[at].history;
        for (Event& e : states[at]) h.events.push_back(std::move(e));
    }

    // The histories must replay to the files just folded, and each file must
    // be one the program can keep.
    for (std::size_t k = 0; k < plan.sets.size(); ++k) {
        const auto& b = plan.sets[k];
        // Replaying the built history must give exactly the file folded row by row; a difference
        // refuses the set at its first line.
        auto replayed = Replay(b.history);
        if (!replayed || replayed->file != b.file) return Refusal("imported", firstLine[k], "the Player Set's rows do not replay");
        if (b.file) {
            // Sending the file through its lines and back must parse, so only a file the program
            // reads back is planned.
            if (auto valid = store::ParsePlayerSet(store::ToLines(*b.file)); !valid)
                return Refusal("imported", firstLine[k], "the Player Set's file would not be valid (" + valid.error().message + ")");
        }
    }
    // Each history ends its imported lines with one import line, the same in
    // all of them: the import is one change, which File > Undo takes back whole.
    const std::string now = when.empty() ? NowLocal() : when;
    for (auto& set : plan.sets) set.history.events.push_back({EventKind::Import, now, {}, 0, {}});
    return WriteImport(folder, plan, control);
}

namespace {

// The plan of a merge, refusals worded "The file was not <what>: ...".
Result<MergePlan> PlanFile(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                           std::string_view kWhat) {
    // Gathers each Player Set's facts from the rows, then merges them with the folder's facts set
    // by set; every set gets a summary, but only histories whose bytes change are planned for
    // writing.
    auto rule = NameRule::Of(folder);
    if (!rule) return Error{"The file was not " + std::string(kWhat) + ": " + rule.error().message + "."};
    MergePlan plan;
    Gains gains{{&plan.keys, &plan.player1Names, &plan.player2Names}, {}};
    // A Player Set as the file gives it, with the line that first names it and the identities
    // seen, so a Round standing twice is refused.
    struct FileSet {
        SetFacts facts;
        int line = 0;
        std::unordered_map<std::string, int> typedAlike;  // Rounds without identities typed alike
        std::set<std::string> ids;
    };
    std::vector<FileSet> sets;
    std::map<std::string, std::size_t> setOf;
    // One time for every dateless baseline and every baseline taken from a folder file without
    // history, in this plan.
    const std::string now = NowLocal();
    Status checked = ForEachRow(csv, kWhat, control, *rule, [&](Row& row, bool withIds) -> Status {
        const auto refuse = [&](const std::string& why) { return Refusal(kWhat, row.line, why); };
        auto [it, isNew] = setOf.emplace(row.key, sets.size());
        if (isNew) {
            sets.push_back({});
            sets.back().facts.key = row.key;
            sets.back().line = row.line;
        }
        FileSet& b = sets[it->second];
        if (row.baseline) {
            b.facts.baseline = row.baseline;
            b.facts.baselineWhen = row.when.empty() ? now : row.when;
            gains.Gain(0, row.key);
            gains.Gain(1, row.entry.player1);
            gains.Gain(2, row.entry.player2);
        } else {
            RoundFacts f;
            if (withIds) {
                f.id = row.id;
            } else {
                // A file from before identities: the Round's identity from its row, as its line would give it.
                f.id = RoundId(Event{EventKind::Round, row.when, row.entry, 0, {}});
                // Rows typed alike derive the same identity, so three alike rows with identity X
                // become X, X-1 and X-2.
                if (const int n = b.typedAlike[f.id]++; n > 0) f.id += "-" + std::to_string(n);
            }
            // An identity seen twice in one Player Set is refused, whether given or derived.
            if (!b.ids.insert(f.id).second) return refuse("the Round " + f.id + " stands twice in the file");
            if (!row.deleted) plan.last = store::LastSet{row.entry.player1, row.entry.player2, row.entry.difficulty};
            f.when = row.when;
            if (!row.deleted) f.entry = row.entry;
            f.changed = row.changed;
            b.facts.rounds.push_back(std::move(f));
            if (!row.deleted) gains.Names(row);
        }
        // The close decision goes to the baseline's facts or to the Round just added; an early
        // close sets closed, a taken-back date alone is kept with closed left false.
        RoundFacts& f = row.baseline ? b.facts.beforeEveryRound : b.facts.rounds.back();
        if (!row.earlyClose.empty()) {
            f.closed = true;
            f.closeChanged = row.earlyClose;
        } else if (!row.takenBack.empty()) {
            f.closeChanged = row.takenBack;
        }
        return Status::Ok();
    });
    if (!checked) return Error{checked.message()};

    for (FileSet& b : sets) {
        const std::string& key = b.facts.key;
        const auto refuse = [&](const std::string& why) { return Refusal(kWhat, b.line, why); };
        SortRounds(b.facts.rounds);
        SetFacts here;
        here.key = key;
        MergePlan::SetWrite write{key, std::nullopt, {}};
        SetMergeSummary summary;
        // A Player Set already in the folder marks the plan as a merge; one whose results disagree
        // with its history, or that has changes pending, is refused rather than merged.
        if (store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key))) {
            plan.merges = true;
            auto st = ReadHistoryState(folder, key);
            if (!st) return refuse("the history of " + key + " in this folder cannot be read: " + st.error().message);
            if (st->agreement == Agreement::Disagree || st->agreement == Agreement::Pending)
                return refuse("the results of " + key + " in this folder do not agree with its history; open File > History to see why");
            // Results without a history: the file's bytes are kept as fileBefore, and its replayed
            // file becomes the folder side's baseline, dated now.
            if (st->agreement == Agreement::NoHistory) {
                auto bytes = store::ReadBytesIfPresent(folder.PlayerSetPath(key), kMaxRebuildKept);
                if (!bytes) return refuse(bytes.error().message);
                write.fileBefore = std::move(*bytes);
                here.baseline = st->replayed.file;
                here.baselineWhen = now;
            } else {
                // With a history, its bytes are kept as before; comparing them with the merged
                // bytes decides below whether the set is written.
                std::string bytes;
                auto facts = FactsOfHistoryFile(folder, key, &bytes);
                if (!facts) return refuse("the history of " + key + " in this folder: " + facts.error().message);
                write.before = std::move(bytes);
                here = std::move(*facts);
                here.key = key;
            }
        } else {
            summary.isNew = true;
        }
        auto merged = MergeFacts(here, b.facts, &summary);
        // Planning writes nothing, so a refusal here leaves the folder as it was.
        if (!merged) return refuse(merged.error().message + "; nothing was changed");
        summary.key = key;
        summary.line = b.line;
        // The merged history must replay, and its file must survive the trip through its lines,
        // before it is planned.
        const History history = MergedHistory(*merged);
        auto replayed = Replay(history);
        if (!replayed) return refuse("the merged results of " + key + " do not replay: " + replayed.error().message);
        if (replayed->file)
            if (auto valid = store::ParsePlayerSet(store::ToLines(*replayed->file)); !valid)
                return refuse("the Player Set's file would not be valid (" + valid.error().message + ")");
        write.after = EncodeHistory(history);
        if (write.before != write.after) {
            // rewritten marks a history whose bytes change although the summary counts no change
            // to its Rounds.
            summary.rewritten = !summary.Changes();
            plan.writes.push_back(std::move(write));
        }
        // Every set gets a summary, written or not.
        plan.sets.push_back(std::move(summary));
    }
    return plan;
}

// Whether the file's header is the one with identities.
bool HasIdentities(std::string_view csv) {
    // Only the first line is parsed, after any byte order mark; a first line that does not parse
    // counts as a file without identities.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    const std::size_t lf = csv.find('\n');
    auto header = ParseCsv(csv.substr(0, lf == std::string_view::npos ? csv.size() : lf + 1));
    return header && header->size() == 1 && header->front().cells == CsvHeader();
}

}  // namespace

// Plans a merge of the file into the folder, with refusals worded "The file was not merged".
Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control) {
    return PlanFile(folder, csv, control, "merged");
}

namespace {

// The list of remembered exports lives in the history folder.
std::filesystem::path ExportsPath(const store::DataFolder& folder) { return HistoryFolder(folder) / kExportsFileName; }

// The remembered exports: a line each, the file name and the date and time, by tab.
std::vector<std::pair<std::string, std::string>> ReadExports(const store::DataFolder& folder) {
    // A list that cannot be read or is not there gives an empty list; lines that are not two tab
    // fields, whose name does not unescape or whose second field is not a date and time, are
    // skipped.
    std::vector<std::pair<std::string, std::string>> out;
    auto lines = store::ReadLinesIfFile(ExportsPath(folder));
    if (!lines || !*lines) return out;
    for (const auto& line : **lines) {
        const auto f = SplitTabs(line);
        std::string name;
        if (f.size() == 2 && UnescapeField(f[0], name) && IsDateTime(f[1])) out.emplace_back(std::move(name), std::string(f[1]));
    }
    return out;
}

}  // namespace

// Gives the date and time noted for fileName, or empty text when none was noted; NoteExport keeps
// one entry per name, so the first match is the one wanted.
std::string LastExportTo(const store::DataFolder& folder, std::string_view fileName) {
    for (const auto& [name, when] : ReadExports(folder))
        if (name == fileName) return when;
    return {};
}

// Drops any entry for fileName and appends the new one at the end, so the list runs from least to
// most recently noted; the history folder is made first, and the whole list is rewritten through a
// temporary file.
Status NoteExport(const store::DataFolder& folder, std::string_view fileName, const std::string& when) {
    auto exports = ReadExports(folder);
    std::erase_if(exports, [&](const auto& e) { return e.first == fileName; });
    exports.emplace_back(std::string(fileName), when);
    std::vector<std::string> lines;
    for (const auto& [name, at] : exports) lines.push_back(EscapeField(name) + '\t' + at);
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    return store::KeepWarning(store::WriteLinesAtomically(ExportsPath(folder), HistoryTemp(folder), lines), nullptr);
}

}  // namespace tt::history
