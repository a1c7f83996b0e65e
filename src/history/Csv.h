#pragma once
// Export of Player Sets' histories as CSV (RFC 4180, UTF-8, CR LF), and import
// of such a file into a program folder.
//
// The header row:
//   Player Set, Date and time, Player1, Player2, Difficulty,
//   <track> Player1, <track> Player2 (for the 16 races in order),
//   Player1 total, Player2 total, Winner, Tourney, Early close, Baseline
// and then one row per Round, in the order they were recorded: Winner is a
// name or "Drawn", Tourney the number of the Tourney the Round belongs to,
// Early close the date and time of an early close made right after the Round
// (empty when none was). A Player Set with results from before its history
// starts with a baseline row: its Baseline cell holds the 136 lines of the
// player-set file as the history began (one a line), the race, total, winner
// and Tourney cells are empty, and Early close tells of a close made before
// the history's first Round. A Player Set without a history exports as its
// baseline row alone.
//
// A text cell (Player Set, Player1, Player2, Difficulty, Winner, Baseline)
// that begins with =, +, -, @, a tab or CR is written with a ' in front, so
// that a spreadsheet takes it for text and never runs it as a formula; so is
// one that begins with ' itself, and the import takes exactly one leading '
// off every text cell. Numbers and dates are written as they are: the cells
// that hold them are never negative and never begin with such a character.
//
// Exporting all Player Sets gives their baseline rows first (in the order of
// the Player Set list) and then every Round by its date and time, so that an
// import records them in the order they were first typed.
//
// Import reads and checks the whole file before writing anything and refuses
// it, naming the line and the reason, when a row is malformed, when a total,
// winner, Tourney number or early close does not follow from the entries, when
// a name would break the rule that a Player1 is never a Player2, or when a
// Player Set of the file already has a file or a history in this folder. Then
// it folds the rows in memory in order, as the ordinary recording would, and
// writes them as one change (history/Import.h): each new Player Set's history,
// its file and the lists, which grow as they did when the Rounds were typed.
// Importing an export into an empty folder gives the same player-set files
// byte for byte, and the same List, Lista and Listb as long as no Player Set
// or name entered them only through Rounds later undone or deleted and the
// Rounds' dates follow the order they were typed in. Listc names the Player
// Set of the file's last Round (the one typed last, unless that was undone or
// deleted); a file without Rounds does not write it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "history/Import.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"

namespace tt::history {

// The header row's cells: those above, then Id, Changed, Deleted and Early
// close taken back. A file of the older kind, without the last four, still
// imports.
std::vector<std::string> CsvHeader();
// The header row of files written before Rounds had identities.
std::vector<std::string> CsvHeaderWithoutIds();

// The CSV of the given Player Sets (in that order); fails when one's file
// disagrees with its history. `since` (a date-time) keeps only the Rounds
// typed, changed or deleted then or later, and those whose early close was
// made or taken back then or later; a Player Set with none of them is left
// out, and one with a baseline keeps its baseline row.
Result<std::string> ExportCsv(const store::DataFolder& folder, const std::vector<std::string>& keys,
                              const std::string& since = {});

// Every Player Set of the list.
Result<std::string> ExportAllCsv(const store::DataFolder& folder, const std::string& since = {});

// When results were last exported to a file of this name (its name alone,
// not its folder), as Data/History/Exports remembers; empty when never.
std::string LastExportTo(const store::DataFolder& folder, std::string_view fileName);
// Remembers an export to a file of this name at `when`.
Status NoteExport(const store::DataFolder& folder, std::string_view fileName, const std::string& when);

// What importing the file would do when it names a Player Set the folder
// has already (MergePlan::merges): each Player Set merged, nothing written
// (history/MergeWrite.h writes it). Refused, like an import, naming the line
// and the reason, when a row is malformed or a baseline cannot be merged.
Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {});

// Checks the whole file, then writes it as one change, made at `when` (now
// when empty). `control` reports the progress and can cancel the import until
// it is written.
Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {},
                                const std::string& when = {});

// RFC 4180 records, each with the line it starts on. Fails on a quote out of
// place or an unclosed quoted field, naming the line.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> cells;
};
Result<std::vector<CsvRecord>> ParseCsv(std::string_view text);
// The same records one at a time, so a large file is never held as cells all
// at once: `each` is called with every record in turn (and the bytes read so
// far); an error from it, or from the reading, stops the reading.
Status ForEachCsvRecord(std::string_view text, const std::function<Status(const CsvRecord&, std::size_t read)>& each);
std::string CsvRow(const std::vector<std::string>& cells);

// A text cell as export writes it, and the text import reads from a cell.
std::string TextCell(std::string_view text);
std::string TextOfCell(std::string_view cell);

}  // namespace tt::history
