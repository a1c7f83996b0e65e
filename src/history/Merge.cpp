#include "history/Merge.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <type_traits>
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

struct StandingRound {
    std::string when;
    recording::RoundEntry entry;
};

// What stands, by identity: the Rounds and the Rounds an early close follows.
struct Snapshot {
    std::unordered_map<std::string, StandingRound> rounds;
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
            s.rounds.emplace(last, StandingRound{item.when, item.entry});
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

// What a history says of each Round it ever held, read event by event beside
// what stands. The kinds' homes tell what each line (and each revert or redo
// of it) did through the teller's questions: Of, LastRound, RoundAt,
// LastClose, ClosesAfter and IdOfLine.
class FactsTeller {
public:
    FactsTeller(const std::string& key, std::size_t events) : st_(key) { index_.reserve(events); }

    RoundFacts& Of(const std::string& id) {
        if (id == kBeforeEveryRound) return before_;
        const auto [at, fresh] = index_.try_emplace(id, facts_.size());
        if (fresh) facts_.push_back(RoundFacts{id});
        return facts_[at->second];
    }

    // The identity a round line gives its Round: the line's own, or one from
    // the line (a second Round typed alike is "<id>-1", and so on: the first
    // of these that no Round of the history holds yet, for a merge may have
    // brought Rounds typed alike with their identities).
    std::string IdOfLine(const Event& e) {
        if (!e.id.empty()) {
            ++typedAlike_[e.id];
            return e.id;
        }
        const std::string base = RoundId(e);
        for (;;) {
            const int n = typedAlike_[base]++;
            std::string id = n > 0 ? base + "-" + std::to_string(n) : base;
            if (!index_.contains(id)) return id;
        }
    }

    std::string LastRound() {
        const auto& items = st_.Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (!IsClose(*it)) return RoundIdOf(*it, scratch_);
        return std::string(kBeforeEveryRound);
    }

    std::string RoundAt(int number) {
        int n = 0;
        for (const Event& item : st_.Items())
            if (!IsClose(item) && ++n == number) return RoundIdOf(item, scratch_);
        return {};
    }

    // The close standing last, told by the Round it follows.
    std::string LastClose() {
        const auto& items = st_.Items();
        if (items.empty() || !IsClose(items.back())) return {};
        if (!items.back().id.empty()) return items.back().id;
        for (auto it = items.rbegin() + 1; it != items.rend(); ++it)
            if (!IsClose(*it)) return RoundIdOf(*it, scratch_);
        return std::string(kBeforeEveryRound);
    }

    // The closes standing after the Round `id`.
    std::vector<std::string> ClosesAfter(const std::string& id) {
        std::vector<std::string> closes;
        bool after = false;
        for (const Event& item : st_.Items()) {
            if (!IsClose(item)) after = RoundIdOf(item, scratch_) == id;
            else if (after) closes.push_back(item.id.empty() ? id : item.id);
        }
        return closes;
    }

    // Every Round and close whose standing differs between `was` and now was decided at `when`.
    void Compare(const Snapshot& was, const std::string& when) {
        const Snapshot now = SnapshotOf(st_.Items());
        for (const auto& [id, seen] : was.rounds)
            if (!now.rounds.count(id)) Decided(id, seen.when, when);
        for (const auto& [id, seen] : now.rounds) {
            const auto it = was.rounds.find(id);
            if (it != was.rounds.end() && SameEntry(it->second.entry, seen.entry)) continue;
            Decided(id, seen.when, when);
        }
        for (const auto& id : was.closes)
            if (!now.closes.count(id)) Of(id).closeChanged = when;
        for (const auto& id : now.closes)
            if (!was.closes.count(id)) Of(id).closeChanged = when;
    }

    // Applies event `number` (from 1) and learns what it did.
    std::optional<std::string> Learn(Event e, std::size_t number) {
        const Kept<Event>* kept = e.kind == EventKind::Revert ? st_.ToRevert() : e.kind == EventKind::Redo ? st_.ToRedo() : nullptr;
        const EventKind what = kept ? kept->kind : e.kind;
        const bool redo = e.kind == EventKind::Redo;
        const FactsWay way = WithKind(what, [&]<class Home>() { return kept ? Home::kTakenBackFacts : Home::kLineFacts; });
        // What goes: told before the event.
        Gone gone;
        if (way == FactsWay::Told)
            gone = WithKind(what, [&]<class Home>() -> Gone {
                if (!kept) return Home::BeforeLine(*this, e);
                return redo ? Gone{} : Home::BeforeRevert(*this);
            });
        Snapshot was;
        if (way == FactsWay::ByItems) was = SnapshotOf(st_.Items());

        const std::string keyWas = st_.Key();
        if (auto why = ApplyEvent(st_, e)) return "event " + std::to_string(number) + " of the history: " + *why;
        // A rename moves the history to its new key; a join takes in another's under this one.
        if (st_.Key() != keyWas || what == EventKind::Join) Named(e.when);

        if (way == FactsWay::ByItems) Compare(was, e.when);
        if (way == FactsWay::Told)
            WithKind(what, [&]<class Home>() {
                if (kept)
                    Home::AfterTakenBack(*this, e, gone, redo);
                else
                    Home::AfterLine(*this, e, gone);
            });
        return std::nullopt;
    }

    // What stands decides which Rounds are there, with which entries and
    // closes. `lastWhen`: when the history's last event (or its baseline) was
    // made. The teller is left as it was, to learn more events.
    SetFacts Facts(const History& h, const std::string& lastWhen) & {
        return FactsFrom(h, lastWhen, facts_, before_);
    }
    // The same from a teller that learns no more: what it learnt is moved out.
    SetFacts Facts(const History& h, const std::string& lastWhen) && {
        return FactsFrom(h, lastWhen, std::move(facts_), std::move(before_));
    }

    // The replay of what stands, as Replay gives it for the history that `h`
    // heads and whose every event the teller learnt.
    Replayed ReplayedOf(const History& h) {
        std::vector<Item> items;
        items.reserve(st_.Items().size());
        for (const Event& e : st_.Items()) items.push_back(SlotFor(static_cast<const Item*>(nullptr), e));
        return FoldHistory(h, items, UndoOf(st_));
    }

    void Named(const std::string& when) { named_ = std::max(named_, when); }

private:
    void Decided(const std::string& id, const std::string& roundWhen, const std::string& when) {
        RoundFacts& f = Of(id);
        if (f.when.empty()) f.when = roundWhen;
        f.changed = when;
    }

    // `learnt`: facts_, copied or moved out.
    template <class Learnt>
    SetFacts FactsFrom(const History& h, const std::string& lastWhen, Learnt&& learnt, RoundFacts before) {
        SetFacts out;
        out.key = st_.Key();
        const auto parts = SplitPlayerSetKey(out.key);
        // Every Round learnt, where the index finds it, and then those the teller has not met (a close's alone).
        std::vector<RoundFacts>& all = out.rounds;
        all.reserve(learnt.size() + 1);
        for (auto& f : learnt) {
            if constexpr (std::is_rvalue_reference_v<Learnt&&>)
                all.push_back(std::move(f));
            else
                all.push_back(f);
        }
        std::unordered_map<std::string, std::size_t> added;
        const auto of = [&](const std::string& id) -> RoundFacts& {
            if (id == kBeforeEveryRound) return before;
            if (const auto it = index_.find(id); it != index_.end()) return all[it->second];
            const auto [at, fresh] = added.try_emplace(id, all.size());
            if (fresh) all.push_back(RoundFacts{id});
            return all[at->second];
        };
        std::string last(kBeforeEveryRound), scratch;
        out.standing.reserve(st_.Items().size());
        for (const Event& item : st_.Items()) {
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
        for (RoundFacts& f : all)
            if (!f.entry && f.changed.empty()) f.changed = lastWhen;
        std::erase_if(all, [](const RoundFacts& f) { return f.when.empty(); });  // named by a state line alone
        SortRounds(all);
        out.beforeEveryRound = std::move(before);
        out.named = named_;
        if (h.baseline && !st_.ImportTaken()) {
            out.baseline = parts ? WithNames(*h.baseline, parts->player1, parts->player2) : *h.baseline;
            out.baselineWhen = h.baselineWhen;
        }
        return out;
    }

    Standing<Event> st_;
    // Every Round the history ever held, in the order it was first named
    // (which is mostly their order), found by identity through the index.
    std::deque<RoundFacts> facts_;
    std::unordered_map<std::string, std::size_t> index_;
    RoundFacts before_{std::string(kBeforeEveryRound)};
    std::unordered_map<std::string, int> typedAlike_;
    std::string scratch_;
    std::string named_;
};

}  // namespace

Result<SetFacts> FactsOf(const History& h) { return FactsOf(History(h)); }

Result<SetFacts> FactsOf(History&& h) {
    // The teller takes each event over; what the facts need of the history as a whole is kept first.
    const std::string lastWhen = h.events.empty() ? h.baselineWhen : h.events.back().when;
    FactsTeller teller(h.key, h.events.size());
    for (std::size_t k = 0; k < h.events.size(); ++k)
        if (auto why = teller.Learn(std::move(h.events[k]), k + 1)) return Error{*why};
    return std::move(teller).Facts(h, lastWhen);
}

struct HistoryFacts::Teller : FactsTeller {
    using FactsTeller::FactsTeller;
};

HistoryFacts::HistoryFacts(const std::string& key) : teller_(std::make_unique<Teller>(key, 0)) {}
HistoryFacts::~HistoryFacts() = default;

std::optional<std::string> HistoryFacts::Learn(Event e) {
    lastWhen_ = e.when;
    return teller_->Learn(std::move(e), ++events_);
}

SetFacts HistoryFacts::Facts(const History& h) const { return teller_->Facts(h, events_ ? lastWhen_ : h.baselineWhen); }

Replayed HistoryFacts::ReplayedOf(const History& h) const { return teller_->ReplayedOf(h); }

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
    const auto before = [](const RoundFacts& x, const RoundFacts& y) {
        return x.when != y.when ? x.when < y.when : x.id < y.id;
    };
    if (std::is_sorted(rounds.begin(), rounds.end(), before)) return;
    // Sorted by place, then moved once each: a Round's facts are large to swap.
    std::vector<std::size_t> order(rounds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(rounds[a], rounds[b]); });
    std::vector<RoundFacts> sorted;
    sorted.reserve(rounds.size());
    for (std::size_t i : order) sorted.push_back(std::move(rounds[i]));
    rounds = std::move(sorted);
}

Result<SetFacts> MergeFacts(const SetFacts& here, const SetFacts& there, SetMergeSummary* summary) {
    SetMergeSummary scratch;
    SetMergeSummary& s = summary ? *summary : scratch;
    s.key = here.key;
    SetFacts out;
    out.key = here.key;
    out.named = std::max(here.named, there.named);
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
        // One Round at two dates (a file's date edited by hand): the earlier
        // stands on both sides, whichever merges.
        if (b.when < a.when) m.when = b.when;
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
    see(facts.named);
    const auto state = [&](const RoundFacts& f, std::string_view what, const std::string& when) {
        Event e{EventKind::State, when, {}, 0, {}};
        e.id = f.id;
        e.from = std::string(what);
        e.to = f.id == kBeforeEveryRound ? when : f.when;
        h.events.push_back(std::move(e));
    };
    if (!facts.beforeEveryRound.closed && !facts.beforeEveryRound.closeChanged.empty())
        state(facts.beforeEveryRound, kStateOpen, facts.beforeEveryRound.closeChanged);
    if (!facts.named.empty()) state(facts.beforeEveryRound, kStateNamed, facts.named);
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
