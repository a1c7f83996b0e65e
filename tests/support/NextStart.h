#pragma once
// What the program's next start does with a Data folder before any page is
// drawn, in its order: temporaries a cut left are removed, an import cut
// short is finished or taken back, a rename cut short is finished, so is a
// merge or its undo or redo, a Player
// Set left out of the list is
// listed, and every change cut short after its history line is completed.

#include <gtest/gtest.h>

#include "history/Import.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "store/SetupLists.h"

namespace tt::testing_support {

inline void NextStart(const store::DataFolder& folder) {
    store::RemoveLeftoverTemporaries(folder);
    const Status finished = history::FinishCutShortImport(folder);
    ASSERT_TRUE(finished.ok()) << finished.message();
    const Status renamed = history::FinishCutShortRename(folder);
    ASSERT_TRUE(renamed.ok()) << renamed.message();
    const Status merged = history::FinishCutShortMerge(folder);
    ASSERT_TRUE(merged.ok()) << merged.message();
    (void)store::ListUnlistedPlayerSets(folder);
    history::Keeper(folder).ReconcileAll();
}

}  // namespace tt::testing_support
