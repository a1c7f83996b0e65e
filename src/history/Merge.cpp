#include "history/Merge.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "history/Replay.h"
#include "history/Standing.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

std::string Hex16(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return out;
}

bool SameEntry(const recording::RoundEntry& a, const recording::RoundEntry& b) { return a.racePoints == b.racePoints; }

// The identity of what a standing item is: a Round's own, a close's the Round it follows.
const std::string& RoundIdOf(const Event& item, std::string& scratch) {
    if (!item.id.empty()) return item.id;
    scratch = RoundId(item);
    return scratch;
}

struct Seen {
    std::string when;
    recording::RoundEntry entry;
};

// What stands, by identity: the Rounds and the Rounds an early close follows.
struct Snapshot {
    std::unordered_map<std::string, Seen> rounds;
    std::unordered_set<std::string> closes;
};

Snapshot SnapshotOf(const std::vector<Event>& items) {
    Snapshot s;
    std::string last(kBeforeEveryRound), scratch;
    for (const Event& item : items) {
        if (IsClose(item)) {
            s.closes.insert(item.id.empty() ? last : item.id);
        } else {
            last = RoundIdOf(item, scratch);
            s.rounds.emplace(last, Seen{item.when, item.entry});
        }
    }
    return s;
}

// Whether the facts of `a` are decided later than those of `b`: by time, and
// on the same second a deletion first, then the larger entries.
bool LaterValue(const RoundFacts& a, const RoundFacts& b) {
    if (a.changed != b.changed) return a.changed > b.changed;
    if (!a.entry || !b.entry) return !a.entry && b.entry;
    return EntriesText(*a.entry) > EntriesText(*b.entry);
}

bool SameValue(const RoundFacts& a, const RoundFacts& b) {
    if (!a.entry || !b.entry) return !a.entry && !b.entry;
    return SameEntry(*a.entry, *b.entry);
}

bool LaterClose(const RoundFacts& a, const RoundFacts& b) {
    if (a.closeChanged != b.closeChanged) return a.closeChanged > b.closeChanged;
    return a.closed && !b.closed;
}

std::string Decision(const RoundFacts& f) {
    return std::string(f.entry ? "corrected" : "deleted") + " at " + f.changed;
}

}  // namespace

std::string RoundId(const Event& e) {
    // FNV-1a over the line's fields as typed.
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0x09;
        h *= 1099511628211ull;
    };
    add(e.when);
    add(e.entry.player1);
    add(e.entry.player2);
    add(e.entry.difficulty);
    add(EntriesText(e.entry));
    return "t" + Hex16(h);
}

void SortRounds(std::vector<RoundFacts>& rounds) {
    std::sort(rounds.begin(), rounds.end(), [](const RoundFacts& a, const RoundFacts& b) {
        return a.when != b.when ? a.when < b.when : a.id < b.id;
    });
}

Result<SetFacts> FactsOf(const History& h) {
    Standing<Event> st(h.key);
    std::unordered_map<std::string, RoundFacts> facts;  // every Round the history ever held
    RoundFacts before{std::string(kBeforeEveryRound)};
    std::unordered_map<std::string, int> seen;  // Rounds typed alike: the second is "<id>-1", and so on
    const auto of = [&](const std::string& id) -> RoundFacts& {
        if (id == kBeforeEveryRound) return before;
        RoundFacts& f = facts[id];
        f.id = id;
        return f;
    };
    std::string scratch;
    const auto lastRound = [&]() -> std::string {
        const auto& items = st.Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!IsClose(*it)) return RoundIdOf(*it, scratch);
        return std::string(kBeforeEveryRound);
    };
    const auto roundAt = [&](int number) -> std::string {
        int n = 0;
        for (const Event& item : st.Items())
            if (!IsClose(item) && ++n == number) return RoundIdOf(item, scratch);
        return {};
    };
    // The close standing last, with the Round it follows.
    const auto lastClose = [&]() -> std::string {
        const auto& items = st.Items();
        if (items.empty() || !IsClose(items.back())) return {};
        if (!items.back().id.empty()) return items.back().id;
        for (auto it = items.rbegin() + 1; it != items.rend(); ++it)
            if (!IsClose(*it)) return RoundIdOf(*it, scratch);
        return std::string(kBeforeEveryRound);
    };

    for (std::size_t k = 0; k < h.events.size(); ++k) {
        Event e = h.events[k];
        const Kept<Event>* kept = e.kind == EventKind::Revert ? st.ToRevert() : e.kind == EventKind::Redo ? st.ToRedo() : nullptr;
        const EventKind what = kept ? kept->kind : e.kind;
        const bool quiet = !kept && (e.kind == EventKind::Rename || e.kind == EventKind::Rebuild ||
                                     e.kind == EventKind::Import || e.kind == EventKind::Merged);
        if (e.kind == EventKind::Round) {
            std::string id = e.id.empty() ? RoundId(e) : e.id;
            if (const int n = seen[id]++; n > 0 && e.id.empty()) id += "-" + std::to_string(n);
            e.id = std::move(id);
        } else if (e.kind == EventKind::Close && e.id.empty()) {
            e.id = lastRound();
        }
        // What goes: told before the event.
        std::string gone;
        std::vector<std::string> closesGone;
        if (!kept && e.kind == EventKind::Delete) {
            gone = roundAt(e.round);
        } else if (!kept && e.kind == EventKind::Undo) {
            gone = lastRound();
            bool after = false;
            for (const Event& item : st.Items()) {
                if (!IsClose(item)) after = RoundIdOf(item, scratch) == gone;
                else if (after) closesGone.push_back(item.id.empty() ? gone : item.id);
            }
        } else if (kept && e.kind == EventKind::Revert && what == EventKind::Round) {
            gone = lastRound();
        } else if (kept && e.kind == EventKind::Revert && what == EventKind::Close) {
            closesGone.push_back(lastClose());
        }
        Snapshot snapBefore;
        const bool generic = (kept && !(what == EventKind::Round || what == EventKind::Close)) ||
                             (!kept && e.kind == EventKind::Join);
        if (generic) snapBefore = SnapshotOf(st.Items());

        if (auto why = ApplyEvent(st, e)) return Error{"event " + std::to_string(k + 1) + " of the history: " + *why};

        if (quiet) continue;
        if (generic) {
            const Snapshot after = SnapshotOf(st.Items());
            for (const auto& [id, was] : snapBefore.rounds)
                if (!after.rounds.count(id)) {
                    RoundFacts& f = of(id);
                    if (f.when.empty()) f.when = was.when;
                    f.changed = e.when;
                }
            for (const auto& [id, now] : after.rounds) {
                const auto it = snapBefore.rounds.find(id);
                if (it != snapBefore.rounds.end() && SameEntry(it->second.entry, now.entry)) continue;
                RoundFacts& f = of(id);
                if (f.when.empty()) f.when = now.when;
                f.changed = e.when;
            }
            for (const auto& id : snapBefore.closes)
                if (!after.closes.count(id)) of(id).closeChanged = e.when;
            for (const auto& id : after.closes)
                if (!snapBefore.closes.count(id)) of(id).closeChanged = e.when;
            continue;
        }
        switch (e.kind) {
            case EventKind::Round: of(e.id).when = e.when; break;
            case EventKind::Close: of(e.id).closeChanged = e.when; break;
            case EventKind::Correct: of(roundAt(e.round)).changed = e.when; break;
            case EventKind::Delete: of(gone).changed = e.when; break;
            case EventKind::Undo:
                of(gone).changed = e.when;
                for (const auto& id : closesGone) of(id).closeChanged = e.when;
                break;
            case EventKind::State: {
                RoundFacts& f = of(e.id);
                if (e.from == kStateOpen) {
                    f.closeChanged = e.when;
                } else {
                    f.changed = e.when;
                    if (f.when.empty()) f.when = e.to;
                }
                break;
            }
            case EventKind::Revert:
                if (what == EventKind::Round) of(gone).changed = e.when;
                if (what == EventKind::Close)
                    for (const auto& id : closesGone) of(id).closeChanged = e.when;
                break;
            case EventKind::Redo:
                if (what == EventKind::Round) of(lastRound()).changed = e.when;
                if (what == EventKind::Close) of(lastClose()).closeChanged = e.when;
                break;
            default: break;
        }
    }

    // What stands decides which Rounds are there, with which entries and closes.
    SetFacts out;
    out.key = st.Key();
    const auto parts = SplitPlayerSetKey(out.key);
    std::string last(kBeforeEveryRound);
    for (const Event& item : st.Items()) {
        if (IsClose(item)) {
            RoundFacts& f = of(item.id.empty() ? last : item.id);
            f.closed = true;
            if (f.closeChanged.empty()) f.closeChanged = item.when;
            continue;
        }
        last = RoundIdOf(item, scratch);
        out.standing.push_back(last);
        RoundFacts& f = of(last);
        if (f.when.empty()) f.when = item.when;
        f.entry = item.entry;
        if (parts) {
            f.entry->player1 = parts->player1;
            f.entry->player2 = parts->player2;
        }
    }
    const std::string lastWhen = h.events.empty() ? h.baselineWhen : h.events.back().when;
    out.rounds.reserve(facts.size());
    for (auto& [id, f] : facts) {
        if (f.when.empty()) continue;  // named by a state line alone
        if (!f.entry && f.changed.empty()) f.changed = lastWhen;
        out.rounds.push_back(std::move(f));
    }
    SortRounds(out.rounds);
    out.beforeEveryRound = std::move(before);
    if (h.baseline && !st.ImportTaken()) {
        out.baseline = parts ? WithNames(*h.baseline, parts->player1, parts->player2) : *h.baseline;
        out.baselineWhen = h.baselineWhen;
    }
    return out;
}

Result<SetFacts> MergeFacts(const SetFacts& here, const SetFacts& there, SetMergeSummary* summary) {
    SetMergeSummary scratch;
    SetMergeSummary& s = summary ? *summary : scratch;
    s.key = here.key;
    SetFacts out;
    out.key = here.key;
    if (here.baseline && there.baseline && store::ToLines(*here.baseline) != store::ToLines(*there.baseline))
        return Error{here.key + " began before its history both here and in the file, from different results"};
    if (here.baseline || there.baseline) {
        const bool both = here.baseline && there.baseline;
        const SetFacts& from = here.baseline && (!both || here.baselineWhen <= there.baselineWhen) ? here : there;
        out.baseline = from.baseline;
        out.baselineWhen = from.baselineWhen;
    }
    const auto mergeClose = [&](const RoundFacts& a, const RoundFacts& b, RoundFacts& into) {
        const bool theirs = LaterClose(b, a);
        const RoundFacts& w = theirs ? b : a;
        into.closed = w.closed;
        into.closeChanged = w.closeChanged;
        if (theirs && a.closed != b.closed) ++(b.closed ? s.closed : s.reopened);
    };
    out.beforeEveryRound.id = std::string(kBeforeEveryRound);
    mergeClose(here.beforeEveryRound, there.beforeEveryRound, out.beforeEveryRound);

    std::unordered_map<std::string, std::size_t> mine;
    mine.reserve(here.rounds.size());
    for (std::size_t i = 0; i < here.rounds.size(); ++i) mine.emplace(here.rounds[i].id, i);
    std::vector<bool> taken(here.rounds.size(), false);
    std::vector<RoundFacts> merged;
    merged.reserve(here.rounds.size() + there.rounds.size());
    for (const RoundFacts& b : there.rounds) {
        const auto it = mine.find(b.id);
        if (it == mine.end()) {
            merged.push_back(b);
            if (b.entry) ++s.added;
            if (b.closed) ++s.closed;
            continue;
        }
        taken[it->second] = true;
        const RoundFacts& a = here.rounds[it->second];
        RoundFacts m = a;
        if (LaterValue(b, a)) {
            m.entry = b.entry;
            m.changed = b.changed;
            if (!SameValue(a, b)) ++(!b.entry ? s.deleted : !a.entry ? s.restored : s.corrected);
        }
        if (!a.changed.empty() && !b.changed.empty() && !SameValue(a, b)) {
            const bool theirs = LaterValue(b, a);
            s.conflicts.push_back("The Round of " + a.when + " was " + Decision(a) + " here and " + Decision(b) +
                                  " in the file: " + (theirs ? "the file's" : "this folder's") + ", the later, stands.");
        }
        mergeClose(a, b, m);
        merged.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < here.rounds.size(); ++i)
        if (!taken[i]) merged.push_back(here.rounds[i]);
    SortRounds(merged);
    out.rounds = std::move(merged);
    // Rounds from the file carry the Player Set's names as this folder has them.
    if (const auto parts = SplitPlayerSetKey(out.key))
        for (RoundFacts& f : out.rounds)
            if (f.entry) {
                f.entry->player1 = parts->player1;
                f.entry->player2 = parts->player2;
                f.entry->difficulty = parts->difficulty;
            }
    return out;
}

History MergedHistory(const SetFacts& facts) {
    History h;
    h.key = facts.key;
    h.version = kMergeVersion;
    h.baseline = facts.baseline;
    h.baselineWhen = facts.baselineWhen;
    std::string latest = facts.baselineWhen;
    const auto see = [&latest](const std::string& when) {
        if (when > latest) latest = when;
    };
    const auto closeAfter = [&](const RoundFacts& f) {
        if (!f.closed) return;
        Event c{EventKind::Close, f.closeChanged, {}, 0, {}};
        c.id = f.id;
        h.events.push_back(std::move(c));
    };
    closeAfter(facts.beforeEveryRound);
    for (const RoundFacts& f : facts.rounds) {
        see(f.when);
        see(f.changed);
        see(f.closeChanged);
        if (f.entry) {
            Event r{EventKind::Round, f.when, *f.entry, 0, {}};
            r.id = f.id;
            h.events.push_back(std::move(r));
        }
        closeAfter(f);
    }
    see(facts.beforeEveryRound.closeChanged);
    const auto state = [&](const RoundFacts& f, std::string_view what, const std::string& when) {
        Event e{EventKind::State, when, {}, 0, {}};
        e.id = f.id;
        e.from = std::string(what);
        e.to = f.id == kBeforeEveryRound ? when : f.when;
        h.events.push_back(std::move(e));
    };
    if (!facts.beforeEveryRound.closed && !facts.beforeEveryRound.closeChanged.empty())
        state(facts.beforeEveryRound, kStateOpen, facts.beforeEveryRound.closeChanged);
    for (const RoundFacts& f : facts.rounds) {
        if (!f.changed.empty()) state(f, f.entry ? kStateCorrected : kStateDeleted, f.changed);
        if (!f.closed && !f.closeChanged.empty()) state(f, kStateOpen, f.closeChanged);
    }
    if (latest.empty()) latest = "2000-01-01 00:00:00";
    h.events.push_back({EventKind::Merged, latest, {}, 0, {}});

    // Each close line keeps the figures the merged Tourney has where it stands.
    Replayed r;
    r.file = facts.baseline;
    for (Event& e : h.events) {
        if (e.kind == EventKind::Round) {
            FoldItem(r, Item{false, &e.when, &e.entry});
        } else if (e.kind == EventKind::Close) {
            if (r.file) e.figures = recording::CurrentFiguresOf(*r.file, {});
            else e.figures.currentRounds = "0";
            FoldItem(r, Item{true, &e.when, nullptr});
        }
    }
    return h;
}

}  // namespace tt::history
