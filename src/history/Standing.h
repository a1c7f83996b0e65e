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
// What each kind of event does to what stands, and how it is reverted and
// redone, is said in its home (changes/ChangeKinds.h); Standing applies the
// events through that table and keeps the stacks. `Slot` is what is kept for
// a Round or a close: a pointer into the events (Item) or the event itself.

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "history/changes/ChangeKinds.h"

namespace tt::history {

template <class Slot>
class Standing {
public:
    explicit Standing(std::string key) : s_(std::move(key)) {}

    // Why `e` cannot follow what stands; nothing when it can.
    std::optional<std::string> Check(const Event& e) {
        return WithKind(e.kind, [&]<class Home>() -> std::optional<std::string> { return Home::Check(s_, e); });
    }

    // Applies an event that passed Check; `slot` stands for a Round or close
    // where it is kept, `replaceEntry` puts a correction's entries into the
    // Round it corrects, and `joined` is what stands in the history a join
    // takes in (see JoinedItems). `slot` may be `e` itself, moved away once
    // everything else of `e` is read.
    template <class Replace>
    void Apply(const Event& e, Slot&& slot, Replace replaceEntry, std::vector<Slot>&& joined = {}) {
        WithKind(e.kind, [&]<class Home>() {
            // What an import brings: its Rounds and closes, and what was decided about them before.
            if (!Home::kAppends) s_.onlyAppended = false;
            if constexpr (Home::kChange) {
                Kept<Slot> k;
                k.kind = e.kind;
                k.round = e.round;
                k.when = e.when;
                s_.lastChange = e.when;
                Home::Make(s_, k, e, std::move(slot), replaceEntry, joined);
                PushChange(s_.applied, s_.reverted, std::move(k));
            } else {
                Home::Mark(*this, e);
            }
        });
    }

    // A revert: the latest change that stands goes onto the redo stack.
    void TakeBackLatest(const std::string& when) {
        Kept<Slot> k = std::move(s_.applied.back());
        s_.applied.pop_back();
        WithKind(k.kind, [&]<class Home>() { Home::Revert(s_, k); });
        k.revertedWhen = when;
        s_.reverted.push_back(std::move(k));
    }

    // A redo: the change reverted latest stands again.
    void MakeAgainLatest() {
        Kept<Slot> k = std::move(s_.reverted.back());
        s_.reverted.pop_back();
        WithKind(k.kind, [&]<class Home>() { Home::Redo(s_, k); });
        k.revertedWhen.clear();
        s_.applied.push_back(std::move(k));
    }

    // A merged line: what stands now cannot be reverted from the history.
    void StandsAsMerged(const std::string& when) {
        s_.applied.clear();
        s_.reverted.clear();
        s_.mergedWhen = when;
        // What came in with a merge was changed at the times of whichever
        // machine made it; the merge itself is the change here, and its
        // record says when this folder made it.
        s_.lastChange.clear();
    }

    std::vector<Slot>& Items() { return s_.items; }

    // The key a join `e` leaves this Player Set with.
    std::string KeyAfterJoin(const Event& e) const {
        PlayerSetParts parts = s_.parts;
        (e.round == 1 ? parts.player1 : parts.player2) = e.to;
        return PlayerSetKey(parts.player1, parts.player2, parts.difficulty);
    }

    // The change a revert would take back, and the one a redo would make again.
    const Kept<Slot>* ToRevert() const { return s_.applied.empty() ? nullptr : &s_.applied.back(); }
    const Kept<Slot>* ToRedo() const { return s_.reverted.empty() ? nullptr : &s_.reverted.back(); }
    // When the latest change (not a revert or redo) was made.
    const std::string& LastChangeWhen() const { return s_.lastChange; }
    // Whether the import that brought the whole history, baseline included, is reverted.
    bool ImportTaken() const { return s_.importTaken; }
    // The Player Set's key as the renames that stand leave it.
    const std::string& Key() const { return s_.key; }
    // The rebuild reverted latest, when the file is to be as it was before it
    // (no change or revert came after that revert).
    const Kept<Slot>* RebuildTaken() const {
        return !s_.reverted.empty() && s_.reverted.back().kind == EventKind::Rebuild ? &s_.reverted.back() : nullptr;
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
        for (auto it = s_.applied.rbegin(); it != s_.applied.rend(); ++it)
            WithKind(it->kind, [&]<class Home>() { Home::Revert(s_, *it); });
        if (s_.renamed)
            for (Event& e : s_.items)
                if (!IsClose(e)) {
                    e.entry.player1 = s_.parts.player1;
                    e.entry.player2 = s_.parts.player2;
                }
        std::vector<Event> events = std::move(s_.items);
        // What stands from a merge on is no change of its own, as it was not in the file.
        if (!s_.mergedWhen.empty()) events.push_back(Event{EventKind::Merged, s_.mergedWhen, {}, 0, {}});
        const auto change = [&](Kept<Slot>& k) { WithKind(k.kind, [&]<class Home>() { Home::AsEvents(k, events); }); };
        for (Kept<Slot>& k : s_.applied) change(k);
        for (auto it = s_.reverted.rbegin(); it != s_.reverted.rend(); ++it) change(*it);
        for (const Kept<Slot>& k : s_.reverted) events.push_back(Event{EventKind::Revert, k.revertedWhen, {}, 0, {}});
        s_.items.clear();
        s_.applied.clear();
        s_.reverted.clear();
        s_.dirty = true;
        s_.importTaken = false;
        return events;
    }

private:
    StandingState<Slot> s_;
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
    std::vector<Slot> joined;
    if (e.kind == EventKind::Join) {
        auto other = JoinedItems<Slot>(e, standing.KeyAfterJoin(e));
        if (!other) return other.error().message;
        joined = std::move(*other);
    }
    standing.Apply(e, SlotFor(static_cast<const Slot*>(nullptr), e), [&e](Slot& kept) { CorrectSlot(kept, e); },
                   std::move(joined));
    return std::nullopt;
}

}  // namespace tt::history
