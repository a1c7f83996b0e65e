#pragma once
// A change's description as the history tests write what they expect of it:
// the English the File menu shows, so that a table of steps reads as a person
// would follow it. The screens' own wording is tested in tests/ui.

#include <string>

#include "history/ChangeDescription.h"

namespace tt::testing_support {

inline std::string ChangeText(const history::ChangeDescription& d) {
    using history::EventKind;
    const std::string of = " of " + d.key, number = std::to_string(d.number);
    const std::string rounds = " of " + number + (d.number == 1 ? " Round" : " Rounds");
    switch (d.kind) {
        case EventKind::Round: return "Round " + number + of;
        case EventKind::Close: return "Early Close of Tourney " + number + of;
        case EventKind::Correct: return "Correction of Round " + number + of;
        case EventKind::Delete: return "Deletion of Round " + number + of;
        case EventKind::Undo: return "Removal of Round " + number + of;
        case EventKind::Import: return "Import" + rounds;
        case EventKind::Rename:
        case EventKind::Join: return "Rename of " + d.from + " to " + d.to;
        case EventKind::Rebuild: return "Rebuild of the file" + of;
        case EventKind::Merged: return (d.asImport ? "Import" : "Merge") + rounds;
        default: return "no change";
    }
}

}  // namespace tt::testing_support
