/*
 * Reads and writes the program's small text data files through POSIX calls. Each read opens the
 * name once with OpenToRead, then judges the opened descriptor with fstat, so the kind and size
 * checked belong to the file actually read. ReadBytes, ReadLines and ReadLinesIfFile end in
 * ReadOpened, and ReadPiecesIfPresent repeats its checks while streaming. Lines pass through
 * SplitLines, which drops a leading byte-order mark and CR, and DecodeLine. Writing goes through
 * EncodeLines and ReplaceFile, and refuses text that a later read would change.
 */
#include "store/TextFiles.h"

#include "store/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tt::store {

namespace {

// Takes the error number as an argument, so a caller that closes a descriptor first can pass the
// errno it saved before closing.
Error SystemError(std::string_view what, const fs::path& path, int err) {
    return Error{std::string(what) + " " + path.string() + ": " + std::strerror(err)};
}

// Walks one encoded character at a time. The lead byte gives the number of continuation bytes and
// the smallest code point that length may carry, which rejects overlong forms: C0 80 assembles 0,
// below 0x80, so the result is false. Stray continuation bytes and leads from F8 up fall to the
// final else.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned int min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // Every continuation byte must lie inside the string: a two-byte lead at the last position
        // gives i + 1 == size and fails.
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        // Keeps only the payload bits of the lead, with mask 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        unsigned int cp = c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Besides the overlong check, this rejects values past the Unicode range and the surrogate
        // block.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Handles code points below 0x10000 only. That is enough because the callers pass a byte value or
// a table entry, and both are under that bound.
void AppendUtf8(std::string& out, unsigned int cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 code points for bytes 0x80..0x9F; the five undefined bytes map
// to the C1 control of the same number, as Windows itself does.
constexpr std::array<unsigned short, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool FileExists(const fs::path& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts here, although the readers refuse
    // links.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status CreateFolder(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return Status::Ok();
    // EEXIST is let through because the folder may have appeared since the check above. The second
    // check then tells a folder apart from a file of that name.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return SystemError("Could not create the folder", path, errno);
    if (!fs::is_directory(path, ec)) return Error{"Could not create the folder " + path.string() + ": a file of that name is in the way"};
    // Made: a flush that fails here is no error (the folder is there for this
    // run); the change that writes into it flushes its own folder after its
    // commit point and warns when the disk cannot confirm that.
    const fs::path parent = path.parent_path();
    (void)FlushFolder(parent.empty() ? fs::path(".") : parent);
    return Status::Ok();
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    // A size is shown in the largest unit that divides it exactly: 65536 gives "64 KiB" and
    // 16777216 gives "16 MiB", while 1536 stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string DecodeLine(std::string_view raw) {
    // The choice is made for the whole line. One invalid sequence makes every high byte of the
    // line be taken as Windows-1252, even bytes that would have formed valid UTF-8.
    if (IsValidUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() + raw.size() / 2);
    for (char ch : raw) {
        const auto b = static_cast<unsigned char>(ch);
        // Bytes 0x80..0x9F go through the table, and 0xA0..0xFF are the code point of the same
        // number, so byte 0xE9 becomes C3 A9.
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

namespace {

// What lies under a name that is not a regular file, for the message.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something";
}

// The rest of ReadBytes once `fd` is open: the file is checked on what was
// opened, read whole and closed. What is not a regular file is refused
// (`others` says so) or read as nothing.
enum class Others { Refuse, AsNothing };
Result<std::optional<std::string>> ReadOpened(int fd, const fs::path& path, std::size_t maxBytes, Others others) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return SystemError("Could not read", path, err);
    }
    // A FIFO opened without waiting lands here and is closed unread. AsNothing makes it, and any
    // other non-regular file, look absent to ReadLinesIfFile.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (others == Others::AsNothing) return std::optional<std::string>{};
        return Error{path.string() + " is " + KindOf(st.st_mode) + ", not a regular file"};
    }
    const auto tooLarge = [&] { return Error{path.string() + " is larger than " + SizeText(maxBytes)}; };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // Room for one byte more than the file holds, so one read takes it all.
    // Reading stops once the bytes its size said are in, or at its end when
    // it shrank. A file that grew meanwhile fills the room and is read on to
    // its end, or until it passes maxBytes.
    const auto size = static_cast<std::size_t>(st.st_size);
    // With st_size 100 the buffer holds 101, and a first read of 100 reaches have == size and
    // stops. Had the file grown to 150, the 101 slots fill, the buffer grows to 202 (capped at
    // maxBytes + 1), and reading runs on to end of file.
    std::string data(size + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            // A full buffer of maxBytes + 1 bytes proves the file passed the limit, since the
            // buffer never grows beyond that.
            if (have > maxBytes) {
                ::close(fd);
                return tooLarge();
            }
            data.resize(std::min(2 * have, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return SystemError("Could not read", path, err);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have == size) break;
    }
    data.resize(have);
    ::close(fd);
    return std::optional<std::string>{std::move(data)};
}

// O_NOFOLLOW makes a symbolic link as the last component fail with ELOOP, which callers turn into
// their link message. O_NONBLOCK keeps the open of a FIFO with no writer from blocking.
int OpenToRead(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); }

// Erases the mark from the caller's string. A final line end adds no empty line, and empty data
// gives no lines: "a\r\nb\n" gives a and b, while "a\n\nb" gives a, an empty line and b.
std::vector<std::string> SplitLines(std::string& data) {
    if (data.starts_with(kByteOrderMark)) data.erase(0, kByteOrderMark.size());
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = data.size();
        std::string_view line(data.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(DecodeLine(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

Result<std::optional<std::string>> ReadBytesIfPresent(const fs::path& path, std::size_t maxBytes) {
    const int fd = OpenToRead(path);
    if (fd < 0 && errno == ENOENT) return std::optional<std::string>{};
    if (fd < 0) {
        if (errno == ELOOP) return Error{path.string() + " is a symbolic link, which the program does not follow"};
        return SystemError("Could not open", path, errno);
    }
    return ReadOpened(fd, path, maxBytes, Others::Refuse);
}

Result<bool> ReadPiecesIfPresent(const fs::path& path, std::size_t maxBytes,
                                 const std::function<Status(std::string_view piece)>& each) {
    const int fd = OpenToRead(path);
    if (fd < 0 && errno == ENOENT) return false;
    if (fd < 0) {
        if (errno == ELOOP) return Error{path.string() + " is a symbolic link, which the program does not follow"};
        return SystemError("Could not open", path, errno);
    }
    // Closes the descriptor on every return below. The errors built from errno are evaluated
    // before the destructor runs.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return SystemError("Could not read", path, errno);
    if (!S_ISREG(st.st_mode)) return Error{path.string() + " is " + KindOf(st.st_mode) + ", not a regular file"};
    const auto tooLarge = [&] { return Error{path.string() + " is larger than " + SizeText(maxBytes)}; };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    // Each piece is whatever one read returned, so a piece can end in the middle of a line or a
    // character.
    std::vector<char> buffer(std::size_t{1} << 20);
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError("Could not read", path, errno);
        }
        if (n == 0) return true;
        total += static_cast<std::size_t>(n);
        // The count is checked before the piece is handed on, so `each` never receives the piece
        // that crosses maxBytes.
        if (total > maxBytes) return tooLarge();  // it grew while it was read
        if (Status s = each(std::string_view(buffer.data(), static_cast<std::size_t>(n))); !s) return Error{s.message()};
    }
}

Result<std::string> ReadBytes(const fs::path& path, std::size_t maxBytes) {
    auto bytes = ReadBytesIfPresent(path, maxBytes);
    if (!bytes) return bytes.error();
    // An absent file becomes the same message an open gives for a missing name.
    if (!bytes->has_value()) return SystemError("Could not open", path, ENOENT);
    return std::move(**bytes);
}

Result<std::vector<std::string>> ReadLines(const fs::path& path, std::size_t maxBytes) {
    auto bytes = ReadBytes(path, maxBytes);
    if (!bytes) return bytes.error();
    return SplitLines(*bytes);
}

Result<std::optional<std::vector<std::string>>> ReadLinesIfFile(const fs::path& path, std::size_t maxBytes) {
    using Lines = std::optional<std::vector<std::string>>;
    const int fd = OpenToRead(path);
    if (fd < 0) {
        if (errno == ENOENT) return Lines{};
        // Anything else (a link, a folder that cannot be searched) is told
        // apart as before, by looking at the path itself.
        if (!IsSymbolicLink(path) && !FileExists(path)) return Lines{};
        // This is reached only for a link, or for a regular file that could not be opened. The
        // caller gets ReadLines' own result, such as the link message.
        auto lines = ReadLines(path, maxBytes);
        if (!lines) return lines.error();
        return Lines{std::move(lines).value()};
    }
    auto bytes = ReadOpened(fd, path, maxBytes, Others::AsNothing);
    if (!bytes) return bytes.error();
    // A non-regular file, such as a folder or a FIFO, reads as nothing here instead of as an
    // error.
    if (!bytes->has_value()) return Lines{};
    return Lines{SplitLines(**bytes)};
}

std::string EncodeLines(const std::vector<std::string>& lines) {
    std::string data;
    std::size_t size = 0;
    // Each line takes two bytes more for CR LF, so the reservation is exact. The last line is
    // ended too, and no lines gives empty data.
    for (const auto& l : lines) size += l.size() + 2;
    data.reserve(size);
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    return data;
}

Change WriteLinesAtomically(const fs::path& target, const fs::path& temp, const std::vector<std::string>& lines) {
    const std::string data = EncodeLines(lines);
    // A reader drops a byte-order mark, so a file must never begin with one.
    if (data.starts_with(kByteOrderMark))
        return Error{"Could not write " + target.string() + ": its first line begins with a byte-order mark"};
    return ReplaceFile(target, temp, data);
}

bool IsSymbolicLink(const fs::path& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is missing still counts.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kLongestFileName) return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Rejects both separators, every byte below 0x20, and 0x7F. Bytes from 0x80 up pass here
        // and are judged by the UTF-8 check after the loop.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return IsValidUtf8(name);
}

}  // namespace tt::store
