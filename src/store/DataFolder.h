#pragma once
// Where the data lives: Data/, Data/Players/ and Data/Setup/, by default under
// the program folder (the folder of the executable; tests hand in a temporary
// one). An installed program keeps Data/ elsewhere (DataLocation.h).

#include <filesystem>
#include <string_view>

#include "domain/Result.h"

namespace tt::store {

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path programFolder);
    // The program's own files (Mid/) in `programFolder`, the data in `dataFolder`.
    DataFolder(std::filesystem::path programFolder, std::filesystem::path dataFolder);

    const std::filesystem::path& ProgramFolder() const { return program_; }
    const std::filesystem::path& Data() const { return data_; }
    std::filesystem::path Players() const { return Data() / "Players"; }
    std::filesystem::path Setup() const { return Data() / "Setup"; }
    std::filesystem::path SetupFile(std::string_view name) const { return Setup() / std::string(name); }
    // The player-set file of `key`. Only meaningful for a plain file name
    // (IsPlainFileName); callers check that before touching the file.
    std::filesystem::path PlayerSetPath(std::string_view key) const { return Players() / std::string(key); }
    std::filesystem::path PlayerSetTemp() const { return Players() / "Temp"; }

    // Creates Data, Data/Players and Data/Setup, in that order, where missing.
    Status EnsureFolders() const;

private:
    std::filesystem::path program_;
    std::filesystem::path data_;
};

}  // namespace tt::store
