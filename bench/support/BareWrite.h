#pragma once
// The baseline the data benchmarks compare against: the same bytes written with
// plain system calls, flushed, and renamed over the target, with nothing else.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tt::bench {

inline bool BareReplace(const std::filesystem::path& target, const std::filesystem::path& temp, const std::string& bytes,
                        bool syncFolder) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !synced || std::rename(temp.c_str(), target.c_str()) != 0) return false;
    if (syncFolder) {
        const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return false;
        const bool ok = ::fsync(dir) == 0;
        ::close(dir);
        return ok;
    }
    return true;
}

// The same bytes appended to a file with plain system calls and flushed.
inline bool BareAppend(const std::filesystem::path& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return written && synced;
}

inline std::filesystem::path FreshFolder(const char* name) {
    auto p = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// A file's bytes, as they are.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::string bytes;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace tt::bench
