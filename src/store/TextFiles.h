#pragma once
// The text-file service every data file goes through. Files are small and
// line-oriented: one value a line, lines ended by CR LF on writing (LF alone is
// accepted on reading). Names are written as UTF-8; a line that is not valid
// UTF-8 is read as Windows-1252, so files from older copies still read.
//
// A file is never edited in place: every write goes through DurableFile.h, to
// a temporary beside it, which is flushed to disk and then renamed over the
// target, so a crash at any instant leaves either the old or the new file,
// never a half-written one.
//
// Every read opens the name without following a symbolic link and without
// waiting (a FIFO nobody writes to answers at once), and judges what it opened:
// only a regular file no larger than the reader's limit is read.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/Result.h"
#include "store/DurableFile.h"

namespace tt::store {

namespace fs = std::filesystem;

// True for a regular file (a folder of that name does not count).
bool FileExists(const fs::path& path);

// Creates the folder if it is missing, and flushes the folder it is in so that
// it survives a power cut with what is later put in it; fails with the
// system's reason when it cannot be made.
Status CreateFolder(const fs::path& path);

// Largest data files the program reads. A player-set file is 136 short lines
// (its longest, 22 names of at most 255 bytes, is under 6 KiB); a list holds
// one line per Player Set or name.
inline constexpr std::size_t kMaxPlayerSetBytes = 64 * 1024;
inline constexpr std::size_t kMaxListBytes = 16 * 1024 * 1024;
// A file the person chooses to import: some 500,000 Rounds.
inline constexpr std::size_t kMaxImportBytes = 64 * 1024 * 1024;

// A limit as the messages name it: "64 KiB", "16 MiB", "100 bytes".
std::string SizeText(std::size_t bytes);

// The file's lines without their line ends; a UTF-8 byte-order mark at its
// start is dropped. A missing file is an error, and so is a symbolic link (a
// data file is never read through one), anything but a regular file (a FIFO,
// a device, a socket, a folder: the message names which) and a file larger
// than maxBytes, which is refused without being read ("is larger than 64 KiB").
Result<std::vector<std::string>> ReadLines(const fs::path& path, std::size_t maxBytes = kMaxListBytes);

// The file's bytes as they are, under the same rules: no link, a regular
// file, no larger than maxBytes. The import reads the file the person chose
// with it (kMaxImportBytes).
Result<std::string> ReadBytes(const fs::path& path, std::size_t maxBytes);

// ReadBytes for a path that need not hold a file: nothing when nothing is
// there, anything else under ReadBytes' rules.
Result<std::optional<std::string>> ReadBytesIfPresent(const fs::path& path, std::size_t maxBytes);

// A file read in pieces of up to 1 MiB, each handed to `each` in turn, under
// ReadBytes' rules, so that a long file is never held whole. False when nothing
// is there; an error from `each` stops the reading and is given back.
Result<bool> ReadPiecesIfPresent(const fs::path& path, std::size_t maxBytes,
                                 const std::function<Status(std::string_view piece)>& each);

// ReadLines for a path that need not hold a file: nothing when nothing is
// there, or when what is there is not a plain file and not a symbolic link (a
// folder, say). A symbolic link is the error ReadLines gives. The file is
// opened once and judged by what was opened, so a data file costs one open.
Result<std::optional<std::vector<std::string>>> ReadLinesIfFile(const fs::path& path,
                                                                std::size_t maxBytes = kMaxListBytes);

// The lines with CR LF through ReplaceFile: on failure the target is left as
// it was; a folder flush that fails after the rename is the change's warning.
Change WriteLinesAtomically(const fs::path& target, const fs::path& temp, const std::vector<std::string>& lines);

// Whether `path` is a symbolic link (whatever it points to).
bool IsSymbolicLink(const fs::path& path);

// The bytes WriteLinesAtomically stores for `lines`.
std::string EncodeLines(const std::vector<std::string>& lines);

// A line as read from disk: valid UTF-8 stays as it is, anything else is taken
// as Windows-1252 and converted to UTF-8.
std::string DecodeLine(std::string_view raw);

// The longest name a file may have, in bytes.
inline constexpr std::size_t kLongestFileName = 255;

// A name that can stand as one file inside a folder: not empty, not "." or
// "..", no "/" or "\", no control character, valid UTF-8, at most
// kLongestFileName bytes.
bool IsPlainFileName(std::string_view name);

}  // namespace tt::store
