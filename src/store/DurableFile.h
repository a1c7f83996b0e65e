#pragma once
// The one way the program changes a file on disk, and the one rule for what a
// failure means.
//
// Every change has a commit point: the rename of a flushed temporary over its
// target, the flush of a file appended to or shortened, the removal of a file.
// A failure before it is an error, and the target is left as it was. Once the
// commit point is passed the change is done; flushing the folder after it (so
// that the new name survives a power cut) can still fail, and that failure is
// a warning handed back with the change, never an error.
//
// A temporary is created exclusively and without following a symbolic link,
// so nothing outside the folder can be written through one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "domain/Result.h"

namespace tt::store {

namespace fs = std::filesystem;

// A change that went through. `warning` is empty, or says that the folder
// could not be flushed after the commit point.
struct Committed {
    std::string warning;
};
using Change = Result<Committed>;

// Writes `bytes` into `temp` (a temporary left there earlier goes first),
// flushes it, renames it over `target` and flushes the folder.
Change ReplaceFile(const fs::path& target, const fs::path& temp, std::string_view bytes);

// ReplaceFile for bytes too many to hold at once: `fill` hands them, piece by
// piece, to the writer it is given (each piece written to the temporary before
// the writer returns). An error from `fill` or from a write leaves the target
// as it was, and the temporary gone; the rename is the commit point, as above.
using PieceWriter = std::function<Status(std::string_view piece)>;
Change ReplaceFileInPieces(const fs::path& target, const fs::path& temp, const std::function<Status(const PieceWriter& write)>& fill);

// ReplaceFile for a file at a place the person chose (an export): the
// temporary beside it gets a name of its own, and nothing already there is
// removed or written.
Change ReplaceChosenFile(const fs::path& target, std::string_view bytes);

// Appends `bytes` to an existing file and flushes it. On a failure the file is
// cut back to the size it had.
Change AppendToFile(const fs::path& path, std::string_view bytes);

// Shortens a file to `size` bytes and flushes it. On a failure the bytes cut
// off are put back.
Change TruncateFile(const fs::path& path, std::uintmax_t size);

// Removes a file (a missing one counts as removed) and flushes its folder.
Change RemoveFile(const fs::path& path);

// Renames a file to another name in the same folder, where no file is, and
// flushes the folder.
Change MoveFile(const fs::path& from, const fs::path& to);

// The change as a Status, its warning (when there is one) put into `warning`
// (when given).
Status KeepWarning(Change change, std::string* warning);

// Flushes a folder's entries to disk.
Status FlushFolder(const fs::path& folder);

// What a file looked like when it was looked at: a file rewritten, appended to
// or touched since has another stamp.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtime = 0;  // nanoseconds
    std::int64_t ctime = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const fs::path& path);  // the path itself, a link not followed

// Tests only: every step of the functions above asks `fault` first; a
// non-zero answer is the errno the step then fails with. An empty function
// puts the real steps back.
enum class FileStep { Create, Open, Write, FlushFile, Close, Rename, Truncate, Remove, FlushFolder };
using FaultFunction = std::function<int(FileStep step, const fs::path& path)>;
void SetFaultForTesting(FaultFunction fault);

}  // namespace tt::store
