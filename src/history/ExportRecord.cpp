/*
 * Keeps, in a tab-separated file in the history folder, when each file name was last exported to.
 * Reading skips any line that is not an escaped name and a valid date and time. NoteExport reads
 * the whole list, replaces this name's entry with the new time at the end, and writes every line
 * back as one atomic replacement.
 */
#include "history/ExportRecord.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "history/HistoryFile.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

std::filesystem::path ExportsPath(const store::DataFolder& folder) { return HistoryFolder(folder) / kExportsFileName; }

// The remembered exports: a line each, the file name and the date and time, by tab.
std::vector<std::pair<std::string, std::string>> ReadExports(const store::DataFolder& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    auto lines = store::ReadLinesIfFile(ExportsPath(folder));
    // A record file that is absent or cannot be read counts as no exports at all.
    if (!lines || !*lines) return out;
    for (const auto& line : **lines) {
        const auto f = SplitTabs(line);
        std::string name;
        if (f.size() == 2 && UnescapeField(f[0], name) && IsDateTime(f[1])) out.emplace_back(std::move(name), std::string(f[1]));
    }
    return out;
}

}  // namespace

std::string LastExportTo(const store::DataFolder& folder, std::string_view fileName) {
    // Returns the first entry with this name. After any NoteExport there is only one per name.
    for (const auto& [name, when] : ReadExports(folder))
        if (name == fileName) return when;
    return {};
}

Status NoteExport(const store::DataFolder& folder, std::string_view fileName, const std::string& when) {
    auto exports = ReadExports(folder);
    // Every earlier entry for the name is removed, so the new one is its only entry. Lines that
    // ReadExports skipped are dropped on rewrite.
    std::erase_if(exports, [&](const auto& e) { return e.first == fileName; });
    exports.emplace_back(std::string(fileName), when);
    std::vector<std::string> lines;
    for (const auto& [name, at] : exports) lines.push_back(EscapeField(name) + '\t' + at);
    // The history folder may not exist yet before the first write into it.
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    return store::KeepWarning(store::WriteLinesAtomically(ExportsPath(folder), HistoryTemp(folder), lines), nullptr);
}

}  // namespace tt::history
