#pragma once
// What every kind of history line has, and what a kind has when it says
// nothing of its own: the defaults its home (RoundKinds.h, WholeKinds.h,
// MarkKinds.h) takes over where its kind does something.
//
// A home `K` says, as static members:
//   kKind, kWord (the word its line begins with), kLine (how a message names
//   its line), kSince (the first version of the history that holds it),
//   kChange (it is a change that a revert takes back; else it is a mark:
//   a revert, a redo, a state or a merged line), kAppends (it keeps an
//   import's history "only appended": Round, close and state lines);
//   kIdentified (its line may carry an identity, from the merge's version on);
//   Read / Write: its fields after the date and time;
//   VersionOf: the version a history needs for one such line;
//   Check: why it cannot follow what stands;
//   Make (a change) or Mark (a mark): what applying it does to what stands;
//   Revert / Redo: what taking it back and making it again do;
//   AsEvents: the events a kept change is written back as;
//   Concerned: the Round a revert or redo of it concerns;
//   Describe: what File > Undo and Redo say of it, for the screens to word;
//   Step: a revert or redo made on the keeper's remembered replay;
//   the facts a merge learns from its line and from its revert or redo.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/ChangeDescription.h"
#include "history/Replay.h"
#include "history/changes/StandingState.h"

namespace tt::history {

// A line's fields, as they stand between its tabs.
using LineFields = std::vector<std::string_view>;

// What a change did to the replay, so that File > Undo and File > Redo can
// take it back or make it again without folding the Player Set's Rounds anew:
// the file before and after it and the one row it touched. A change whose
// effect reaches further (a deletion, an undo of the old kind) keeps no step
// that can be used, and its revert and redo replay the history.
struct ReplayStep {
    bool usable = false;
    EventKind kind = EventKind::Round;
    int round = 0;                                 // Correct: the Round's number
    std::optional<store::PlayerSetFile> before, after;
    RoundRow row;                                  // Round: its row, when not standing; Correct: the other entry
    std::string closedBefore, closedAfter;         // Close: the mark of the row before it
};

// Where the replay marks an early close made after its last Round.
inline std::string& CloseMark(Replayed& r) {
    return r.rounds.empty() ? r.closedAfterBaseline : r.rounds.back().closedAfter;
}

// How a merge learns what a line (or its revert or redo) did to the Rounds:
// the kind tells it (Told), it compares what stands before and after
// (ByItems), or there is nothing to learn (None).
enum class FactsWay { Told, ByItems, None };

// The Round (and closes) a line takes away, found before it is applied.
struct Gone {
    std::string round;
    std::vector<std::string> closes;
};

template <class K>
struct LineKind {
    static constexpr bool kChange = true;
    static constexpr bool kAppends = false;
    static constexpr FactsWay kLineFacts = FactsWay::ByItems;
    static constexpr FactsWay kTakenBackFacts = FactsWay::ByItems;
    // Its line may carry an identity, which the merge's version brought.
    static constexpr bool kIdentified = false;

    // A line of the word and the date and time alone.
    static std::optional<std::string> Read(const LineFields& f, int, Event&) {
        if (f.size() == 2) return std::nullopt;
        return std::string(K::kLine) + " holds 2 fields";
    }
    static void Write(const Event&, std::vector<std::string>&) {}
    static int VersionOf(const Event& e) { return K::kIdentified && !e.id.empty() ? kMergeVersion : K::kSince; }

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>&, const Event&) {
        return std::nullopt;
    }
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>&, Kept<Slot>&, const Event&, Slot&&, Replace&, std::vector<Slot>&) {}
    template <class Standing>
    static void Mark(Standing&, const Event&) {}
    template <class Slot>
    static void Revert(StandingState<Slot>&, Kept<Slot>&) {}
    template <class Slot>
    static void Redo(StandingState<Slot>&, Kept<Slot>&) {}

    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        events.push_back(Event{k.kind, k.when, {}, k.round, {}});
    }
    template <class Slot>
    static const Slot* Concerned(const Kept<Slot>&, const std::vector<Slot>&) {
        return nullptr;
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote&, const Replayed&, std::string_view, bool) {
        return std::nullopt;
    }
    static bool Step(Replayed&, ReplayStep&, bool) { return false; }

    template <class Teller>
    static Gone BeforeLine(Teller&, Event&) {
        return {};
    }
    template <class Teller>
    static void AfterLine(Teller&, const Event&, const Gone&) {}
    template <class Teller>
    static Gone BeforeRevert(Teller&) {
        return {};
    }
    template <class Teller>
    static void AfterTakenBack(Teller&, const Event&, const Gone&, bool) {}
};

}  // namespace tt::history
