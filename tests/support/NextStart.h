#pragma once
// What the program's next start does with a Data folder before any page is
// drawn (history::Recovery, in its order); a record it cannot finish fails
// the test.

#include <gtest/gtest.h>

#include "history/Recovery.h"

namespace tt::testing_support {

inline void NextStart(const store::DataFolder& folder) {
    for (const auto& problem : history::Recovery(folder).Run()) ADD_FAILURE() << problem.message;
}

}  // namespace tt::testing_support
