#pragma once
// What File > Import does with a file, worked out once before anything is
// written: an import of new Player Sets, a merge into Player Sets the folder
// has already (with its plan, for the preview), nothing new for them, or a
// refusal with its reason. The screen asks, shows and confirms; the choice
// carries what is to be written.
//
// The file is planned as a merge first (history/CsvMergePlan.h), so a file
// refused is refused in the merge's words. A file with identities whose
// Player Sets are all new is written from that same plan. A file written
// before Rounds had identities brings new Player Sets through the import's own
// folding of its rows (history/CsvImport.h), which checks the Tourneys and
// early closes as it goes.

#include <optional>
#include <string>
#include <string_view>

#include "domain/Result.h"
#include "history/Import.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"

namespace tt::history {

enum class ImportKind {
    NewPlayerSets,  // every Player Set of the file is new here: an import
    Merge,          // it names a Player Set of this folder and changes it
    NothingNew,     // it names one, and brings nothing the folder lacks
    Refused,        // it cannot be brought in, or the planning was cancelled
};

struct ImportChoice {
    ImportKind kind = ImportKind::Refused;
    // Refused: why, as it is told ("The file was not merged: line 3: ...",
    // or kImportCancelled).
    std::string reason;
    // Merge and NothingNew: the plan the preview shows; NewPlayerSets from a
    // file with identities: the plan that is written.
    MergePlan merge;
    // NewPlayerSets from a file without identities: the plan that is written.
    std::optional<ImportPlan> import;
};

// Plans the file against the folder. `control` reports the progress and can
// cancel the planning.
ImportChoice ChooseImport(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {});

// Writes the new Player Sets of a NewPlayerSets choice as one change, made at
// `when` (now when empty); `control` can cancel it until it is written. Fails
// for any other choice.
Result<ImportSummary> WriteChosenImport(const store::DataFolder& folder, ImportChoice choice,
                                        const ImportControl& control = {}, const std::string& when = {});

}  // namespace tt::history
