/*
 * Works out what an import does with a CSV by planning it as a merge first, then writes a
 * NewPlayerSets choice from whichever plan that choice carries.
 */
#include "history/ImportChoice.h"

#include "history/CsvFormat.h"
#include "history/CsvImport.h"
#include "history/CsvMergePlan.h"

namespace tt::history {

namespace {

ImportChoice Refused(std::string reason) {
    ImportChoice c;
    c.kind = ImportKind::Refused;
    c.reason = std::move(reason);
    return c;
}

}  // namespace

ImportChoice ChooseImport(const store::DataFolder& folder, std::string_view csv, const ImportControl& control) {
    auto plan = PlanMerge(folder, csv, control, "imported");
    if (!plan) return Refused(plan.error().message);
    ImportChoice c;
    // A plan that merges into existing Player Sets is a Merge only when it changes something,
    // otherwise NothingNew.
    if (plan->merges) {
        c.kind = plan->Changes() ? ImportKind::Merge : ImportKind::NothingNew;
    } else if (!HasIdentities(csv)) {
        // A file without identities is planned again by the import's own folding, and its failure
        // refuses the file.
        auto folded = PlanImport(folder, csv, control);
        if (!folded) return Refused(folded.error().message);
        c.kind = ImportKind::NewPlayerSets;
        c.import = std::move(*folded);
    } else {
        c.kind = ImportKind::NewPlayerSets;
    }
    // Every choice that is not refused keeps the merge plan, even when the import plan is the one
    // written.
    c.merge = std::move(*plan);
    return c;
}

Result<ImportSummary> WriteChosenImport(const store::DataFolder& folder, ImportChoice choice, const ImportControl& control,
                                        const std::string& when) {
    if (choice.kind != ImportKind::NewPlayerSets) return Error{"The file was not imported: it brings no new Player Sets."};
    // Only a file without identities sets `import`; otherwise the merge plan is written as an
    // import.
    if (choice.import) return WriteFoldedImport(folder, std::move(*choice.import), control, when);
    return WriteMergeAsImport(folder, choice.merge, control, when);
}

}  // namespace tt::history
