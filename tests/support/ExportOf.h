#pragma once
// The export another machine would send: the CSV of a folder of its own where
// these Rounds were recorded, for tests that import a Player Set new to theirs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "support/TempFolder.h"

namespace tt::testing_support {

inline std::string ExportOf(const std::vector<recording::RoundEntry>& rounds, const std::string& when) {
    TempFolder tmp;
    store::DataFolder from(tmp.path());
    EXPECT_TRUE(from.EnsureFolders().ok());
    history::Keeper keeper(from);
    for (const auto& round : rounds) EXPECT_TRUE(keeper.RecordRound(round, when).ok());
    auto csv = history::ExportAllCsv(from);
    EXPECT_TRUE(csv.ok());
    return csv ? *csv : std::string();
}

}  // namespace tt::testing_support
