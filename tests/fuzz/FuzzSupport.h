#pragma once
// Small helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "store/TextFiles.h"

namespace tt::fuzz {

// Splits bytes into lines the way the store reads a file.
inline std::vector<std::string> LinesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(store::DecodeLine(line));
        start = end + 1;
    }
    return lines;
}

// A program folder for this fuzzing process, emptied on each call.
inline std::filesystem::path FreshProgramFolder() {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tt-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root, ec);
    return root;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace tt::fuzz
