#pragma once
// The merge plan of an exported CSV file (history/CsvFormat.h) that names
// Player Sets the folder has already: the file's Rounds merged with the
// folder's by their identities (history/Merge.h), worked out in memory.

#include <string_view>

#include "domain/Result.h"
#include "history/Import.h"
#include "history/MergeWrite.h"
#include "store/DataFolder.h"

namespace tt::history {

// What importing the file would do when it names a Player Set the folder
// has already (MergePlan::merges): each Player Set merged, nothing written
// (history/MergeWrite.h writes it). Refused, like an import, naming the line
// and the reason, when a row is malformed or a baseline cannot be merged.
Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control = {});
// The same, its refusals worded "The file was not <what>: ...".
Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                            std::string_view what);

}  // namespace tt::history
