#pragma once
// A history file read from disk the way the program uses it: piece by piece,
// never held whole, and kept as its replay needs it. Every change, revert and
// redo is applied as it is read, so what is kept is the Rounds and early
// closes that stood before the changes that can still be reverted, those
// changes, the changes that can be redone, and the last event as it was
// written.
// The replay of that history, and its replay without its last event, are the
// same as those of every line of the file, and so are what can be reverted and
// redone; its memory follows the Rounds that stand, not the events the file
// holds.

#include <filesystem>
#include <optional>

#include "history/HistoryFile.h"
#include "history/Replay.h"

namespace tt::history {

// The largest history the program reads. A Round's line is about 100 bytes,
// so this is some five million events.
inline constexpr std::size_t kMaxHistoryBytes = std::size_t{512} << 20;

// Nothing when there is no file at `path`. An error names what is wrong: a
// damaged line (its number and why), an event naming a Round that is not there,
// a file larger than kMaxHistoryBytes (512 MiB), or something that is not a
// regular file (a symbolic link, a folder, a FIFO or a device, none of which
// is read).
Result<std::optional<ParsedHistory>> ReadHistoryFile(const std::filesystem::path& path);

// The same from bytes already in memory.
Result<ParsedHistory> ParseHistoryForReplay(std::string_view bytes);

// A history read for what stands at its end and keeping no event: the
// Rounds and closes as the replay of every line leaves them, what can be
// reverted and redone there, and the last event as it was written (the
// history it gives holds no events). Its memory is the Rounds that stand
// alone, which are all a screen drawing them needs; the errors are those of
// ReadHistoryFile.
struct RoundsRead {
    ParsedHistory parsed;  // the header, baseline and torn line; no events
    std::vector<Played> items;
    UndoState undo;
    std::optional<Event> last;
};
Result<std::optional<RoundsRead>> ReadHistoryRounds(const std::filesystem::path& path);

}  // namespace tt::history
