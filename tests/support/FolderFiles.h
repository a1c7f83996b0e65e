#pragma once
// A folder's files as a map (path relative to it, with their bytes), and the
// names of the files two such maps disagree on, for tests that compare folders.

#include <filesystem>
#include <map>
#include <string>

#include "support/TempFolder.h"

namespace tt::testing_support {

using FolderFiles = std::map<std::string, std::string>;

inline FolderFiles FilesUnder(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    FolderFiles files;
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = ReadBytes(e.path());
    return files;
}

inline std::string Differences(const FolderFiles& a, const FolderFiles& b) {
    std::string names;
    for (const auto& [name, bytes] : a)
        if (!b.contains(name) || b.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : b)
        if (!a.contains(name)) names += " " + name;
    return names;
}

}  // namespace tt::testing_support
