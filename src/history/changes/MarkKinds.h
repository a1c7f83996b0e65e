#pragma once
// The lines that are not changes of their own: a revert and a redo (File >
// Undo and Redo), and the state and merged lines of a merged block.

#include "history/changes/LineKind.h"

namespace tt::history {

// revert<TAB><date-time> (version 2): the latest change that stands taken back.
struct RevertKind : LineKind<RevertKind> {
    static constexpr EventKind kKind = EventKind::Revert;
    static constexpr std::string_view kWord = "revert";
    static constexpr std::string_view kLine = "a revert line";
    static constexpr int kSince = kUndoVersion;
    static constexpr bool kChange = false;

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event&) {
        if (s.applied.empty()) return std::string("there is no change to revert");
        return std::nullopt;
    }
    template <class Standing>
    static void Mark(Standing& st, const Event& e) {
        st.TakeBackLatest(e.when);
    }
};

// redo<TAB><date-time> (version 2): the change taken back latest made again.
struct RedoKind : LineKind<RedoKind> {
    static constexpr EventKind kKind = EventKind::Redo;
    static constexpr std::string_view kWord = "redo";
    static constexpr std::string_view kLine = "a redo line";
    static constexpr int kSince = kUndoVersion;
    static constexpr bool kChange = false;

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event&) {
        if (s.reverted.empty()) return std::string("there is no change to redo");
        return std::nullopt;
    }
    template <class Standing>
    static void Mark(Standing& st, const Event&) {
        st.MakeAgainLatest();
    }
};

// state<TAB><date-time><TAB><id><TAB>corrected|deleted|open|named<TAB><the Round's date-time> (version 5):
// what a merge knows of a Round that the Rounds no longer show. Nothing changes here.
struct StateKind : LineKind<StateKind> {
    static constexpr EventKind kKind = EventKind::State;
    static constexpr std::string_view kWord = "state";
    static constexpr std::string_view kLine = "a state line";
    static constexpr int kSince = kMergeVersion;
    static constexpr bool kChange = false;
    static constexpr bool kAppends = true;
    static constexpr FactsWay kLineFacts = FactsWay::Told;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone&) {
        if (e.from == kStateNamed) {
            t.Named(e.when);
            return;
        }
        auto& f = t.Of(e.id);
        if (e.from == kStateOpen) {
            f.closeChanged = e.when;
            return;
        }
        f.changed = e.when;
        if (f.when.empty()) f.when = e.to;
    }
};

// merged<TAB><date-time> (version 5): what a merge wrote stands as it is;
// none of it can be reverted from the history.
struct MergedKind : LineKind<MergedKind> {
    static constexpr EventKind kKind = EventKind::Merged;
    static constexpr std::string_view kWord = "merged";
    static constexpr std::string_view kLine = "a merged line";
    static constexpr int kSince = kMergeVersion;
    static constexpr bool kChange = false;
    static constexpr FactsWay kLineFacts = FactsWay::None;

    template <class Standing>
    static void Mark(Standing& st, const Event& e) {
        st.StandsAsMerged(e.when);
    }
};

}  // namespace tt::history
