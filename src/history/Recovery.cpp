/*
 * At start, completes the changes a crash cut short: leftover temporaries are removed, then the
 * import, rename and merge records are finished in that order, and each that fails becomes a
 * problem named by its path below the Data folder's parent. Only when all finish are unlisted
 * Player Sets listed and everything reconciled.
 */
#include "history/Recovery.h"

#include <filesystem>

#include "history/Import.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "history/Rename.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

Recovery::Recovery(store::DataFolder folder) : folder_(std::move(folder)) {}

std::vector<StartProblem> Recovery::FinishRecords() {
    struct Record {
        std::filesystem::path path;
        Status (*finish)(const store::DataFolder&);
    };
    const Record records[] = {
        {ImportJournalPath(folder_), FinishCutShortImport},
        {RenameJournalPath(folder_), FinishCutShortRename},
        {MergeRecordsFolder(folder_), FinishCutShortMerge},
    };
    store::RemoveLeftoverTemporaries(folder_);
    std::vector<StartProblem> problems;
    for (const auto& [path, finish] : records) {
        Status s = finish(folder_);
        // A failure does not stop the records after it from being tried.
        if (s) continue;
        const std::string name = path.lexically_relative(folder_.Data().parent_path()).generic_string();
        std::string message = s.message();
        // The name is prefixed only when the message does not already contain it.
        if (message.find(name) == std::string::npos) message = name + ": " + message;
        problems.push_back({name, std::move(message)});
    }
    // CompleteChanges reads this, so FinishRecords must run before it, as Run does.
    recordLeft_ = !problems.empty();
    if (!recordLeft_) (void)store::ListUnlistedPlayerSets(folder_);
    return problems;
}

void Recovery::CompleteChanges() const {
    if (!recordLeft_) Keeper(folder_).ReconcileAll();
}

std::vector<StartProblem> Recovery::Run() {
    auto problems = FinishRecords();
    CompleteChanges();
    return problems;
}

}  // namespace tt::history
