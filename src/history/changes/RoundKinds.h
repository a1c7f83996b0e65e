/*
 * Gives each kind of change that acts on one Round or close the same set of static members:
 * reading and writing its line, checking it against what stands, making, reverting and redoing it
 * on a StandingState and its Kept change, describing and replaying it on a Replayed view, and
 * stamping Rounds and closes with the time of the line that changed them. Make, Revert and Redo
 * keep `rounds` in step with `items`. They call Reindex before reading or extending `rounds`, or
 * set `dirty` where a cut in the middle shifts later places. Revert and Redo work on the latest
 * change, last in, first out.
 */
#pragma once
// The kinds of change that act on single Rounds and closes: a Round typed,
// an early close, an undo of the old kind, a correction and a deletion.

#include "history/changes/LineKind.h"

namespace tt::history {

// Why a line naming Round `number` cannot follow what stands.
template <class Slot>
std::optional<std::string> NoSuchRound(StandingState<Slot>& s, int number) {
    // Numbers count from 1 over the Rounds alone, closes not counted; Rounds() reindexes first, so
    // with 3 Rounds standing, 0 and 4 both give a reason and 1 to 3 give none.
    if (number < 1 || static_cast<std::size_t>(number) > s.Rounds()) return "there is no Round " + std::to_string(number);
    return std::nullopt;
}

// The Round a revert or redo of an undo or a deletion concerns: the one it
// holds, or the one standing where it was.
template <class Slot>
const Slot* HeldOrAt(const Kept<Slot>& k, const std::vector<Slot>& items) {
    // While the undo or deletion stands its Round is the first of `held`; once reverted, `held` is
    // empty and the Round is back at `at`, and a place past the end gives null.
    if (!k.held.empty()) return &k.held.front();
    return k.at < items.size() ? &items[k.at] : nullptr;
}

// round<TAB><date-time><TAB><Player1><TAB><Player2><TAB><Difficulty><TAB><entries>[<TAB><id> (version 5)]
struct RoundKind : LineKind<RoundKind> {
    static constexpr EventKind kKind = EventKind::Round;
    static constexpr std::string_view kWord = "round";
    static constexpr std::string_view kLine = "a round line";
    static constexpr int kSince = kFirstVersion;
    static constexpr bool kAppends = true;
    static constexpr FactsWay kLineFacts = FactsWay::Told;
    static constexpr FactsWay kTakenBackFacts = FactsWay::Told;
    static constexpr bool kIdentified = true;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event& e) {
        // A Round whose names and difficulty do not make this Player Set's key is refused.
        if (!s.OfThisPlayerSet(e.entry)) return "its Round is not of the Player Set " + s.key;
        return std::nullopt;
    }
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>&, const Event&, Slot&& slot, Replace&, std::vector<Slot>&) {
        // Reindex first so `rounds` is current; the new Round's place is the size before the push,
        // so 4 items give place 4.
        s.Reindex();
        s.rounds.push_back(s.items.size());
        s.items.push_back(std::move(slot));
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        // The Round is taken as the last item and last entry of `rounds`, and its slot moves into
        // `held` so a redo can put the same one back.
        s.Reindex();
        s.rounds.pop_back();
        k.held.push_back(std::move(s.items.back()));
        s.items.pop_back();
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        // Leaves `held` empty, as Concerned expects of a Round that stands.
        s.Reindex();
        s.rounds.push_back(s.items.size());
        s.items.push_back(std::move(k.held.front()));
        k.held.clear();
    }
    // Reads `held`'s first event, so the Round must be held, as after a revert; the event is moved
    // out.
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) { events.push_back(std::move(k.held.front())); }
    template <class Slot>
    static const Slot* Concerned(const Kept<Slot>& k, const std::vector<Slot>& items) {
        // A reverted Round is in `held`; a standing one is the last item; with no items there is
        // nothing to point at.
        if (!k.held.empty()) return &k.held.front();
        return items.empty() ? nullptr : &items.back();
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote&, const Replayed& now, std::string_view key, bool redo) {
        // With 5 Rounds in `now`, a revert names Round 5, the last, and a redo names Round 6, the
        // one it appends again.
        const auto rounds = static_cast<std::int64_t>(now.rounds.size());
        return ChangeDescription{kKind, redo ? rounds + 1 : rounds, std::string(key), {}, {}, false};
    }
    static bool Step(Replayed& r, ReplayStep& step, bool redo) {
        // A redo appends the row kept in `step`; a revert moves the last row into `step` for a
        // later redo.
        if (redo) {
            r.rounds.push_back(std::move(step.row));
        } else {
            step.row = std::move(r.rounds.back());
            r.rounds.pop_back();
        }
        return true;
    }

    template <class Teller>
    static Gone BeforeLine(Teller& t, Event& e) {
        // The id comes from the Teller, and AfterLine stamps that id with the line's time.
        e.id = t.IdOfLine(e);
        return {};
    }
    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone&) {
        t.Of(e.id).when = e.when;
    }
    template <class Teller>
    static Gone BeforeRevert(Teller& t) {
        // The Round to be taken back is the last one, recorded before the revert removes it.
        return Gone{t.LastRound(), {}};
    }
    template <class Teller>
    static void AfterTakenBack(Teller& t, const Event& e, const Gone& gone, bool redo) {
        // A redo stamps the Round it just made again, last once more; a revert stamps the one
        // BeforeRevert recorded.
        t.Of(redo ? t.LastRound() : gone.round).changed = e.when;
    }
};

// close<TAB><date-time><TAB><CurrentRounds> <P1 wins> <P2 wins> <P1 points> <P2 points>[<TAB><id or -> (version 5)]
struct CloseKind : LineKind<CloseKind> {
    static constexpr EventKind kKind = EventKind::Close;
    static constexpr std::string_view kWord = "close";
    static constexpr std::string_view kLine = "a close line";
    static constexpr int kSince = kFirstVersion;
    static constexpr bool kAppends = true;
    static constexpr FactsWay kLineFacts = FactsWay::Told;
    static constexpr FactsWay kTakenBackFacts = FactsWay::Told;
    static constexpr bool kIdentified = true;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>&, const Event&, Slot&& slot, Replace&, std::vector<Slot>&) {
        // A close is not a Round, so appending it at the end leaves every place in `rounds` valid
        // without a Reindex.
        s.items.push_back(std::move(slot));
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Reindex();
        k.held.push_back(std::move(s.items.back()));
        s.items.pop_back();
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Reindex();
        s.items.push_back(std::move(k.held.front()));
        k.held.clear();
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) { events.push_back(std::move(k.held.front())); }
    static std::optional<ChangeDescription> Describe(const ChangeNote&, const Replayed& now, std::string_view key, bool redo) {
        // Counts from the Tourneys played in `now`'s file, 0 without a file: with 3 played, a
        // revert names 3 and a redo 4.
        const std::int64_t played = now.file ? now.file->tourneysPlayed : 0;
        return ChangeDescription{kKind, redo ? played + 1 : played, std::string(key), {}, {}, false};
    }
    static bool Step(Replayed& r, ReplayStep& step, bool redo) {
        // The step carries the state both before and after the close, so one step serves both
        // ways.
        CloseMark(r) = redo ? step.closedAfter : step.closedBefore;
        return true;
    }

    template <class Teller>
    static Gone BeforeLine(Teller& t, Event& e) {
        // A close line with no id is tied to the last Round standing.
        if (e.id.empty()) e.id = t.LastRound();
        return {};
    }
    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone&) {
        t.Of(e.id).closeChanged = e.when;
    }
    template <class Teller>
    static Gone BeforeRevert(Teller& t) {
        // Records the close to be taken back in `closes`, leaving `round` empty.
        return Gone{{}, {t.LastClose()}};
    }
    template <class Teller>
    static void AfterTakenBack(Teller& t, const Event& e, const Gone& gone, bool redo) {
        // A redo stamps the close just made again, now the last; a revert stamps each close
        // BeforeRevert recorded.
        if (redo) {
            t.Of(t.LastClose()).closeChanged = e.when;
            return;
        }
        for (const auto& id : gone.closes) t.Of(id).closeChanged = e.when;
    }
};

// undo<TAB><date-time>: the last Round taken away, with an early close made after it.
struct UndoKind : LineKind<UndoKind> {
    static constexpr EventKind kKind = EventKind::Undo;
    static constexpr std::string_view kWord = "undo";
    static constexpr std::string_view kLine = "an undo line";
    static constexpr int kSince = kFirstVersion;
    static constexpr FactsWay kLineFacts = FactsWay::Told;

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event&) {
        // Rounds() reindexes first, so closes alone still count as nothing to undo.
        if (s.Rounds() == 0) return std::string("there is no Round to undo");
        return std::nullopt;
    }
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event&, Slot&&, Replace&, std::vector<Slot>&) {
        s.Reindex();
        // The cut begins at the last Round's place, taking the closes after it too: items [R, R,
        // C] with rounds [0, 1] are cut from 1, holding R and C.
        k.at = s.rounds.back();
        Redo(s, k);
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Reindex();
        // The Round is the first held item, so its place is the current size; the closes after it
        // follow without touching `rounds`.
        s.rounds.push_back(s.items.size());
        for (Slot& item : k.held) s.items.push_back(std::move(item));
        k.held.clear();
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Reindex();
        // Only the tail from `at` goes, in order, so the remaining places in `rounds` stay valid
        // once the last one is popped.
        for (std::size_t i = k.at; i < s.items.size(); ++i) k.held.push_back(std::move(s.items[i]));
        s.items.resize(k.at);
        s.rounds.pop_back();
    }
    template <class Slot>
    static const Slot* Concerned(const Kept<Slot>& k, const std::vector<Slot>& items) {
        return HeldOrAt(k, items);
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote&, const Replayed& now, std::string_view key, bool redo) {
        // With 4 Rounds in `now`, a redo cuts Round 4 again and a revert brings back Round 5.
        const auto rounds = static_cast<std::int64_t>(now.rounds.size());
        return ChangeDescription{kKind, redo ? rounds : rounds + 1, std::string(key), {}, {}, false};
    }

    template <class Teller>
    static Gone BeforeLine(Teller& t, Event&) {
        // The last Round and the closes after it are recorded before the line cuts them, so
        // AfterLine can still stamp them.
        Gone gone{t.LastRound(), {}};
        gone.closes = t.ClosesAfter(gone.round);
        return gone;
    }
    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone& gone) {
        t.Of(gone.round).changed = e.when;
        for (const auto& id : gone.closes) t.Of(id).closeChanged = e.when;
    }
};

// correct<TAB><date-time><TAB><n><TAB><Player1><TAB><Player2><TAB><Difficulty><TAB><entries>
struct CorrectKind : LineKind<CorrectKind> {
    static constexpr EventKind kKind = EventKind::Correct;
    static constexpr std::string_view kWord = "correct";
    static constexpr std::string_view kLine = "a correct line";
    static constexpr int kSince = kFirstVersion;
    static constexpr FactsWay kLineFacts = FactsWay::Told;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event& e) {
        if (!s.OfThisPlayerSet(e.entry)) return "its Round is not of the Player Set " + s.key;
        // The set check runs first, so a line failing both gives the set reason.
        return NoSuchRound(s, e.round);
    }
    // A correction keeps the Round's place and date: `replaceEntry` puts only its entries in.
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event& e, Slot&&, Replace& replaceEntry,
                     std::vector<Slot>&) {
        s.Reindex();
        // Round numbers count from 1: Round 2 is `rounds[1]`, the second Round's place among the
        // items.
        k.at = s.rounds[static_cast<std::size_t>(e.round - 1)];
        // The old Round is copied into `held` before its entries are replaced, so a revert has it.
        k.held.push_back(s.items[k.at]);
        replaceEntry(s.items[k.at]);
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        // Swapping is its own inverse: after Make the new Round stands and the old is held; a
        // revert swaps them and a redo swaps them back.
        std::swap(s.items[k.at], k.held.front());
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        std::swap(s.items[k.at], k.held.front());
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        // Rebuilds the line from the held Round's entries with the kept kind, time and Round
        // number, moving the entries out.
        events.push_back(Event{k.kind, k.when, std::move(k.held.front().entry), k.round, {}});
    }
    template <class Slot>
    static const Slot* Concerned(const Kept<Slot>& k, const std::vector<Slot>&) {
        // `held` always has the Round that does not stand: the old one while the correction
        // stands, the new one once reverted.
        return &k.held.front();
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote& c, const Replayed&, std::string_view key, bool) {
        return ChangeDescription{kKind, c.round, std::string(key), {}, {}, false};
    }
    static bool Step(Replayed& r, ReplayStep& step, bool) {
        // The same self-inverse swap on the replayed rows, so `redo` plays no part; Round n is row
        // n - 1.
        std::swap(r.rounds[static_cast<std::size_t>(step.round - 1)].entry, step.row.entry);
        return true;
    }

    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone&) {
        // A correction keeps the numbering, so the Round is still found by its number after the
        // line.
        t.Of(t.RoundAt(e.round)).changed = e.when;
    }
};

// delete<TAB><date-time><TAB><n>
struct DeleteKind : LineKind<DeleteKind> {
    static constexpr EventKind kKind = EventKind::Delete;
    static constexpr std::string_view kWord = "delete";
    static constexpr std::string_view kLine = "a delete line";
    static constexpr int kSince = kFirstVersion;
    static constexpr FactsWay kLineFacts = FactsWay::Told;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields) { fields.push_back(std::to_string(e.round)); }

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event& e) {
        return NoSuchRound(s, e.round);
    }
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event& e, Slot&&, Replace&, std::vector<Slot>&) {
        s.Reindex();
        // Finds the Round's place among the items after a Reindex, then cuts it as a redo does.
        k.at = s.rounds[static_cast<std::size_t>(e.round - 1)];
        Redo(s, k);
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        // Every later Round shifts up by one, so `rounds` is marked for a Reindex rather than
        // patched.
        s.items.insert(s.items.begin() + static_cast<std::ptrdiff_t>(k.at), std::move(k.held.front()));
        k.held.clear();
        s.dirty = true;
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        // Items [R, C, R, R] with rounds [0, 2, 3]: deleting Round 2 holds the item at 2 and
        // leaves [R, C, R], whose Rounds stand at 0 and 2 once reindexed.
        k.held.push_back(std::move(s.items[k.at]));
        s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(k.at));
        s.dirty = true;
    }
    template <class Slot>
    static const Slot* Concerned(const Kept<Slot>& k, const std::vector<Slot>& items) {
        return HeldOrAt(k, items);
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote& c, const Replayed&, std::string_view key, bool) {
        return ChangeDescription{kKind, c.round, std::string(key), {}, {}, false};
    }

    template <class Teller>
    static Gone BeforeLine(Teller& t, Event& e) {
        // Looked up by number before the line removes it; afterwards that number names the next
        // Round or none.
        return Gone{t.RoundAt(e.round), {}};
    }
    template <class Teller>
    static void AfterLine(Teller& t, const Event& e, const Gone& gone) {
        t.Of(gone.round).changed = e.when;
    }
};

}  // namespace tt::history
