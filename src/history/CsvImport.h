#pragma once
// The import of an exported CSV file (history/CsvFormat.h) into a program
// folder, as new Player Sets.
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
//
// A file with identities is written as a merge into nothing
// (history/CsvMergePlan.h, history/MergeWrite.h), so that its histories are
// the ones the other machine's merges write.

#include <string>
#include <string_view>

#include "domain/Result.h"
#include "history/Import.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"

namespace tt::history {

// Checks the whole file, then writes it as one change, made at `when` (now
// when empty). `control` reports the progress and can cancel the import until
// it is written.
Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {},
                                const std::string& when = {});

// Its two ways, for a file already planned (history/ImportChoice.h):
// The plan of a file without identities: its rows folded into new Player
// Sets. Refused, worded "The file was not imported: ...", when a Player Set
// has results here or the rows do not follow one another.
Result<ImportPlan> PlanImport(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {});
// Such a plan written as one change made at `when` (now when empty): each
// history ends in one import line.
Result<ImportSummary> WriteFoldedImport(const store::DataFolder& folder, ImportPlan plan, const ImportControl& control = {},
                                        const std::string& when = {});
// A merge plan whose Player Sets are all new, written as an import made at
// `when` (now when empty); its failures are worded as the import's.
Result<ImportSummary> WriteMergeAsImport(const store::DataFolder& folder, const MergePlan& plan,
                                         const ImportControl& control = {}, const std::string& when = {});

}  // namespace tt::history
