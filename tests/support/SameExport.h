#pragma once
// The file written after every change reads each history on from where the
// write before it left it; what it gives must be, byte for byte, the export
// that reads every history afresh, and it must fail where that one fails,
// saying the same.

#include <gtest/gtest.h>

#include "history/CsvExport.h"

namespace tt::testing_support {

inline ::testing::AssertionResult SameAsReadAfresh(const store::DataFolder& folder, history::ExportMemory& memory) {
    const auto fresh = history::ExportAllCsv(folder);
    const auto kept = history::ExportAllCsv(folder, memory);
    if (fresh.ok() != kept.ok() || (!fresh && fresh.error().message != kept.error().message))
        return ::testing::AssertionFailure() << "read afresh: " << (fresh ? "written" : fresh.error().message)
                                             << "; read on: " << (kept ? "written" : kept.error().message);
    if (fresh && *fresh != *kept) {
        std::size_t at = 0;
        while (at < fresh->size() && at < kept->size() && (*fresh)[at] == (*kept)[at]) ++at;
        return ::testing::AssertionFailure() << "read on, the export differs from byte " << at << ": \""
                                             << kept->substr(at, 80) << "\" where \"" << fresh->substr(at, 80)
                                             << "\" was read afresh";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tt::testing_support
