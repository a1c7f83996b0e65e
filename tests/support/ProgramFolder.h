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

}  // namespace tt::testing_support
