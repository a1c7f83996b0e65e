#pragma once
// The CSV of an export: its header row, its cells and RFC 4180 records (UTF-8,
// CR LF).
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

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Game.h"
#include "domain/Result.h"
#include "recording/Recording.h"

namespace tt::history {

// The header row's cells: those above, then Id, Changed, Deleted, Early
// close taken back and Named (when the Player Set took the names its key has,
// on every row of it; empty: never renamed). Files of the older kinds, without
// the last one or without the last five, still import.
std::vector<std::string> CsvHeader();
// The header row of files written before Player Sets' names were dated.
std::vector<std::string> CsvHeaderBeforeNamed();
// The header row of files written before Rounds had identities.
std::vector<std::string> CsvHeaderWithoutIds();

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
// A row of cells as the export writes it, ending in CR LF; or added to `out`.
std::string CsvRow(const std::vector<std::string>& cells);
void AppendCsvRow(std::string& out, const std::vector<std::string>& cells);
// One cell as a row holds it: quoted when it holds a comma, a quote or a line
// break, or begins or ends with a space.
void AppendCsvCell(std::string& out, std::string_view cell);

// A text cell as export writes it, and the text import reads from a cell.
std::string TextCell(std::string_view text);
std::string TextOfCell(std::string_view cell);

// Whether the file's header is the one with identities.
bool HasIdentities(std::string_view csv);

// Where each cell of a row stands, for the export and the reading of rows.
namespace csv {
inline constexpr std::size_t kRaceCells = 2 * static_cast<std::size_t>(kRaces);
inline constexpr std::size_t kFirstRace = 5;
inline constexpr std::size_t kTotal1 = kFirstRace + kRaceCells;
inline constexpr std::size_t kTotal2 = kTotal1 + 1;
inline constexpr std::size_t kWinner = kTotal1 + 2;
inline constexpr std::size_t kTourney = kTotal1 + 3;
inline constexpr std::size_t kEarlyClose = kTotal1 + 4;
inline constexpr std::size_t kBaseline = kTotal1 + 5;
inline constexpr std::size_t kCellsWithoutIds = kBaseline + 1;
inline constexpr std::size_t kId = kBaseline + 1;
inline constexpr std::size_t kChanged = kBaseline + 2;
inline constexpr std::size_t kDeleted = kBaseline + 3;
inline constexpr std::size_t kTakenBack = kBaseline + 4;
inline constexpr std::size_t kCellsBeforeNamed = kTakenBack + 1;
inline constexpr std::size_t kNamed = kTakenBack + 1;
inline constexpr std::size_t kCells = kNamed + 1;
inline constexpr std::string_view kDeletedMark = "yes";

// A race entry's place among a Round's entries.
std::size_t Box(Player p, int race);
// The Winner cell's text of a Round: a name or "Drawn".
std::string WinnerCell(const recording::RoundEntry& e);
}  // namespace csv

}  // namespace tt::history
