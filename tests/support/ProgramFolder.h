#pragma once
// A test fixture with an empty program folder in the state every load of the
// main window leaves it: Data, Data/Players, Data/Setup and the empty List.

#include <gtest/gtest.h>

#include "store/DataFolder.h"
#include "store/SetupLists.h"
#include "support/TempFolder.h"

namespace tt::testing_support {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(folder).ok());
    }

    TempFolder tmp;
    store::DataFolder folder{tmp.path()};
};

// Another such program folder, for one case of a table.
struct OwnProgramFolder {
    TempFolder tmp;
    store::DataFolder data{tmp.path()};
    OwnProgramFolder() { EXPECT_TRUE(data.EnsureFolders().ok() && store::EnsureSetList(data).ok()); }
};

}  // namespace tt::testing_support
