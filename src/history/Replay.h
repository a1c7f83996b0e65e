#pragma once
// Replaying a history: the Rounds and early closes its events leave, and the
// player-set file they fold into, from the baseline (or from nothing) with the
// very functions a recording uses.
//
// Undo (the old kind) removes the last Round and any early close made after
// it (that close was made on that Round's figures). A revert takes back the
// latest change and a redo makes it again (see Standing.h). A correction replaces a Round's entries
// and keeps its place and date; every later Round is folded again. A deletion
// removes one Round. An early close stays where it was made, after the same
// Rounds, and is made again on the figures the Tourney has there: it keeps the
// person's decision even when a correction means the Tourney would no longer
// be decided (the Tourney then goes to the player ahead in Rounds won, or to
// nobody on equal Rounds won). It lapses only where no Tourney is open any
// more (no Round in it, or ten), which only a deletion or an undo can cause.

#include <optional>
#include <string>
#include <vector>

#include "history/HistoryFile.h"

namespace tt::history {

// A Round or a close as it stands after the events, pointing into the
// history's events (valid while the history lives and is not changed).
struct Item {
    bool isClose = false;
    const std::string* when = nullptr;
    const recording::RoundEntry* entry = nullptr;  // a Round's
};

// A Round or a close kept by itself rather than pointing into events: what a
// read that keeps no events leaves standing (see ReadHistoryRounds).
struct Played {
    bool isClose = false;
    std::string when;
    recording::RoundEntry entry;  // a Round's
};

template <class Slot>
class Standing;

// A change that a revert would take back or a redo make again.
struct ChangeNote {
    EventKind kind = EventKind::Round;  // Round, Close, Correct, Delete, Undo, Import, Rename, Rebuild or Join
    int round = 0;                      // Correct, Delete: the Round's number; Import: how many Rounds; Rename, Join: 1 or 2
    std::string when;                   // when the change was made
    std::string revertedWhen;           // for a redo: when it was reverted
    // The Round concerned (not for a close): a Round taken away or put back,
    // or a corrected Round as the revert or redo leaves it.
    std::optional<recording::RoundEntry> entry;
    std::string from{}, to{};  // Rename, Join: the name before and after
};

// What File > Undo and File > Redo can do to a Player Set.
struct UndoState {
    std::optional<ChangeNote> toRevert, toRedo;
    std::string lastChangeWhen;  // when the latest change (not a revert or a redo) was made
    // The import that brought the whole history is reverted: nothing stands,
    // not even the baseline.
    bool importTaken = false;
    // The Player Set's key as the renames that stand leave it: the name of
    // its history and player-set files.
    std::string key;
    // A rebuild is the change reverted latest, and nothing came after: the
    // player-set file is to hold what it held before that rebuild (its bytes;
    // nothing inside: there was no file).
    std::optional<std::optional<std::string>> rebuildTaken;
};

// The Rounds and closes left by the first `eventCount` events (all of them
// when absent), and what can be reverted and redone then. An event naming a
// Round that is not there is an error.
Result<std::vector<Item>> ItemsOf(const History& history, std::optional<std::size_t> eventCount = std::nullopt,
                                  UndoState* undo = nullptr);

struct RoundRow {
    int number = 0;        // from 1
    std::string when;
    recording::RoundEntry entry;
    std::int64_t tourney = 0;  // the Tourney it belongs to, counted as the file counts them
    std::string closedAfter;   // the date-time of an early close made right after it, if one was made
};

struct Replayed {
    std::optional<store::PlayerSetFile> file;  // nothing: no Round and no baseline
    // The baseline as it stands: with the names of the renames that stand,
    // and none while the import that brought it is reverted.
    std::optional<store::PlayerSetFile> baseline;
    // The names every Round is folded with: the Player Set's names now, which
    // renames may have made differ from the names typed.
    std::string player1, player2;
    std::vector<RoundRow> rounds;
    std::string closedAfterBaseline;           // an early close made before the first Round
    UndoState undo;
};

inline bool IsClose(const Item& item) { return item.isClose; }
inline const std::string& WhenOf(const Item& item) { return *item.when; }
// An event as an item that points into it.
inline Item SlotFor(const Item*, const Event& e) {
    return Item{e.kind == EventKind::Close, &e.when, e.kind == EventKind::Close ? nullptr : &e.entry};
}
inline void CorrectSlot(Item& item, const Event& e) { item.entry = &e.entry; }

inline bool IsClose(const Played& p) { return p.isClose; }
inline const std::string& WhenOf(const Played& p) { return p.when; }
inline Played SlotFor(const Played*, const Event& e) { return Played{e.kind == EventKind::Close, e.when, e.entry}; }
inline void CorrectSlot(Played& p, const Event& e) { p.entry = e.entry; }
// An event read as it is kept standing: its entries moved away, its date
// copied (applying the event still reads it).
inline Played PlayedFrom(Event& e) { return Played{e.kind == EventKind::Close, e.when, std::move(e.entry)}; }

// What can be reverted and redone where `standing` stands.
UndoState UndoOf(Standing<Item>& standing);
UndoState UndoOf(Standing<Played>& standing);
UndoState UndoOf(Standing<Event>& standing);

// The baseline as it stands (Replayed::baseline).
inline const store::PlayerSetFile* StandingBaseline(const History&, const Replayed& r) {
    return r.baseline ? &*r.baseline : nullptr;
}

// Folds one more item into a replay.
void FoldItem(Replayed& replayed, const Item& item);

// Folds the items into the file, from the baseline or from nothing.
Replayed Fold(const std::optional<store::PlayerSetFile>& baseline, const std::vector<Item>& items);

// Folds the items ItemsOf gave for `history`, with what it learnt besides
// (`undo`): the baseline as it stands, and the names the renames left.
Replayed FoldHistory(const History& history, const std::vector<Item>& items, UndoState undo);

// A player-set file with its two names, wherever they stand in it, changed to these.
store::PlayerSetFile WithNames(store::PlayerSetFile file, const std::string& player1, const std::string& player2);

// The same on Rounds and closes kept by themselves, moved into the replay.
Replayed FoldHistory(const History& history, std::vector<Played> played, UndoState undo);

// ItemsOf then Fold.
Result<Replayed> Replay(const History& history, std::optional<std::size_t> eventCount = std::nullopt);

}  // namespace tt::history
