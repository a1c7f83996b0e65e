#pragma once
// What File > Undo and File > Redo offer over every Player Set, and how the
// history describes a change for them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/ChangeDescription.h"
#include "history/Replay.h"
#include "store/DurableFile.h"

namespace tt::history {

// What a change is called in File > Undo and File > Redo, after "Undo " or
// "Redo ": "Round 12 of Bob&Ann(Easy)", "Early Close of Tourney 3 of ...",
// "Correction of Round 5 of ...", "Deletion of Round 5 of ...", "Removal of
// Round 12 of ..." (an undo of the old kind), "Import of 300 Rounds" (of this
// Player Set alone), "Rename of Bob to Rob". `now` is the Player Set as it
// stands; `redo` says whether the change is to be redone or reverted.
std::string ChangeTitle(const ChangeNote& change, const Replayed& now, std::string_view key, bool redo);
// What the kind of the change says of it, for the ui to word; nothing for a
// line that is no change (a revert, a redo, a state line).
std::optional<ChangeDescription> DescribeChange(const ChangeNote& change, const Replayed& now, std::string_view key,
                                                bool redo);
// The title of a description, as ChangeTitle words it.
std::string ChangeTitle(const ChangeDescription& description);
// " of 1 Round", " of 300 Rounds": how a title counts Rounds.
std::string RoundsCount(std::int64_t rounds);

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
    std::string title;                // ChangeTitle; for an import, its Rounds in all its Player Sets
    std::vector<std::string> others;  // an import's or a rename's other Player Sets
    std::vector<std::string> joins;   // those of `others` whose rename joined them with another Player Set
};
struct UndoOffers {
    std::optional<UndoOffer> undo, redo;
};
// What FindUndoOffers read of each Player Set, so that asking again reads only
// the histories and files that changed since (their stamps).
struct UndoOfferCache {
    struct Entry {
        store::FileStamp history, file;
        bool readable = false;
        UndoState undo;
        std::string undoTitle, redoTitle;
    };
    std::map<std::string, Entry> entries;
};
UndoOffers FindUndoOffers(const store::DataFolder& folder, UndoOfferCache* cache = nullptr);

}  // namespace tt::history
