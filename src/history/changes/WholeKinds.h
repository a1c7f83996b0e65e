#pragma once
// The kinds of change that act on a Player Set as a whole: an import, a
// rename of a player, a rename that joins two Player Sets, and a rebuild of
// the player-set file.

#include "history/changes/LineKind.h"

namespace tt::history {

// import<TAB><date-time> (version 3): the baseline and every Round and close
// before it came in with one import, and are one change.
struct ImportKind : LineKind<ImportKind> {
    static constexpr EventKind kKind = EventKind::Import;
    static constexpr std::string_view kWord = "import";
    static constexpr std::string_view kLine = "an import line";
    static constexpr int kSince = kImportVersion;
    static constexpr FactsWay kLineFacts = FactsWay::None;

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event&) {
        if (!s.onlyAppended) return std::string("an import follows only the Rounds and early closes it brought");
        return std::nullopt;
    }
    // The Rounds and closes before it are not changes of their own.
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event&, Slot&&, Replace&, std::vector<Slot>&) {
        k.round = static_cast<int>(s.Rounds());
        s.applied.clear();
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        k.held = std::move(s.items);
        s.items.clear();
        s.dirty = true;
        s.importTaken = true;
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        s.items = std::move(k.held);
        k.held.clear();
        s.dirty = true;
        s.importTaken = false;
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        for (Event& e : k.held) events.push_back(std::move(e));
        events.push_back(Event{EventKind::Import, k.when, {}, 0, {}});
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote& c, const Replayed&, std::string_view, bool) {
        return ChangeDescription{kKind, c.round, {}, {}, {}, false};
    }
};

// Why a rename or join line `e` cannot follow what stands, as far as both say it.
inline std::optional<std::string> NoRole(const Event& e, std::string_view what) {
    if (e.round != 1 && e.round != 2) return "a " + std::string(what) + " names Player 1 or 2";
    return std::nullopt;
}

// rename<TAB><date-time><TAB><1 or 2><TAB><name><TAB><new name> (version 3)
struct RenameKind : LineKind<RenameKind> {
    static constexpr EventKind kKind = EventKind::Rename;
    static constexpr std::string_view kWord = "rename";
    static constexpr std::string_view kLine = "a rename line";
    static constexpr int kSince = kImportVersion;
    static constexpr FactsWay kLineFacts = FactsWay::None;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event& e) {
        if (auto why = NoRole(e, "rename")) return why;
        if (e.from != s.NameOf(e.round)) return "Player " + std::to_string(e.round) + " of " + s.key + " is not " + e.from;
        if (e.to == s.OtherName(e.round)) return std::string("the two players would have one name");
        return std::nullopt;
    }
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event& e, Slot&&, Replace&, std::vector<Slot>&) {
        k.from = e.from;
        k.to = e.to;
        s.Name(k.round, k.to);
        s.renamed = true;
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Name(k.round, k.from);
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        s.Name(k.round, k.to);
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        events.push_back(Event{EventKind::Rename, k.when, {}, k.round, {}, k.from, k.to});
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote& c, const Replayed&, std::string_view, bool) {
        return ChangeDescription{kKind, 0, {}, c.from, c.to, false};
    }
};

// join<TAB><date-time><TAB><1 or 2><TAB><name><TAB><new name><TAB><the other history> (version 4):
// a rename whose new key is another Player Set's, whose history it takes in whole.
struct JoinKind : LineKind<JoinKind> {
    static constexpr EventKind kKind = EventKind::Join;
    static constexpr std::string_view kWord = "join";
    static constexpr std::string_view kLine = "a join line";
    static constexpr int kSince = kJoinVersion;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    template <class Slot>
    static std::optional<std::string> Check(StandingState<Slot>& s, const Event& e) {
        if (auto why = NoRole(e, "join")) return why;
        const std::string& now = s.NameOf(e.round);
        if (now != e.from && now != e.to)
            return "Player " + std::to_string(e.round) + " of " + s.key + " is neither " + e.from + " nor " + e.to;
        if (e.to == s.OtherName(e.round)) return std::string("the two players would have one name");
        if (!e.joined) return std::string("a join holds no history");
        return std::nullopt;
    }
    // `other` is what stands in the joined history (see JoinedItems).
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>& s, Kept<Slot>& k, const Event& e, Slot&&, Replace&, std::vector<Slot>& other) {
        k.from = e.from;
        k.to = e.to;
        k.joined = std::make_unique<typename Kept<Slot>::Joined>(
            typename Kept<Slot>::Joined{s.NameOf(e.round), e.joined, std::move(other)});
        k.held = std::move(s.items);
        Redo(s, k);
        s.renamed = true;
    }
    template <class Slot>
    static void Revert(StandingState<Slot>& s, Kept<Slot>& k) {
        s.items = k.held;
        s.dirty = true;
        s.Name(k.round, k.joined->was);
    }
    template <class Slot>
    static void Redo(StandingState<Slot>& s, Kept<Slot>& k) {
        s.items = MergedByDate(k.held, k.joined->items);
        s.dirty = true;
        s.Name(k.round, k.to);
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        events.push_back(Event{EventKind::Join, k.when, {}, k.round, {}, k.from, k.to, {}, k.joined->history});
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote& c, const Replayed&, std::string_view, bool) {
        return ChangeDescription{kKind, 0, {}, c.from, c.to, false};
    }
};

// rebuild<TAB><date-time><TAB><the file's bytes before, in hex, or -> (version 3)
struct RebuildKind : LineKind<RebuildKind> {
    static constexpr EventKind kKind = EventKind::Rebuild;
    static constexpr std::string_view kWord = "rebuild";
    static constexpr std::string_view kLine = "a rebuild line";
    static constexpr int kSince = kImportVersion;
    static constexpr FactsWay kLineFacts = FactsWay::None;

    static std::optional<std::string> Read(const LineFields& f, int version, Event& e);
    static void Write(const Event& e, std::vector<std::string>& fields);

    // It changed the player-set file only: the items stay as they are.
    template <class Slot, class Replace>
    static void Make(StandingState<Slot>&, Kept<Slot>& k, const Event& e, Slot&&, Replace&, std::vector<Slot>&) {
        k.fileBefore = e.fileBefore;
    }
    static void AsEvents(Kept<Event>& k, std::vector<Event>& events) {
        events.push_back(Event{EventKind::Rebuild, k.when, {}, 0, {}, {}, {}, std::move(k.fileBefore)});
    }
    static std::optional<ChangeDescription> Describe(const ChangeNote&, const Replayed&, std::string_view key, bool) {
        return ChangeDescription{kKind, 0, std::string(key), {}, {}, false};
    }
};

}  // namespace tt::history
