/*
 * Builds the paths a DataFolder hands out, creates and checks those folders, and holds the lock
 * that lets one process at a time write a Data folder. EnsureFolders works parent first and stops
 * at the first failure. CheckWritable looks only at folders that already exist. WriterLock keeps
 * an open descriptor of Data/ carrying a non-blocking exclusive flock, so Data/ must exist before
 * Take is called.
 */
#include "store/DataFolder.h"

#include "store/TextFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace tt::store {

DataFolder::DataFolder(std::filesystem::path programFolder) : program_(std::move(programFolder)), data_(program_ / "Data") {}

DataFolder::DataFolder(std::filesystem::path programFolder, std::filesystem::path dataFolder)
    : program_(std::move(programFolder)), data_(std::move(dataFolder)) {}

Status DataFolder::EnsureFolders() const {
    // Data comes first because the other two lie inside it.
    for (const auto& folder : {Data(), Players(), Setup()}) {
        Status s = CreateFolder(folder);
        if (!s) return s;
    }
    return Status::Ok();
}

Status DataFolder::CheckWritable() const {
    std::error_code ec;
    const bool hasData = std::filesystem::is_directory(Data(), ec);
    // With no Data/ yet, only the program folder is checked.
    const auto check = hasData ? std::vector<std::filesystem::path>{Data(), Players(), Setup()}
                               : std::vector<std::filesystem::path>{program_};
    for (const auto& folder : check) {
        // A folder not there yet is skipped rather than reported; Players/ missing is no error
        // here.
        if (!std::filesystem::is_directory(folder, ec)) continue;
        // Creating entries inside a folder takes both write and search permission.
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return Error{"The folder " + folder.string() + " cannot be written: " + std::strerror(errno)};
    }
    return Status::Ok();
}

Result<WriterLock> WriterLock::Take(const DataFolder& folder) {
    const auto data = folder.Data();
    const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error{"Could not open the folder " + data.string() + ": " + std::strerror(errno)};
    // LOCK_NB makes a second copy fail at once with EWOULDBLOCK instead of waiting for the first
    // to exit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which could overwrite it.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Error{std::string(kFolderInUseText)};
        return Error{"Could not lock the folder " + data.string() + ": " + std::strerror(err)};
    }
    return WriterLock(fd);
}

// The moved-from lock gets -1, so its destructor closes nothing.
WriterLock::WriterLock(WriterLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        // The descriptor held before is closed, dropping the lock it carried.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

WriterLock::~WriterLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

}  // namespace tt::store
