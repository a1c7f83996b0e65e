#pragma once
// A change as File > Undo and File > Redo, and the notices after them, name
// it: what the history knows of it, for the screens to word.

#include <cstdint>
#include <string>

#include "history/HistoryFile.h"

namespace tt::history {

struct ChangeDescription {
    // Merged: a merge as a whole (`asImport`: a merge into nothing, which the
    // person made as an import).
    EventKind kind = EventKind::Round;
    // Round, Undo: the Round's number as it is or was; Close: the Tourney's
    // number; Correct, Delete: the Round's number; Import, Merged: how many
    // Rounds.
    std::int64_t number = 0;
    std::string key;       // Round, Close, Correct, Delete, Undo, Rebuild: the Player Set
    std::string from, to;  // Rename, Join: the name before and after
    bool asImport = false;
};

}  // namespace tt::history
