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

// The same file as a program before Round identities wrote it: without the
// last four columns. Such a file is imported through the import's own
// journal, Round by Round, with an import line that File > Undo takes back.
inline std::string WithoutIdentities(const std::string& csv) {
    auto records = history::ParseCsv(csv);
    EXPECT_TRUE(records.ok());
    std::string out;
    if (records)
        for (auto& r : *records) {
            if (r.cells.size() == history::CsvHeader().size()) r.cells.resize(history::CsvHeaderWithoutIds().size());
            out += history::CsvRow(r.cells);
        }
    return out;
}

}  // namespace tt::testing_support
