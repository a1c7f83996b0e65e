#include "store/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tt::store {

namespace {

FaultFunction& Fault() {
    static FaultFunction fault;
    return fault;
}

// Runs one step unless the test hook fails it; -1 with errno set on failure.
template <class Call>
auto Step(FileStep step, const fs::path& path, Call&& call) -> decltype(call()) {
    if (const auto& fault = Fault()) {
        if (const int err = fault(step, path); err != 0) {
            errno = err;
            return -1;
        }
    }
    return call();
}

// Closes `fd` whatever the test hook says, and fails when either does.
int CloseStep(int fd, const fs::path& path) {
    const int rc = ::close(fd);
    const int err = errno;
    if (Step(FileStep::Close, path, [] { return 0; }) != 0) return -1;
    errno = err;
    return rc;
}

Error Failed(std::string_view what, const fs::path& path, int err) {
    return Error{std::string(what) + " " + path.string() + ": " + std::strerror(err)};
}

// The folder a file's path names it in ("." for a bare name).
fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

Status WriteAll(int fd, std::string_view bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = Step(FileStep::Write, path, [&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed("Could not write", path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return Status::Ok();
}

// The change done, with the folder flushed after its commit point.
Change CommittedIn(const fs::path& folder) {
    Status flushed = FlushFolder(folder);
    return Committed{flushed ? std::string() : flushed.message()};
}

// Writes (through `fill`), flushes and closes a new temporary, then renames it
// over the target. The temporary is gone again on any failure.
Change FillTemporaryAndRename(int fd, const fs::path& temp, const fs::path& target,
                              const std::function<Status(const PieceWriter& write)>& fill) {
    const auto fail = [&](Error e) {
        ::unlink(temp.c_str());
        return Change(std::move(e));
    };
    Status written = fill([&](std::string_view piece) { return WriteAll(fd, piece, temp); });
    if (written && Step(FileStep::FlushFile, temp, [&] { return ::fsync(fd); }) != 0)
        written = Failed("Could not flush", temp, errno);
    if (!written) {
        ::close(fd);
        return fail(Error{written.message()});
    }
    if (CloseStep(fd, temp) != 0) return fail(Failed("Could not close", temp, errno));
    if (Step(FileStep::Rename, target, [&] { return ::rename(temp.c_str(), target.c_str()); }) != 0)
        return fail(Failed("Could not replace", target, errno));
    return CommittedIn(FolderOf(target));
}

Change WriteTemporaryAndRename(int fd, const fs::path& temp, const fs::path& target, std::string_view bytes) {
    return FillTemporaryAndRename(fd, temp, target, [bytes](const PieceWriter& write) { return write(bytes); });
}

int CreateExclusively(const fs::path& path) {
    return Step(FileStep::Create, path,
                [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
}

// Opens an existing regular file to change it; anything else (a FIFO, which
// would keep the program waiting, a device, a folder, a link) is refused.
// `size` is the file's size as opened.
int OpenRegular(const fs::path& path, int flags, off_t& size) {
    const int fd = Step(FileStep::Open, path,
                        [&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); });
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = err;
        return -1;
    }
    size = st.st_size;
    return fd;
}

// The temporary made anew: something under its name (a temporary an
// interrupted write left, or a link planted there) goes first. Gives the open
// file, or the error.
Result<int> CreateTemporary(const fs::path& temp) {
    int fd = CreateExclusively(temp);
    if (fd < 0 && errno == EEXIST) {
        if (Step(FileStep::Remove, temp, [&] { return ::unlink(temp.c_str()); }) != 0 && errno != ENOENT)
            return Failed("Could not remove", temp, errno);
        fd = CreateExclusively(temp);
    }
    if (fd < 0) return Failed("Could not create", temp, errno);
    return fd;
}

}  // namespace

Status KeepWarning(Change change, std::string* warning) {
    if (!change) return change.error();
    if (warning && !change->warning.empty()) *warning = std::move(change->warning);
    return Status::Ok();
}

Change ReplaceFile(const fs::path& target, const fs::path& temp, std::string_view bytes) {
    auto fd = CreateTemporary(temp);
    if (!fd) return fd.error();
    return WriteTemporaryAndRename(*fd, temp, target, bytes);
}

Change ReplaceFileInPieces(const fs::path& target, const fs::path& temp, const std::function<Status(const PieceWriter& write)>& fill) {
    auto fd = CreateTemporary(temp);
    if (!fd) return fd.error();
    return FillTemporaryAndRename(*fd, temp, target, fill);
}

Change ReplaceChosenFile(const fs::path& target, std::string_view bytes) {
    const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp = FolderOf(target) / (stem + "-" + std::to_string(attempt) + ".tmp");
        const int fd = CreateExclusively(temp);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Failed("Could not create", temp, errno);
        return WriteTemporaryAndRename(fd, temp, target, bytes);
    }
    return Error{"Could not create a temporary file beside " + target.string() + ": too many are in the way"};
}

Change AppendToFile(const fs::path& path, std::string_view bytes) {
    off_t size = 0;
    const int fd = OpenRegular(path, O_WRONLY | O_APPEND, size);
    if (fd < 0) return Failed("Could not open", path, errno);
    Status written = WriteAll(fd, bytes, path);
    if (written && Step(FileStep::FlushFile, path, [&] { return ::fsync(fd); }) != 0)
        written = Failed("Could not flush", path, errno);
    if (!written) {
        // Whatever part went in is cut off again.
        if (::ftruncate(fd, size) == 0) (void)::fsync(fd);
        ::close(fd);
        return Error{written.message()};
    }
    // Flushed: the bytes are in the file, whatever closing it says.
    (void)CloseStep(fd, path);
    return Committed{};
}

Change TruncateFile(const fs::path& path, std::uintmax_t size) {
    off_t had = 0;
    const int fd = OpenRegular(path, O_RDWR, had);
    if (fd < 0) return Failed("Could not open", path, errno);
    const auto end = static_cast<std::uintmax_t>(had);
    // The bytes cut off, kept to put back should the flush fail.
    std::string tail(end > size ? end - size : 0, '\0');
    if (!tail.empty() && ::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size)) != static_cast<ssize_t>(tail.size())) {
        const int err = errno;
        ::close(fd);
        return Failed("Could not read", path, err);
    }
    if (Step(FileStep::Truncate, path, [&] { return ::ftruncate(fd, static_cast<off_t>(size)); }) != 0) {
        const int err = errno;
        ::close(fd);
        return Failed("Could not shorten", path, err);
    }
    if (Step(FileStep::FlushFile, path, [&] { return ::fsync(fd); }) != 0) {
        const int err = errno;
        if (::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size)) == static_cast<ssize_t>(tail.size()))
            (void)::fsync(fd);
        ::close(fd);
        return Failed("Could not flush", path, err);
    }
    (void)CloseStep(fd, path);
    return Committed{};
}

Change RemoveFile(const fs::path& path) {
    if (Step(FileStep::Remove, path, [&] { return ::unlink(path.c_str()); }) != 0 && errno != ENOENT)
        return Failed("Could not remove", path, errno);
    return CommittedIn(FolderOf(path));
}

Change MoveFile(const fs::path& from, const fs::path& to) {
    if (Step(FileStep::Rename, to, [&] { return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE); }) != 0)
        return Failed("Could not rename " + from.filename().string() + " to", to, errno);
    return CommittedIn(FolderOf(to));
}

Status FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failed("Could not open the folder", folder, errno);
    const int rc = Step(FileStep::FlushFolder, folder, [&] { return ::fsync(fd); });
    const int err = errno;
    ::close(fd);
    if (rc != 0) return Failed("Could not flush the folder", folder, err);
    return Status::Ok();
}

FileStamp StampOf(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

void SetFaultForTesting(FaultFunction fault) { Fault() = std::move(fault); }

}  // namespace tt::store
