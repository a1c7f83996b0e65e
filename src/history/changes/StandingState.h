#pragma once
// What the kinds of change work on when a history's events are applied one by
// one (Standing.h): the Rounds and closes that stand, the Player Set's names,
// and the stacks of changes a revert takes back and a redo makes again.
//
// `Slot` is what is kept for a Round or a close: a pointer into the events
// (Item) or the event itself.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/HistoryFile.h"

namespace tt::history {

inline bool IsClose(const Event& e) { return e.kind == EventKind::Close; }
inline const std::string& WhenOf(const Event& e) { return e.when; }

// The Rounds and closes of two Player Sets as one: by the date and time of
// each Round (on the same second `a`'s first), each close after the Round it
// followed; closes made before any Round stay first.
template <class Slot>
std::vector<Slot> MergedByDate(const std::vector<Slot>& a, const std::vector<Slot>& b) {
    std::vector<Slot> out;
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() && IsClose(a[i])) out.push_back(a[i++]);
    while (j < b.size() && IsClose(b[j])) out.push_back(b[j++]);
    while (i < a.size() || j < b.size()) {
        const bool fromA = j >= b.size() || (i < a.size() && !(WhenOf(b[j]) < WhenOf(a[i])));
        const std::vector<Slot>& v = fromA ? a : b;
        std::size_t& at = fromA ? i : j;
        out.push_back(v[at++]);
        while (at < v.size() && IsClose(v[at])) out.push_back(v[at++]);
    }
    return out;
}

// A change as the undo and redo stacks keep it.
template <class Slot>
struct Kept {
    EventKind kind = EventKind::Round;
    int round = 0;                      // Correct, Delete: the Round's number; Import: how many Rounds
    std::string when;                   // when the change was made
    std::string revertedWhen;           // on the redo stack: when it was reverted
    std::string from, to;               // Rename: the name before and after (`round` says which player)
    std::optional<std::string> fileBefore;  // Rebuild: the file's bytes it replaced
    // Join: the name in that role before it, the other history and its
    // items (apart, so that the many other changes stay small to move).
    struct Joined {
        std::string was;
        std::shared_ptr<const JoinedHistory> history;
        std::vector<Slot> items;
    };
    std::unique_ptr<Joined> joined;
    std::size_t at = 0;                 // Correct, Delete: the item's place; Undo: where the cut began
    // The items the change needs that do not stand now. Standing: a
    // correction's old Round, a deleted Round, the items an undo cut off.
    // Reverted: a Round or close taken back, a correction's new Round, the
    // items of an import.
    std::vector<Slot> held;
};

// The one place a change is made: it becomes the change a revert takes back
// (the oldest is dropped past kUndoLimit: it can no longer be reverted), and
// nothing is left to redo. The keeper's remembered steps follow the same rule.
template <class Change, class RedoStack>
void PushChange(std::deque<Change>& toRevert, RedoStack& toRedo, Change&& change) {
    toRevert.push_back(std::move(change));
    if (toRevert.size() > kUndoLimit) toRevert.pop_front();
    toRedo.clear();
}

template <class Slot>
struct StandingState {
    explicit StandingState(std::string k) : key(std::move(k)) {
        if (auto split = SplitPlayerSetKey(key)) parts = std::move(*split);
        exact = PlayerSetKey(parts.player1, parts.player2, parts.difficulty) == key;
    }

    // Whether a Round's names and difficulty make this Player Set's key
    // (compared part by part where the key splits into them exactly).
    bool OfThisPlayerSet(const recording::RoundEntry& entry) const {
        if (!exact) return PlayerSetKey(entry.player1, entry.player2, entry.difficulty) == key;
        return entry.player1 == parts.player1 && entry.player2 == parts.player2 && entry.difficulty == parts.difficulty;
    }

    const std::string& NameOf(int role) const { return role == 1 ? parts.player1 : parts.player2; }
    const std::string& OtherName(int role) const { return role == 1 ? parts.player2 : parts.player1; }

    void Name(int role, const std::string& name) {
        (role == 1 ? parts.player1 : parts.player2) = name;
        key = PlayerSetKey(parts.player1, parts.player2, parts.difficulty);
        exact = true;
    }

    std::size_t Rounds() {
        Reindex();
        return rounds.size();
    }
    void Reindex() {
        if (!dirty) return;
        rounds.clear();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!IsClose(items[i])) rounds.push_back(i);
        dirty = false;
    }

    std::string key;           // as the renames that stand leave it
    PlayerSetParts parts;      // its names and difficulty
    bool exact = false;        // the key is exactly `parts` joined
    std::vector<Slot> items;
    std::vector<std::size_t> rounds;  // where each Round stands among the items
    bool dirty = false;               // `rounds` must be worked out again
    std::deque<Kept<Slot>> applied;   // the changes a revert can take back, the latest last
    std::vector<Kept<Slot>> reverted; // the changes a redo can make again, the next last
    std::string lastChange;
    bool onlyAppended = true;  // every event so far was a Round, a close or a state
    bool importTaken = false;
    bool renamed = false;      // a rename was made: the items' names may differ from the key's
    std::string mergedWhen;    // the latest merged line's, when there was one
};

}  // namespace tt::history
