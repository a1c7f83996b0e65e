#pragma once
// The record of past exports, Data/History/Exports: for each file name
// exported to (its name alone, not its folder), when results were last
// exported to it. A line each, the escaped file name and the date and time,
// by a tab.

#include <string>
#include <string_view>

#include "domain/Result.h"
#include "store/DataFolder.h"

namespace tt::history {

// When results were last exported to a file of this name, as
// Data/History/Exports remembers; empty when never.
std::string LastExportTo(const store::DataFolder& folder, std::string_view fileName);
// Remembers an export to a file of this name at `when`.
Status NoteExport(const store::DataFolder& folder, std::string_view fileName, const std::string& when);

}  // namespace tt::history
