#pragma once
// What File > Undo and File > Redo offer over every Player Set, and how the
// history describes a change for them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/ChangeDescription.h"
#include "history/MergeWrite.h"
#include "history/Replay.h"
#include "store/DurableFile.h"

namespace tt::history {

// What File > Undo and File > Redo say of a change, as its kind tells it:
// the Round's number as it is now (or will be again), the Tourney's, the
// Rounds an import brought to this Player Set, the names of a rename. `now`
// is the Player Set as it stands; `redo` says whether the change is to be
// redone or reverted. Nothing for a line that is no change (a revert, a redo,
// a state line).
std::optional<ChangeDescription> DescribeChange(const ChangeNote& change, const Replayed& now, std::string_view key,
                                                bool redo);

// What File > Undo and File > Redo would do now, over every Player Set: undo
// takes back the change made latest among the changes that stand; redo makes
// again the change reverted latest, as long as no change was made after that
// revert. Equal times are told apart by which history was written last. A
// history that cannot be read is passed over here: its own screens say what
// is wrong with it. An import is one change over all the Player Sets it
// brought (their import lines have the same time), and is undone and redone
// in all of them at once; so is a rename.
struct UndoOffer {
    std::string key;
    ChangeNote change;
    ChangeDescription description;    // for an import, its Rounds in all its Player Sets
    std::vector<std::string> others;  // an import's or a rename's other Player Sets
    std::vector<std::string> joins;   // those of `others` whose rename joined them with another Player Set
    long mergeRecord = 0;             // a merge's record (history/MergeWrite.h)
};
struct UndoOffers {
    std::optional<UndoOffer> undo, redo;
};
// What FindUndoOffers read of each Player Set, so that asking again reads only
// the histories and files that changed since (their stamps).
struct UndoOfferCache {
    struct Entry {
        store::FileStamp history, file;
        bool readable = false;  // its history reads and its file agrees: what it offers counts
        UndoState undo;
        ChangeDescription undoDescription, redoDescription;
        std::string latestWhen{};  // the latest time a line of the history holds
    };
    std::map<std::string, Entry> entries;
    MergeOfferCache merges;
};
UndoOffers FindUndoOffers(const store::DataFolder& folder, UndoOfferCache* cache = nullptr);

// Notes for the folder's changes (Data/History/Latest) the latest line of its
// histories, as FindUndoOffers read them into `read`, where that is later
// than `now`: a folder whose note is missing or behind (kept by an older
// program, or lost to a crash) dates its changes after such a line from then
// on. The start does this once it has read what Undo and Redo offer.
void NoteLinesAhead(const store::DataFolder& folder, const UndoOfferCache& read, const std::string& now);

}  // namespace tt::history
