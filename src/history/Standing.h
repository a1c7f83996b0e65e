#pragma once
// What a history's events leave standing: the one rule for undo, revert, redo,
// correction and deletion, applied event by event.
//
// Rounds and closes are added where they come; a correction replaces a
// Round's entries and keeps its place and date; a deletion removes one Round;
// an undo (the old kind) removes the last Round and any early close made after
// it. An import line makes the baseline and every Round and close before it
// one change: reverting it leaves nothing standing, not even the baseline.
// A rename changes a name of the Player Set, and so its key, from then on.
// A join does the same and takes in the Rounds and closes that stand in
// another Player Set's history, in the order they were played.
// A rebuild leaves the items as they are: it changed the player-set file only.
// Each of these is a change, and the last kUndoLimit changes are kept with
// what it takes to revert them: a revert takes back the latest change that
// stands and puts it on the redo stack, a redo makes the latest reverted change
// again, and any new change empties the redo stack. Reverting a change puts the
// items back exactly as they were before it, because every change made after
// it has been reverted first.
//
// `Slot` is what is kept for a Round or a close: a pointer into the events
// (Item) or the event itself.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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
    EventKind kind = EventKind::Round;  // Round, Close, Correct, Delete, Undo or Import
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

template <class Slot>
class Standing {
public:
    explicit Standing(std::string key) : key_(std::move(key)) {
        if (auto parts = SplitPlayerSetKey(key_)) parts_ = std::move(*parts);
        split_ = PlayerSetKey(parts_.player1, parts_.player2, parts_.difficulty) == key_;
    }

    // Why `e` cannot follow what stands; nothing when it can.
    std::optional<std::string> Check(const Event& e) {
        const bool named = e.kind == EventKind::Round || e.kind == EventKind::Correct;
        if (named && !OfThisPlayerSet(e.entry)) return "its Round is not of the Player Set " + key_;
        if (e.kind == EventKind::Undo && Rounds() == 0) return std::string("there is no Round to undo");
        if ((e.kind == EventKind::Correct || e.kind == EventKind::Delete) &&
            (e.round < 1 || static_cast<std::size_t>(e.round) > Rounds()))
            return "there is no Round " + std::to_string(e.round);
        if (e.kind == EventKind::Revert && applied_.empty()) return std::string("there is no change to revert");
        if (e.kind == EventKind::Redo && reverted_.empty()) return std::string("there is no change to redo");
        if (e.kind == EventKind::Import && !onlyAppended_)
            return std::string("an import follows only the Rounds and early closes it brought");
        if (e.kind == EventKind::Join) {
            if (e.round != 1 && e.round != 2) return std::string("a join names Player 1 or 2");
            const std::string& now = e.round == 1 ? parts_.player1 : parts_.player2;
            if (now != e.from && now != e.to)
                return "Player " + std::to_string(e.round) + " of " + key_ + " is neither " + e.from + " nor " + e.to;
            if (e.to == (e.round == 1 ? parts_.player2 : parts_.player1)) return std::string("the two players would have one name");
            if (!e.joined) return std::string("a join holds no history");
        }
        if (e.kind == EventKind::Rename) {
            if (e.round != 1 && e.round != 2) return std::string("a rename names Player 1 or 2");
            if (e.from != (e.round == 1 ? parts_.player1 : parts_.player2))
                return "Player " + std::to_string(e.round) + " of " + key_ + " is not " + e.from;
            if (e.to == (e.round == 1 ? parts_.player2 : parts_.player1)) return "the two players would have one name";
        }
        return std::nullopt;
    }

    // Applies an event that passed Check; `slot` stands for a Round or close
    // where it is kept, and `replaceEntry` puts a correction's entries into
    // the Round it corrects.
    // `from` and `to` are a rename's names, `fileBefore` a rebuild's file.
    template <class Replace>
    // `when`, `from`, `to` and `fileBefore` may live in `slot`: they are read before it is moved.
    void Apply(EventKind kind, int round, const std::string& when, Slot&& slot, Replace replaceEntry,
               const std::string& from = {}, const std::string& to = {},
               const std::optional<std::string>* fileBefore = nullptr) {
        // What an import brings: its Rounds and closes, and what was decided about them before.
        if (kind != EventKind::Round && kind != EventKind::Close && kind != EventKind::State) onlyAppended_ = false;
        if (kind == EventKind::State) return;  // what a merge knows of a Round: nothing changes here
        if (kind == EventKind::Merged) {
            // What a merge wrote stands as it is: none of it can be reverted.
            applied_.clear();
            reverted_.clear();
            mergedWhen_ = when;
            return;
        }
        if (kind == EventKind::Revert) {
            Kept<Slot> k = std::move(applied_.back());
            applied_.pop_back();
            Revert(k);
            k.revertedWhen = when;
            reverted_.push_back(std::move(k));
            return;
        }
        if (kind == EventKind::Redo) {
            Kept<Slot> k = std::move(reverted_.back());
            reverted_.pop_back();
            Redo(k);
            k.revertedWhen.clear();
            applied_.push_back(std::move(k));
            return;
        }
        Kept<Slot> k;
        k.kind = kind;
        k.round = round;
        k.when = when;
        lastChange_ = when;
        switch (kind) {
            case EventKind::Round:
                Reindex();
                rounds_.push_back(items_.size());
                items_.push_back(std::move(slot));
                break;
            case EventKind::Close: items_.push_back(std::move(slot)); break;
            case EventKind::Undo:
                Reindex();
                k.at = rounds_.back();
                Redo(k);
                break;
            case EventKind::Correct:
                Reindex();
                k.at = rounds_[static_cast<std::size_t>(round - 1)];
                k.held.push_back(items_[k.at]);
                replaceEntry(items_[k.at]);
                break;
            case EventKind::Delete:
                Reindex();
                k.at = rounds_[static_cast<std::size_t>(round - 1)];
                Redo(k);
                break;
            case EventKind::Import:
                // The Rounds and closes before it are not changes of their own.
                k.round = static_cast<int>(Rounds());
                applied_.clear();
                break;
            case EventKind::Rename:
                k.from = from;
                k.to = to;
                Name(k.round, to);
                renamed_ = true;
                break;
            case EventKind::Rebuild:
                if (fileBefore) k.fileBefore = *fileBefore;
                break;
            case EventKind::Join: break;  // ApplyJoin
            case EventKind::State:
            case EventKind::Merged:
            case EventKind::Revert:
            case EventKind::Redo: break;
        }
        applied_.push_back(std::move(k));
        if (applied_.size() > kUndoLimit) applied_.pop_front();  // that change can no longer be reverted
        reverted_.clear();
    }

    // Applies a join that passed Check: `other` is what stands in the
    // joined history (see JoinedItems).
    void ApplyJoin(const Event& e, std::vector<Slot>&& other) {
        onlyAppended_ = false;
        Kept<Slot> k;
        k.kind = EventKind::Join;
        k.round = e.round;
        k.when = e.when;
        k.from = e.from;
        k.to = e.to;
        k.joined = std::make_unique<typename Kept<Slot>::Joined>(
            typename Kept<Slot>::Joined{e.round == 1 ? parts_.player1 : parts_.player2, e.joined, std::move(other)});
        k.held = std::move(items_);
        lastChange_ = e.when;
        Redo(k);
        renamed_ = true;
        applied_.push_back(std::move(k));
        if (applied_.size() > kUndoLimit) applied_.pop_front();
        reverted_.clear();
    }

    std::vector<Slot>& Items() { return items_; }

    // The key a join `e` leaves this Player Set with.
    std::string KeyAfterJoin(const Event& e) const {
        PlayerSetParts parts = parts_;
        (e.round == 1 ? parts.player1 : parts.player2) = e.to;
        return PlayerSetKey(parts.player1, parts.player2, parts.difficulty);
    }

    // The change a revert would take back, and the one a redo would make again.
    const Kept<Slot>* ToRevert() const { return applied_.empty() ? nullptr : &applied_.back(); }
    const Kept<Slot>* ToRedo() const { return reverted_.empty() ? nullptr : &reverted_.back(); }
    // When the latest change (not a revert or redo) was made.
    const std::string& LastChangeWhen() const { return lastChange_; }
    // Whether the import that brought the whole history, baseline included, is reverted.
    bool ImportTaken() const { return importTaken_; }
    // The Player Set's key as the renames that stand leave it.
    const std::string& Key() const { return key_; }
    // The rebuild reverted latest, when the file is to be as it was before it
    // (no change or revert came after that revert).
    const Kept<Slot>* RebuildTaken() const {
        return !reverted_.empty() && reverted_.back().kind == EventKind::Rebuild ? &reverted_.back() : nullptr;
    }

    // The events that leave what stands now, with the same changes to revert
    // and to redo, written as the fewest events: the items standing before the
    // kept changes, the kept changes, the changes to redo and their reverts.
    // Takes the items away (kept as events, they become the events in place).
    // The items standing before the kept changes carry the names they stand
    // with there, and Key() is then the key those events begin with.
    std::vector<Event> TakeAsEvents()
        requires std::is_same_v<Slot, Event>
    {
        for (auto it = applied_.rbegin(); it != applied_.rend(); ++it) Revert(*it);
        if (renamed_)
            for (Event& e : items_)
                if (!IsClose(e)) {
                    e.entry.player1 = parts_.player1;
                    e.entry.player2 = parts_.player2;
                }
        std::vector<Event> events = std::move(items_);
        // What stands from a merge on is no change of its own, as it was not in the file.
        if (!mergedWhen_.empty()) events.push_back(Event{EventKind::Merged, mergedWhen_, {}, 0, {}});
        const auto change = [&](Kept<Slot>& k) {
            if (k.kind == EventKind::Round || k.kind == EventKind::Close) {
                events.push_back(std::move(k.held.front()));
                return;
            }
            if (k.kind == EventKind::Import) {
                for (Slot& s : k.held) events.push_back(std::move(s));
                events.push_back(Event{EventKind::Import, k.when, {}, 0, {}});
                return;
            }
            if (k.kind == EventKind::Rename) {
                events.push_back(Event{EventKind::Rename, k.when, {}, k.round, {}, k.from, k.to});
                return;
            }
            if (k.kind == EventKind::Rebuild) {
                events.push_back(Event{EventKind::Rebuild, k.when, {}, 0, {}, {}, {}, std::move(k.fileBefore)});
                return;
            }
            if (k.kind == EventKind::Join) {
                events.push_back(Event{EventKind::Join, k.when, {}, k.round, {}, k.from, k.to, {}, k.joined->history});
                return;
            }
            Event e;
            e.kind = k.kind;
            e.when = k.when;
            e.round = k.round;
            if (k.kind == EventKind::Correct) e.entry = std::move(k.held.front().entry);
            events.push_back(std::move(e));
        };
        for (Kept<Slot>& k : applied_) change(k);
        for (auto it = reverted_.rbegin(); it != reverted_.rend(); ++it) change(*it);
        for (const Kept<Slot>& k : reverted_) events.push_back(Event{EventKind::Revert, k.revertedWhen, {}, 0, {}});
        items_.clear();
        applied_.clear();
        reverted_.clear();
        dirty_ = true;
        importTaken_ = false;
        return events;
    }

private:
    // Puts the items back as they were before `k`, which is the latest change standing.
    void Revert(Kept<Slot>& k) {
        switch (k.kind) {
            case EventKind::Round:
            case EventKind::Close:
                Reindex();
                if (k.kind == EventKind::Round) rounds_.pop_back();
                k.held.push_back(std::move(items_.back()));
                items_.pop_back();
                break;
            case EventKind::Undo:
                Reindex();
                rounds_.push_back(items_.size());
                for (Slot& s : k.held) items_.push_back(std::move(s));
                k.held.clear();
                break;
            case EventKind::Correct: std::swap(items_[k.at], k.held.front()); break;
            case EventKind::Delete:
                items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(k.at), std::move(k.held.front()));
                k.held.clear();
                dirty_ = true;
                break;
            case EventKind::Import:
                k.held = std::move(items_);
                items_.clear();
                dirty_ = true;
                importTaken_ = true;
                break;
            case EventKind::Rename: Name(k.round, k.from); break;
            case EventKind::Join:
                items_ = k.held;
                dirty_ = true;
                Name(k.round, k.joined->was);
                break;
            case EventKind::Rebuild: break;
            case EventKind::State:
            case EventKind::Merged:
            case EventKind::Revert:
            case EventKind::Redo: break;
        }
    }

    // Makes `k` (again), on the items as they were before it.
    void Redo(Kept<Slot>& k) {
        switch (k.kind) {
            case EventKind::Round:
            case EventKind::Close:
                Reindex();
                if (k.kind == EventKind::Round) rounds_.push_back(items_.size());
                items_.push_back(std::move(k.held.front()));
                k.held.clear();
                break;
            case EventKind::Undo:
                Reindex();
                for (std::size_t i = k.at; i < items_.size(); ++i) k.held.push_back(std::move(items_[i]));
                items_.resize(k.at);
                rounds_.pop_back();
                break;
            case EventKind::Correct: std::swap(items_[k.at], k.held.front()); break;
            case EventKind::Delete:
                k.held.push_back(std::move(items_[k.at]));
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(k.at));
                dirty_ = true;
                break;
            case EventKind::Import:
                items_ = std::move(k.held);
                k.held.clear();
                dirty_ = true;
                importTaken_ = false;
                break;
            case EventKind::Rename: Name(k.round, k.to); break;
            case EventKind::Join:
                items_ = MergedByDate(k.held, k.joined->items);
                dirty_ = true;
                Name(k.round, k.to);
                break;
            case EventKind::Rebuild: break;
            case EventKind::State:
            case EventKind::Merged:
            case EventKind::Revert:
            case EventKind::Redo: break;
        }
    }

    // Whether a Round's names and difficulty make this Player Set's key
    // (compared part by part where the key splits into them exactly).
    bool OfThisPlayerSet(const recording::RoundEntry& entry) const {
        if (!split_) return PlayerSetKey(entry.player1, entry.player2, entry.difficulty) == key_;
        return entry.player1 == parts_.player1 && entry.player2 == parts_.player2 && entry.difficulty == parts_.difficulty;
    }

    void Name(int role, const std::string& name) {
        (role == 1 ? parts_.player1 : parts_.player2) = name;
        key_ = PlayerSetKey(parts_.player1, parts_.player2, parts_.difficulty);
        split_ = true;
    }

    std::size_t Rounds() {
        Reindex();
        return rounds_.size();
    }
    void Reindex() {
        if (!dirty_) return;
        rounds_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!IsClose(items_[i])) rounds_.push_back(i);
        dirty_ = false;
    }

    std::string key_;           // as the renames that stand leave it
    PlayerSetParts parts_;      // its names and difficulty
    bool split_ = false;        // the key is exactly `parts_` joined
    std::vector<Slot> items_;
    std::vector<std::size_t> rounds_;  // where each Round stands among the items
    bool dirty_ = false;               // `rounds_` must be worked out again
    std::deque<Kept<Slot>> applied_;   // the changes a revert can take back, the latest last
    std::vector<Kept<Slot>> reverted_; // the changes a redo can make again, the next last
    std::string lastChange_;
    bool onlyAppended_ = true;  // every event so far was a Round or a close
    bool importTaken_ = false;
    bool renamed_ = false;      // a rename was made: the items' names may differ from the key's
    std::string mergedWhen_;    // the latest merged line's, when there was one
};

// A history's event as the standing items keep it.
inline Event SlotFor(const Event*, const Event& e) { return e; }
inline void CorrectSlot(Event& kept, const Event& e) { kept.entry = e.entry; }

template <class Slot>
std::optional<std::string> ApplyEvent(Standing<Slot>& standing, const Event& e);

// What stands in the history a join takes in: its Rounds and closes, read
// like any history. An error when it does not read, began before its history
// (a baseline stands in it), or is not of the Player Set the join makes `key`.
template <class Slot>
Result<std::vector<Slot>> JoinedItems(const Event& join, const std::string& key) {
    const History& h = join.joined->history;
    Standing<Slot> other(h.key);
    for (std::size_t k = 0; k < h.events.size(); ++k)
        if (auto why = ApplyEvent(other, h.events[k]))
            return Error{"event " + std::to_string(k + 1) + " of the joined history: " + *why};
    if (h.baseline && !other.ImportTaken()) return Error{"both Player Sets began before their histories"};
    if (other.KeyAfterJoin(join) != key) return Error{"the joined history is of " + other.Key() + ", not of " + key};
    return std::move(other.Items());
}

// Checks `e` and applies it; why it cannot follow what stands, if it cannot.
template <class Slot>
std::optional<std::string> ApplyEvent(Standing<Slot>& standing, const Event& e) {
    if (auto why = standing.Check(e)) return why;
    if (e.kind == EventKind::Join) {
        auto other = JoinedItems<Slot>(e, standing.KeyAfterJoin(e));
        if (!other) return other.error().message;
        standing.ApplyJoin(e, std::move(*other));
        return std::nullopt;
    }
    standing.Apply(e.kind, e.round, e.when, SlotFor(static_cast<const Slot*>(nullptr), e),
                   [&e](Slot& kept) { CorrectSlot(kept, e); }, e.from, e.to, &e.fileBefore);
    return std::nullopt;
}

}  // namespace tt::history
