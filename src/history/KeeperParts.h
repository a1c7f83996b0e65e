#pragma once
// What the parts of the keeper share (Keeper.cpp, KeeperMemory.cpp,
// KeeperWrites.cpp, HistoryState.cpp, UndoOffers.cpp); not for other layers.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/Keeper.h"
#include "history/changes/LineKind.h"

namespace tt::history {

// The steps of the changes this keeper saw, the latest last, lined up with
// the history's changes to revert and to redo.
struct Keeper::Steps {
    std::deque<ReplayStep> toRevert;
    std::vector<ReplayStep> toRedo;
};

// The state of the Player Set this keeper changed last, as it left it. It is
// only used while both files are still exactly as they were written.
struct Keeper::Remembered {
    std::filesystem::path history, file;
    store::FileStamp historyStamp, fileStamp;
    HistoryState state;
    Steps steps;
};

// A key's history, ready for one more event.
struct Keeper::Prepared {
    HistoryState state;
    bool fresh = false;       // no history file yet
    bool recalled = false;    // the history and the file are as this keeper left them
    std::size_t size = 0;     // the history's bytes before the new event
    // The version of a history older than the new event needs: the history
    // is rewritten, piece by piece, with the header of version `upgradeTo` and
    // the new event (and back again, if need be).
    std::optional<int> olderVersion;
    int upgradeTo = kUndoVersion;
    Steps steps;
    // When the change is made, as its line carries it: the time it was asked
    // at, or just after the latest line of the history (or of the folder)
    // when that is later; and whether it is that later time.
    std::string when;
    bool datedAhead = false;
};


namespace keeper_parts {

// Whether a name in Data/History is a Player Set's history (not a temporary
// or the record of an import).
bool IsHistoryName(const store::DataFolder& folder, const std::string& name);

// The Player Set's key now: the name of its files, which its renames may have
// moved away from the key its history began with.
const std::string& KeyOf(const HistoryState& st);

// The player-set file's bytes as they are, when they can be kept in a rebuild
// line: nothing inside when there is no file, nothing at all when they cannot.
std::optional<std::optional<std::string>> KeepableBytes(const store::DataFolder& folder, std::string_view key);

// The player-set file as the replay has it.
Status WriteReplayed(const store::DataFolder& folder, std::string_view key, const std::optional<store::PlayerSetFile>& file);

// Puts back the file a rebuild replaced (removing it when there was none).
Status WriteUnrebuilt(const store::DataFolder& folder, std::string_view key, const std::optional<std::string>& bytes);

// Makes the history's last event happen in the file (and lists).
Status Complete(const store::DataFolder& folder, const HistoryState& st);

// Writes the history at Data/History/<pathKey> again through its temporary,
// piece by piece: the header of `toVersion`, the bytes after the header up to
// `keep` bytes of the file in all, then `tail`. The file must begin with the
// header of `fromVersion` and hold `keep` bytes at least (and, when `size` is
// given, that many exactly), or it has changed and is left as it is.
store::Change RewriteHistory(const store::DataFolder& folder, std::string_view pathKey, std::string_view headerKey,
                             int fromVersion, int toVersion, std::optional<std::size_t> size, std::size_t keep,
                             std::string_view tail);

// Writes the event into the history: the moment the operation happens. A
// folder that could not be flushed after it is the change's warning.
store::Change Append(const store::DataFolder& folder, const Keeper::Prepared& p, const Event& e);
// The same, and an event dated past the time asked is noted for the
// folder's changes that follow (NoteLatestLine).
store::Change AppendAndNote(const store::DataFolder& folder, const Keeper::Prepared& p, const Event& e);

// `when`, or one second after `latest` when that is not earlier: a line is
// never dated before one its history holds, whatever this machine's clock
// says against the machine that wrote that one (see docs/history-format.md).
std::string NotBefore(const std::string& when, const std::string& latest);
// `when`, or one second after `latest` when that is not earlier than it.
std::string After(const std::string& when, const std::string& latest);

// The time a change over these histories (their latest lines' times given)
// is to carry when asked at `when`: `when`, or one second after the latest
// line of any history of the folder where that is not earlier, so that the
// folder's changes follow one another in time in the order they were made,
// whatever times a merge brought (see Data/History/Latest in
// docs/history-format.md). Once the change is written, a time pushed past
// `when` is to be noted for the changes that follow (NoteLatestLine).
inline constexpr std::string_view kLatestLineFileName = "Latest";
std::string DatedInFolder(const store::DataFolder& folder, const std::string& when, const std::string& historiesLatest);
// What Data/History/Latest notes; nothing when it is not there or not a time.
std::string NotedLatestLine(const store::DataFolder& folder);
// Notes that a history of the folder now holds a line at `when` (a merge's,
// an import's), when that is later than what is noted.
void NoteLatestLine(const store::DataFolder& folder, const std::string& when);

// The latest time a line of the Player Set's history carries; nothing when
// it has no history or it cannot be read.
std::string LatestLineOf(const store::DataFolder& folder, std::string_view key);

// The error "<what><why>." (`why` keeps a full stop of its own).
Error Not(std::string_view what, const std::string& why);

// Cuts a torn last line off the history, so the next event starts a line.
Status CutTornLine(const store::DataFolder& folder, std::string_view key);

// Calls `each` for every Player Set's history in Data/History (not a
// temporary or a record), with the stamps of the history and of its
// player-set file.
using EachHistory = std::function<void(const std::string& key, const store::FileStamp& history, const store::FileStamp& file)>;
void ForEachHistory(const store::DataFolder& folder, const EachHistory& each);

}  // namespace keeper_parts

}  // namespace tt::history
