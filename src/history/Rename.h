#pragma once
// Renaming a player: a mistyped name mended in every Player Set where it
// stands in the same role, as if the Rounds had been typed with the new name.
//
// Each Player Set's history gets a rename line (history version 3) and moves
// to its new key, its player-set file is written under the new key as the
// history now replays and the old one removed, and the lists (List, Lista or
// Listb, Listc) name the new key and name where they named the old. A rename
// is one change over all its Player Sets: File > Undo takes it back in all of
// them, and File > Redo makes it again.
//
// It is written so that a crash or a power cut at any moment leaves the whole
// rename or none of it: first the record Data/History/Rename names the
// Player Sets and their keys before and after (the moment the rename
// happens), then every Player Set is renamed, then the lists, and the record
// is removed. Every step looks at what is there before it writes, so the next
// start (FinishCutShortRename) completes a rename whose record is left.
// The undo and redo of a rename go the same way.
//
// Where a renamed Player Set takes the key of another that has results of its
// own, the two are joined: the history that stays under that key (the one
// that began before its history, or else the other Player Set's) gets a join
// line holding the other history whole, which is then removed, and the
// player-set file is folded again from the Rounds of both in the order they
// were played. Undo puts the other history back as it was; both Player Sets
// cannot have begun before their histories.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "domain/Result.h"
#include "history/ChangeDescription.h"
#include "history/HistoryFile.h"
#include "store/DataFolder.h"

namespace tt::history {

// A rename worked out before anything is written.
struct RenamePlan {
    int role = 1;          // 1: a Player 1 name, 2: a Player 2 name
    std::string from, to;  // the name as it stands, and as it will
    // Every Player Set whose name in that role is `from`, in List's order:
    // its key now and after the rename.
    std::vector<std::pair<std::string, std::string>> sets;
    // `to` already names a player in that role (in another Player Set or in
    // the names list): the rename makes the two names one player, which the
    // person confirms first.
    bool joinsNames = false;
    // The keys (before) of the Player Sets that are joined into one that has
    // results of its own.
    std::vector<std::string> joins;
};

// Works out the rename of `from` (a name in `role`) to `to`. Refused, with the
// reason as a sentence, when `to` is not a name a player can have, is `from`
// itself, is a name of the other role ("Rob is a Player 2 name already; a
// player cannot be both."), when no Player Set has `from` in that role, when a
// renamed Player Set would be joined with one that has results and both began
// before their histories, or when a list or a history cannot be read. Nothing
// is written.
Result<RenamePlan> PlanRename(const store::DataFolder& folder, int role, const std::string& from, const std::string& to);

// What a rename, or its undo or redo, did.
struct RenameDone {
    ChangeDescription description;  // what was renamed, from and to
    int playerSets = 0;
    // Set when the rename happened but a write after its moment failed or
    // could not be confirmed on disk; what is missing is finished at the
    // next start.
    std::string warning;
};

// The record of a rename in progress.
std::filesystem::path RenameJournalPath(const store::DataFolder& folder);

// A rename, or its undo or redo, as it is written: the line every history
// gets, and every Player Set's key before and after. Keeper::RenamePlayer and
// File > Undo and Redo make these.
struct RenameWrite {
    EventKind kind = EventKind::Rename;  // Rename, Revert or Redo
    std::string when;
    int role = 1;
    std::string from, to;  // the names as this write changes them
    std::vector<std::pair<std::string, std::string>> sets;
    // The keys (before) of the sets that join, or whose join is undone or redone.
    std::vector<std::string> joins;
};

// Writes it as described above. Fails with nothing changed when anything
// before the record is written fails (a history that disagrees with its file
// included); a failure after it is the result's warning.
Result<RenameDone> WriteRename(const store::DataFolder& folder, const RenameWrite& write);

// Renames in the lists (List, Lista or Listb, Listc) as `write` renames its
// Player Sets: a key where the old stood, the new name while a Player Set has
// it. What is so already is left alone.
Status RenameInLists(const store::DataFolder& folder, const RenameWrite& write, std::string* warning);

// `key` with the name in `role` changed from `from` to `to`; `key` itself
// where that name is not `from`.
std::string RenamedKey(std::string_view key, int role, const std::string& from, const std::string& to);

// `key` with the name in `role`, whatever it is, changed to `name`.
std::string KeyWithName(std::string_view key, int role, const std::string& name);

// "Rename of Bob to Rob".
std::string RenameTitle(const std::string& from, const std::string& to);

// At start: finishes a rename (or its undo or redo) a crash cut short. Does
// nothing when there is none; fails, leaving the record in place, when it
// cannot, and before writing anything when the record is damaged or names a
// Player Set that does not stand as the rename leaves it (history/Recovery.h).
Status FinishCutShortRename(const store::DataFolder& folder);

}  // namespace tt::history
