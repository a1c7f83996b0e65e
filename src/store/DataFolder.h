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
    // Whether the program may write Data, Data/Players and Data/Setup (or
    // create Data in the program folder); the reason when it may not.
    Status CheckWritable() const;

private:
    std::filesystem::path program_;
    std::filesystem::path data_;
};

// The one writer of a Data folder. While a WriterLock lives, its process holds
// an exclusive lock on Data/ (the folder itself, so nothing is added to it);
// a second copy of the program on the same folder cannot take it. The system
// drops the lock when the process ends, however it ends.
class WriterLock {
public:
    // Takes the lock, or says why not: another copy holds it, or Data/ is
    // missing or cannot be opened.
    static Result<WriterLock> Take(const DataFolder& folder);

    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

private:
    explicit WriterLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// What a second copy of the program is told.
inline constexpr std::string_view kFolderInUseText =
    "Another copy of Tolvek Tourney is already using this Data folder. This copy shows the statistics but "
    "records nothing.";

}  // namespace tt::store
