// Writes our two pieces of background music, 1.Mid and 2.Mid, into the folder
// given on the command line.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "Pieces.h"

namespace {

// Truncates any existing file at path and writes all bytes; the stream's failure state persists
// through close, so an open, write or flush error is caught by one check after closing.
bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks a usage error, and 1 marks a failed build or write.
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        // Throws on failure, which the handler below reports; an existing folder is fine.
        std::filesystem::create_directories(folder);
        // The && short-circuits, so 2.Mid is neither built nor written once 1.Mid fails.
        const bool ok = Write(folder / "1.Mid", tt::midi::WriteMidiFile(tt::midi::RacingPiece())) &&
                        Write(folder / "2.Mid", tt::midi::WriteMidiFile(tt::midi::TypingPiece()));
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "midi: " << error.what() << "\n";
        return 1;
    }
}
