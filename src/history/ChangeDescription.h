#pragma once
// A change as File > Undo and File > Redo, and the notices after them, name
// it: what the history knows of it. The screens word it ("Round 12 of
// Bob&Ann(Easy)", "Merge of 3 Rounds") in the program's language.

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
    std::string from, to;  // Rename, Join (and a Merged that renamed as the other machine did): the name before and after
    bool asImport = false;

    bool operator==(const ChangeDescription&) const = default;
};

// A change taken back or made again.
struct UndoneChange {
    ChangeDescription description;
    std::string resultLine;  // the Round concerned (empty for an early close)
    std::string warning;     // it was done, but not every write after it went through
};

}  // namespace tt::history
