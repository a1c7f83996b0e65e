/*
 * Reads an exported CSV file row by row and checks each row before passing it on. ForEachRow
 * matches the first record against the three header forms, which fixes how many cells every later
 * row must have, then hands each later record to ReadRow. ReadRow checks the names, the Player Set
 * key, the dates and the role rule, then, by the row's kind, its identity cells, its baseline or
 * its race entries. The role names start from the folder's two name lists and grow with every row
 * read. The set of keys already seen tells ReadRow whether a row is the first of its Player Set,
 * and any fault stops the reading with a refusal naming the line.
 */
#include "history/CsvRows.h"

#include <algorithm>
#include <tuple>

#include "history/CsvFormat.h"
#include "history/HistoryFile.h"
#include "recording/NameRules.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

using namespace csv;

namespace {

// Digits only, at most nine of them so the value stays within an int, and no leading zero unless
// the text is a single digit: "0" and "12" pass, "07" and "" do not. `value` may be written even
// when the answer is false.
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
    // The checks run in a fixed order, and the first one that fails is the reason given: each
    // role's emptiness, placeholder and other faults, then the same names, then the difficulty,
    // then the key's length.
    const auto check = recording::CheckPlayerSet(e.player1, e.player2, e.difficulty);
    for (const auto& [role, name, placeholder] : {std::tuple{"Player1", &check.names[0], kPlayer1Placeholder},
                                                  std::tuple{"Player2", &check.names[1], kPlayer2Placeholder}}) {
        if (name->empty) return std::string(role) + " is empty";
        if (name->placeholder) return std::string(role) + " is \"" + std::string(placeholder) + "\", which stands for an empty box";
        // A name too long is told as such below, by the Player Set's name it would make.
        if (!name->tooLong && name->fault)
            return std::string(role) + " may not be 0, . or .., or hold / \\ & ( ) or a control character";
    }
    if (check.sameNames) return "Player1 and Player2 are the same name";
    if (!check.difficulty) return "the difficulty is not Easy, Medium or Hard";
    if (check.keyLength > kLongestKey)
        return "the names are too long: the Player Set's name, Player1&Player2(Difficulty), comes to " +
               std::to_string(check.keyLength) + " bytes, and it may have at most " + std::to_string(kLongestKey);
    return std::nullopt;
}

// The role rule broken by a row's names, as the refusal tells it; nothing
// when it holds, and then the names are known from this row on.
std::optional<std::string> RoleFault(recording::RoleNames& names, const recording::RoundEntry& e) {
    switch (names.Take(e.player1, e.player2)) {
        case recording::RoleClash::Player1IsAPlayer2: return "Player1 " + e.player1 + " is a Player2 already";
        case recording::RoleClash::Player2IsAPlayer1: return "Player2 " + e.player2 + " is a Player1 already";
        case recording::RoleClash::None: break;
    }
    return std::nullopt;
}

// Seeds the role rule with the folder's Player1 and Player2 names, so a row cannot give a name the
// other role already holds. If either list cannot be read, the whole file is refused.
Result<recording::RoleNames> RoleNamesOf(const store::DataFolder& folder) {
    auto p1 = store::ReadEntries(folder, store::SetupList::Player1Names);
    auto p2 = store::ReadEntries(folder, store::SetupList::Player2Names);
    if (!p1 || !p2) return Error{"the name lists cannot be read"};
    recording::RoleNames names;
    for (const auto& n : *p1) names.Add(Player::One, n);
    for (const auto& n : *p2) names.Add(Player::Two, n);
    return names;
}

using Refuse = std::function<Error(const std::string& why)>;

// The cells of a file with identities: the Round's identity and what was
// decided about it.
Status ReadIdentity(const std::vector<std::string>& c, bool isBaseline, Row& row, const Refuse& refuse) {
    // Deleted takes only the mark or an empty cell. The fields of `row` are set only after every
    // check below has passed.
    row.deleted = c[kDeleted] == kDeletedMark;
    if (!row.deleted && !c[kDeleted].empty()) return refuse("Deleted is \"yes\" or empty");
    if (!isBaseline && !IsRoundId(c[kId])) return refuse("the Id is not an identity of a Round");
    for (const std::size_t at : {kChanged, kTakenBack})
        if (!c[at].empty())
            if (auto fault = DateTimeFault(c[at])) return refuse("the date and time of " + CsvHeader()[at] + " " + *fault);
    // Both cells filled on one row is refused, whatever their dates are.
    if (!c[kEarlyClose].empty() && !c[kTakenBack].empty()) return refuse("an early close is made and taken back at once");
    // A baseline row cannot be deleted, and a deleted Round must carry its Changed date.
    if (row.deleted && (isBaseline || c[kChanged].empty())) return refuse("a deleted Round says when it was deleted");
    row.id = c[kId];
    row.changed = c[kChanged];
    row.takenBack = c[kTakenBack];
    return Status::Ok();
}

// A baseline row's player-set file, from its Baseline cell's text.
Status ReadBaseline(const std::vector<std::string>& c, const std::string& baselineText, Row& row, const Refuse& refuse) {
    // Every cell from the first race up to the Baseline cell must be empty, except the early
    // close, which a baseline row may carry.
    for (std::size_t k = kFirstRace; k < kBaseline; ++k)
        if (k != kEarlyClose && !c[k].empty()) return refuse("a baseline row has no race entries, totals, winner or Tourney");
    std::vector<std::string> lines;
    std::string_view rest = baselineText;
    // Splits on LF and drops one CR before it. Text ending in a line end gives one more, empty,
    // line, so "a\nb\n" makes three lines, and the count below must match exactly.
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
    // The stored file must name the same two players as the row's own cells.
    if (file->player1Name != row.entry.player1 || file->player2Name != row.entry.player2)
        return refuse("the baseline holds other names");
    row.baseline = std::move(*file);
    return Status::Ok();
}

// A Round's entries, totals, winner and Tourney.
Status ReadRaces(const std::vector<std::string>& c, Row& row, const Refuse& refuse) {
    for (int race = 1; race <= kRaces; ++race) {
        // Each race takes two neighbouring cells, Player1's first: race 1 reads kFirstRace and
        // kFirstRace+1, and race 2 reads kFirstRace+2 and kFirstRace+3.
        const std::size_t at = kFirstRace + 2 * static_cast<std::size_t>(race - 1);
        const auto e1 = EntryValue(c[at]);
        const auto e2 = EntryValue(c[at + 1]);
        if (!e1 || !e2) return refuse("the entries of " + std::string(TrackName(race)) + " are not 0, 1, 3, 6 or 9");
        if (*e1 == *e2) return refuse("the two entries of " + std::string(TrackName(race)) + " are equal");
        row.entry.racePoints[Box(Player::One, race)] = *e1;
        row.entry.racePoints[Box(Player::Two, race)] = *e2;
    }
    const auto t = recording::TotalsOf(row.entry);
    // The totals are compared as text with the computed sums, so "07" for a total of 7 is refused.
    if (c[kTotal1] != std::to_string(t.total1) || c[kTotal2] != std::to_string(t.total2))
        return refuse("the totals are not the sums of the entries");
    if (TextOfCell(c[kWinner]) != WinnerCell(row.entry)) return refuse("the winner is not the one the totals give");
    // A Tourney cell that is not a plain number is kept as -1 rather than refused here.
    if (!IsNumber(c[kTourney], row.tourney)) row.tourney = -1;  // told as a Tourney that is not the one expected
    return Status::Ok();
}

// Reads a row (`first`: the first of its Player Set): nothing for a blank line.
Result<std::optional<Row>> ReadRow(const CsvRecord& rec, std::size_t cells, std::string_view what,
                                   recording::RoleNames& names, bool first) {
    // A file without identities is known only by its cell count. The two other header forms both
    // carry the identity cells.
    const bool withIds = cells != kCellsWithoutIds;
    const int line = rec.line;
    const auto& c = rec.cells;
    const Refuse refuse = [&](const std::string& why) { return Refusal(what, line, why); };
    // A blank line reads as one empty cell and is skipped without any check.
    if (c.size() == 1 && c[0].empty()) return std::optional<Row>();
    if (c.size() != cells) return refuse(std::to_string(cells) + " cells expected, " + std::to_string(c.size()) + " found");
    for (const auto& cell : c)
        if (store::DecodeLine(cell) != cell) return refuse("a cell is not UTF-8 text");
    Row row;
    row.line = line;
    row.key = TextOfCell(c[0]);
    row.when = c[1];
    row.entry = recording::RoundEntry{TextOfCell(c[2]), TextOfCell(c[3]), TextOfCell(c[4]), {}};
    const std::string baselineText = TextOfCell(c[kBaseline]);
    const bool isBaseline = !baselineText.empty();
    if (auto fault = PlayerSetFault(row.entry)) return refuse(*fault);
    // The key cell must equal the key built from the row's own names and difficulty, and it must
    // also be usable as a plain file name.
    if (row.key != PlayerSetKey(row.entry.player1, row.entry.player2, row.entry.difficulty) || !store::IsPlainFileName(row.key))
        return refuse("the Player Set is not the names and difficulty of the row");
    // Only a baseline row may leave its date and time empty.
    if (!(isBaseline && c[1].empty()))
        if (auto fault = DateTimeFault(c[1])) return refuse("the date and time " + *fault);
    if (!c[kEarlyClose].empty())
        if (auto fault = DateTimeFault(c[kEarlyClose])) return refuse("the early close " + *fault);
    // Runs after the checks above, so the names join the known roles only once the row's names are
    // well formed.
    if (auto fault = RoleFault(names, row.entry)) return refuse(*fault);
    row.earlyClose = c[kEarlyClose];
    if (cells > kNamed && !c[kNamed].empty()) {
        if (auto fault = DateTimeFault(c[kNamed])) return refuse("the date and time the Player Set was named " + *fault);
        row.named = c[kNamed];
    }
    // Identity is read before the kind of row is decided, because `row.deleted` comes from it.
    if (withIds)
        if (Status s = ReadIdentity(c, isBaseline, row, refuse); !s) return Error{s.message()};
    if (isBaseline) {
        // `first` comes from ForEachRow's set of keys already read. A baseline after any row of
        // its own Player Set is refused.
        if (!first) return refuse("a baseline row comes before every other row of its Player Set");
        if (Status s = ReadBaseline(c, baselineText, row, refuse); !s) return Error{s.message()};
        return std::optional<Row>(std::move(row));
    }
    if (row.deleted) {
        // A deleted Round keeps no race results, so every cell from the first race up to the early
        // close must be empty.
        for (std::size_t k = kFirstRace; k < kEarlyClose; ++k)
            if (!c[k].empty()) return refuse("a deleted Round's row has no race entries, totals, winner or Tourney");
        return std::optional<Row>(std::move(row));
    }
    if (Status s = ReadRaces(c, row, refuse); !s) return Error{s.message()};
    return std::optional<Row>(std::move(row));
}

}  // namespace

Error Refusal(std::string_view what, int line, const std::string& why) {
    return Error{"The file was not " + std::string(what) + ": line " + std::to_string(line) + ": " + why + "."};
}

Status ForEachRow(const store::DataFolder& folder, std::string_view csv, std::string_view what,
                  const ImportControl& control, const std::function<Status(Row&, bool withIds)>& each) {
    // The role names are read once and shared by every row through ReadRow, so the rule holds
    // across the whole file and the folder.
    auto names = RoleNamesOf(folder);
    if (!names) return Error{"The file was not " + std::string(what) + ": " + names.error().message + "."};
    // Three leading bytes, when present, are dropped before the lines are counted and before the
    // header is compared with the known forms.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    // Lines are counted as line ends plus one. This figure is only the progress total, not a count
    // of rows.
    const std::size_t totalLines = static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1;
    std::optional<std::size_t> cells;  // as the header has them
    std::set<std::string> keys;
    Status read = ForEachCsvRecord(csv, [&](const CsvRecord& rec, std::size_t) -> Status {
        // The first record must be a header. It sets `cells` and is not passed to `each`.
        if (!cells) {
            if (rec.cells == CsvHeader()) cells = kCells;
            else if (rec.cells == CsvHeaderBeforeNamed()) cells = kCellsBeforeNamed;
            else if (rec.cells == CsvHeaderWithoutIds()) cells = kCellsWithoutIds;
            else return Refusal(what, 1, "the header row is not the one an export writes");
            return Status::Ok();
        }
        if (control.Cancelled()) return Error{std::string(kImportCancelled)};
        // Progress is reported only on every 512th line, and once more at the end with the full
        // count.
        if (control.progress && rec.line % 512 == 0)
            control.progress(ImportStage::Checking, static_cast<std::size_t>(rec.line), totalLines);
        // A row is first of its Player Set when no earlier row read has the same key cell. Blank
        // rows and refused rows never add a key.
        const bool first = !rec.cells.empty() && !keys.count(TextOfCell(rec.cells[0]));
        auto row = ReadRow(rec, *cells, what, *names, first);
        if (!row) return row.error();
        if (!*row) return Status::Ok();
        keys.insert((*row)->key);
        return each(**row, *cells != kCellsWithoutIds);
    });
    if (!read) {
        const std::string& why = read.message();
        // Refusals already worded, and cancellation, pass through as they are. Any other error
        // from the record reader gets the "The file was not" wording.
        if (why.rfind("The file was not", 0) == 0 || why == kImportCancelled) return read;
        return Error{"The file was not " + std::string(what) + ": " + why + "."};
    }
    // An input with no records at all never set `cells`, and is refused as having the wrong
    // header.
    if (!cells) return Refusal(what, 1, "the header row is not the one an export writes");
    if (control.progress) control.progress(ImportStage::Checking, totalLines, totalLines);
    return Status::Ok();
}

}  // namespace tt::history
