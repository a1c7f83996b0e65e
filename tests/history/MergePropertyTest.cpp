// Two program folders that start from one export and then each go their own
// way: Rounds, corrections, deletions, undos of the last Round, File > Undo and
// Redo, early closes, and now and then an exchange of exports (whole, or since
// a time) merged into the other folder, or a merge taken back and made again.
// At the end they exchange whole exports both ways and must hold the same
// player-set files and histories, each file the one the union's remaining
// Rounds and closes leave when typed from scratch. Along the way every
// preview's counts, every merged folder's files, and which undos the menu
// offers are checked too, and after every step each folder's export read on
// from the step before (as the shared folder's file is written) is the export
// read afresh.
//
// The test keeps its own account of what each folder knows of every Round,
// from what it did and what it means to a person: the Round as it stands (or
// that it is gone) and when that was last decided, and whether an early close
// follows it and when that was last decided. A merge keeps, Round by Round,
// the later decision. The account is never read back from the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/MergeWrite.h"
#include "history/Typed.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/ChangeText.h"
#include "support/SameExport.h"

namespace tt::history {
namespace {

using testing_support::ReadBytes;
using testing_support::Typed;

// What a folder knows of one Round.
struct Fact {
    std::optional<recording::RoundEntry> entry{};  // nothing: it is gone
    std::string changed{};                         // when it was last corrected, deleted or put back
    bool closed = false;                           // an early close follows it
    std::string closeChanged{};                    // when that was last decided
};

bool SameValue(const Fact& a, const Fact& b) {
    return a.entry.has_value() == b.entry.has_value() && (!a.entry || a.entry->racePoints == b.entry->racePoints);
}
bool SameFact(const Fact& a, const Fact& b) {
    return SameValue(a, b) && a.changed == b.changed && a.closed == b.closed && a.closeChanged == b.closeChanged;
}

// Every Round a folder ever held of a Player Set, by the date and time it was
// typed (each was typed at its own second, so this is the order they were
// played); "" stands for the place before every Round, where only a close can be.
using Facts = std::map<std::string, Fact>;

bool SameFacts(const Facts& a, const Facts& b) {
    const auto blank = [](const Fact& f) { return !f.entry && f.changed.empty() && !f.closed && f.closeChanged.empty(); };
    for (const auto& [when, f] : a)
        if (const auto it = b.find(when); it == b.end() ? !blank(f) : !SameFact(f, it->second)) return false;
    for (const auto& [when, f] : b)
        if (!a.count(when) && !blank(f)) return false;
    return true;
}

// The Rounds that stand, in order.
std::vector<std::string> Standing(const Facts& facts) {
    std::vector<std::string> at;
    for (const auto& [when, f] : facts)
        if (!when.empty() && f.entry) at.push_back(when);
    return at;
}

// Facts of both folders as one: Round by Round, the later decision.
Facts Merged(Facts here, const Facts& there) {
    for (const auto& [when, b] : there) {
        const auto [it, added] = here.try_emplace(when, b);
        if (added) continue;
        Fact& a = it->second;
        EXPECT_TRUE(b.changed != a.changed || SameValue(a, b)) << "two decisions at " << a.changed;
        if (b.changed > a.changed) {
            a.entry = b.entry;
            a.changed = b.changed;
        }
        if (b.closeChanged > a.closeChanged) {
            a.closed = b.closed;
            a.closeChanged = b.closeChanged;
        }
    }
    return here;
}

// What an export since `since` tells of them: the Rounds typed or decided
// about since with the Player Set's first Round, and the place before every
// Round with the baseline whenever the Player Set is in the file at all.
// `merged`: the Player Set's history holds a merge, so that one with nothing new is still named.
Facts Exported(const Facts& facts, const std::string& since, bool merged) {
    if (since.empty()) return facts;
    Facts out;
    for (const auto& [when, f] : facts)
        if ((!when.empty() && when >= since) || f.changed >= since || f.closeChanged >= since) out.emplace(when, f);
    // A Player Set with something new comes with its first Round, by which the other side knows it.
    if (!out.empty())
        if (const auto first = facts.upper_bound(""); first != facts.end()) out.insert(*first);
    // A Player Set with nothing new is named by the Round decided latest (the first of equals).
    if (out.empty() && merged) {
        const auto latestOf = [](const auto& e) { return std::max({e.first, e.second.changed, e.second.closeChanged}); };
        const Facts::value_type* latest = nullptr;
        for (const auto& e : facts)
            if (!e.first.empty() && (!latest || latestOf(e) > latestOf(*latest))) latest = &e;
        if (latest) out.insert(*latest);
    }
    if (const auto before = facts.find(""); !out.empty() && before != facts.end()) out.insert(*before);
    return out;
}

// Changes the facts to `target` at `when`: what File > Undo and Redo do.
void Become(Facts& now, const Facts& target, const std::string& when) {
    for (auto& [at, f] : now) {
        const auto it = target.find(at);
        const Fact gone{};
        const Fact& t = it == target.end() ? gone : it->second;
        if (!SameValue(f, t)) {
            f.entry = t.entry;
            f.changed = when;
        }
        if (f.closed != t.closed) {
            f.closed = t.closed;
            f.closeChanged = when;
        }
    }
}

struct Change {
    Facts before, after;
    std::string made{}, at{};  // when it was made, and when it was last made or made again
};

// One Player Set as one folder has it.
struct SetModel {
    bool present = false;
    Facts facts;
    std::vector<Change> undo, redo;  // its File > Undo and Redo
    std::string imported{};          // when an import brought it (File > Undo could take that back)
    // For File > Undo and Redo of merges: the merge that wrote it last (its
    // record's number, 0: none); which change or merge left it, told by a
    // number each is given; since then, how many of its File > Undos are not
    // yet made again, and whether a File > Redo went past them.
    long mergedBy = 0;
    long version = 0;
    int open = 0;
    bool spoiled = false;
};

struct Names {
    std::string p1, p2, key;
};

// A merge into a folder, as File > Undo and Redo see it.
struct MergeModel {
    std::array<SetModel, 2> before, after;
    std::array<bool, 2> written{};
    std::string when{}, undoneWhen{};  // when it was made, and last undone
    long record = 0;  // its record's number: the merges into the folder counted from 1
    bool undone = false;
};

struct Side {
    testing_support::TempFolder tmp;
    store::DataFolder folder{tmp.path()};
    std::optional<Keeper> keeper;
    std::array<SetModel, 2> sets;
    std::string lastExchange;
    std::vector<MergeModel> merges;
    ExportMemory written;  // the shared folder's file, written after every step
    // The latest time a line of its histories ever held, as far as what
    // stands now no longer shows it (lines a merge's undo took away).
    std::string latest;
    Side() {
        EXPECT_TRUE(folder.EnsureFolders().ok() && store::EnsureSetList(folder).ok());
        keeper.emplace(folder);
    }
};

std::string Clock(int day, int seconds) {
    char when[32];
    std::snprintf(when, sizeof when, "2026-07-%02d %02d:%02d:%02d", day % 28 + 1, 8 + seconds / 3600 % 12,
                  seconds / 60 % 60, seconds % 60);
    return when;
}

// The Rounds and closes the facts leave, after the baseline's Rounds.
std::vector<Typed> TypedOf(const std::vector<Typed>& baseline, const Facts& facts) {
    std::vector<Typed> all = baseline;
    for (const auto& [when, f] : facts) {
        if (f.entry) all.push_back({false, *f.entry});
        if (f.closed) all.push_back({true, {}});
    }
    return all;
}

std::string FileBytes(const store::DataFolder& f, const std::string& key) {
    const auto path = f.PlayerSetPath(key);
    return store::FileExists(path) ? ReadBytes(path) : std::string();
}
std::string HistoryBytes(const store::DataFolder& f, const std::string& key) {
    const auto path = HistoryPath(f, key);
    return store::FileExists(path) ? ReadBytes(path) : std::string();
}

// Two files' bytes, told apart by their first line that differs.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0, line = 1;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) line += actual[at++] == '\n';
    const auto lineOf = [&](const std::string& s) {
        const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1), begin = from == std::string::npos ? 0 : from + 1;
        return "\"" + s.substr(begin, s.find('\n', begin) - begin) + "\"";
    };
    return ::testing::AssertionFailure() << "line " << line << " is " << lineOf(actual) << " where " << lineOf(expected)
                                         << " was expected (" << actual.size() << " and " << expected.size() << " bytes)";
}

std::string SummaryText(const SetMergeSummary& s) {
    return "added " + std::to_string(s.added) + ", corrected " + std::to_string(s.corrected) + ", deleted " +
           std::to_string(s.deleted) + ", restored " + std::to_string(s.restored) + ", closed " +
           std::to_string(s.closed) + ", reopened " + std::to_string(s.reopened) + ", conflicts " +
           std::to_string(s.conflicts.size());
}

// What the preview says a merge does to one Player Set, worked out from what
// each folder knows: Rounds that come in standing, Rounds here whose entries
// change, that go or come back, closes made or taken back there that come in,
// and every Round both decided about differently.
std::string ExpectedSummary(const Facts& here, const Facts& there) {
    SetMergeSummary s;
    for (const auto& [when, b] : there) {
        const auto it = here.find(when);
        if (it == here.end()) {
            s.added += !when.empty() && b.entry;
            s.closed += b.closed;
            continue;
        }
        const Fact& a = it->second;
        if (b.changed > a.changed && !SameValue(a, b)) ++(!b.entry ? s.deleted : !a.entry ? s.restored : s.corrected);
        if (b.closeChanged > a.closeChanged && a.closed != b.closed) ++(b.closed ? s.closed : s.reopened);
        if (!a.changed.empty() && !b.changed.empty() && !SameValue(a, b)) s.conflicts.emplace_back();
    }
    return SummaryText(s);
}

class MergeSession {
public:
    // The two machines' clocks are apart as real machines' are: by seconds,
    // minutes or an hour, either one ahead, or together. The steps come at
    // even seconds and the clocks are an odd number of seconds apart, so that
    // the two machines never give a decision the same time (the account
    // knows a Round by its time).
    MergeSession(unsigned seed, int steps) : rng_(seed), day_(static_cast<int>(seed)), steps_(steps) {
        constexpr int kApart[] = {0, 7, 601, 3601};
        skew_[seed % 2] = kApart[seed / 2 % 4];
    }

    void Run() {
        Begin();
        if (::testing::Test::HasFatalFailure()) return;
        for (int step = 0; step < steps_; ++step) {
            const std::string when = Tick();
            SCOPED_TRACE("step " + std::to_string(step) + " at " + when);
            Step(when);
            for (auto& side : sides_) EXPECT_TRUE(testing_support::SameAsReadAfresh(side->folder, side->written));
            if (::testing::Test::HasFailure()) return;
        }
        Finish();
    }

    std::map<std::string, int> counts;  // operations carried out, by name

private:
    std::string Now() const { return Clock(day_, seconds_); }
    std::string Tick() {
        seconds_ += 2 * (1 + static_cast<int>(rng_() % 3));
        return Now();
    }
    // The time `when` as machine `s`'s clock shows it.
    std::string Local(std::size_t s, const std::string& when) const { return Clock(day_, SecondsOf(when) + skew_[s]); }
    // The latest time a line of the side's histories holds, or held.
    static std::string LatestOf(const Side& side) {
        std::string latest = side.latest;
        for (const SetModel& m : side.sets) {
            latest = std::max(latest, m.imported);
            for (const auto& [at, f] : m.facts) latest = std::max({latest, at, f.changed, f.closeChanged});
        }
        for (const MergeModel& m : side.merges) latest = std::max({latest, m.when, m.undoneWhen});
        return latest;
    }
    // The time a change made at `when` on machine `side` is given: a folder's
    // changes are never dated before a line it holds (a Round typed behind a
    // Round from a machine whose clock is ahead comes after it, in whichever
    // Player Set), so they follow one another in the order they were made.
    std::string Dated(const Side& side, const std::string& when) const {
        const std::string latest = LatestOf(side);
        return when >= latest ? when : Clock(day_, SecondsOf(latest) + 1);
    }
    // Before what stands is replaced, the times it holds are kept in mind.
    static void Remember(Side& side) { side.latest = LatestOf(side); }

    // Folder A types a few Rounds (the first Player Set has some from before
    // its history), exports them all, and folder B imports that export.
    void Begin() {
        Side& a = *sides_[0];
        baseline_.clear();
        for (int i = 0, n = static_cast<int>(rng_() % 6); i < n; ++i) {
            baseline_.push_back({false, testing_support::RandomRound(rng_, names_[0].p1, names_[0].p2)});
            ASSERT_TRUE(recording::RecordRound(a.folder, baseline_.back().round).ok());
        }
        a.sets[0].present = !baseline_.empty();
        for (std::size_t k = 0; k < 2; ++k)
            for (int i = 0, n = static_cast<int>(rng_() % 4) + (k == 0 && baseline_.empty()); i < n; ++i)
                ASSERT_NO_FATAL_FAILURE(TypeRound(a, k, Local(0, Tick())));
        auto csv = ExportAllCsv(a.folder);
        ASSERT_TRUE(csv.ok()) << csv.error().message;
        Side& b = *sides_[1];
        const std::string importedAt = Local(1, Tick());
        auto imported = ImportCsv(b.folder, *csv, {}, importedAt);
        ASSERT_TRUE(imported.ok()) << imported.error().message;
        // A file with identities is imported as a merge into nothing: File >
        // Undo takes it back as the latest merge.
        MergeModel record;
        record.before = b.sets;
        record.when = Dated(b, importedAt);
        for (std::size_t k = 0; k < 2; ++k)
            if (a.sets[k].present) {
                b.sets[k] = {true, a.sets[k].facts, {}, {}, {}};
                record.written[k] = true;
            }
        Recorded(b, std::move(record));
        a.lastExchange = Local(0, Now());
        b.lastExchange = Local(1, Now());
        ASSERT_NO_FATAL_FAILURE(ExpectFilesAsModel(b, "after the first import"));
    }

    void Step(const std::string& now) {
        const std::size_t s = rng_() % 2;
        const std::size_t k = rng_() % 2;
        Side& side = *sides_[s];
        SetModel& m = side.sets[k];
        const std::string when = Dated(side, Local(s, now));
        const auto standing = Standing(m.facts);
        const auto pick = rng_() % 40;
        if (pick < 4) return Exchange(s, now, rng_() % 2 == 0);
        if (pick < 7) {
            // Now and then taken back and made again straight away.
            ASSERT_NO_FATAL_FAILURE(UndoOrRedoMerge(side, when));
            if (rng_() % 2) UndoOrRedoMerge(side, Local(s, Tick()));
            return;
        }
        if (pick >= 32) {
            // File > Undo or Redo, a few times back and forth.
            ASSERT_NO_FATAL_FAILURE(UndoOrRedo(side, k, when, pick >= 36));
            for (auto more = rng_() % 3; more > 0 && !::testing::Test::HasFatalFailure(); --more)
                UndoOrRedo(side, k, Dated(side, Local(s, Tick())), rng_() % 2 == 0);
            return;
        }
        if (pick >= 18 && pick < 22 && m.present) return Close(side, k, when);
        if (pick < 22 || standing.empty()) return TypeRound(side, k, when);
        Change change{m.facts, {}};
        const std::string& key = names_[k].key;
        Keeper& keeper = *side.keeper;
        if (pick < 24) {
            auto undone = keeper.UndoLastRound(key, when);
            ASSERT_TRUE(undone.ok()) << undone.error().message;
            Fact& last = m.facts[standing.back()];
            last.entry.reset();
            last.changed = when;
            // An early close after it goes with it.
            for (auto it = m.facts.find(standing.back()); it != m.facts.end(); ++it)
                if (it->second.closed) {
                    it->second.closed = false;
                    it->second.closeChanged = when;
                }
            ++counts["undo of the last Round"];
        } else if (pick < 28) {
            const std::size_t n = rng_() % standing.size();
            const auto round = testing_support::RandomRound(rng_, names_[k].p1, names_[k].p2);
            const Status st = keeper.CorrectRound(key, static_cast<int>(n + 1), round, when);
            ASSERT_TRUE(st.ok()) << st.message();
            m.facts[standing[n]].entry = round;
            m.facts[standing[n]].changed = when;
            ++counts["correction"];
        } else {
            const std::size_t n = rng_() % standing.size();
            const Status st = keeper.DeleteRound(key, static_cast<int>(n + 1), when);
            ASSERT_TRUE(st.ok()) << st.message();
            m.facts[standing[n]].entry.reset();
            m.facts[standing[n]].changed = when;
            ++counts["deletion"];
        }
        change.after = m.facts;
        Changed(side, k, std::move(change), when);
    }

    // An early close of an open Tourney that one player leads: it follows the last Round that stands.
    void Close(Side& side, std::size_t k, const std::string& when) {
        SetModel& m = side.sets[k];
        const std::string& key = names_[k].key;
        auto file = store::LoadPlayerSet(side.folder, key);
        ASSERT_TRUE(file.ok());
        if (!file->has_value()) return;
        const auto fig = recording::CurrentFiguresOf(**file, key);
        const auto rounds = (*file)->currentRounds;
        if (rounds < 1 || rounds > 9 || fig.p1Wins == fig.p2Wins) return;  // no Tourney open, or nobody leads
        Change change{m.facts, {}};
        const Status st = side.keeper->CloseTourneyEarly(fig, when);
        ASSERT_TRUE(st.ok()) << st.message();
        const auto standing = Standing(m.facts);
        Fact& after = m.facts[standing.empty() ? std::string() : standing.back()];
        after.closed = true;
        after.closeChanged = when;
        change.after = m.facts;
        Changed(side, k, std::move(change), when);
        ++counts["early close"];
    }

    void TypeRound(Side& side, std::size_t k, const std::string& when) {
        SetModel& m = side.sets[k];
        Change change{m.facts, {}};
        const auto round = testing_support::RandomRound(rng_, names_[k].p1, names_[k].p2);
        auto recorded = side.keeper->RecordRound(round, when);
        ASSERT_TRUE(recorded.ok()) << recorded.error().message;
        m.facts[when] = Fact{round, {}, false, {}};
        m.present = true;
        change.after = m.facts;
        Changed(side, k, std::move(change), when);
        ++counts["Round"];
    }

    // A change of this folder's own: File > Undo can take it back, File > Redo has nothing to make again.
    void Changed(Side& side, std::size_t k, Change&& change, const std::string& when) {
        SetModel& m = side.sets[k];
        change.made = change.at = when;
        m.undo.push_back(std::move(change));
        if (m.undo.size() > kUndoLimit) m.undo.erase(m.undo.begin());
        m.redo.clear();
        m.version = ++versions_;
        m.open = 0;
        m.spoiled = false;
    }

    // A merge was written into `side` (its sets as it left them): the next record.
    void Recorded(Side& side, MergeModel&& record) {
        record.record = static_cast<long>(side.merges.size()) + 1;
        for (std::size_t k = 0; k < 2; ++k) {
            if (!record.written[k]) continue;
            SetModel& m = side.sets[k];
            m.mergedBy = record.record;
            m.version = ++versions_;
            m.open = 0;
            m.spoiled = false;
        }
        record.after = side.sets;
        side.merges.push_back(std::move(record));
    }

    void UndoOrRedo(Side& side, std::size_t k, const std::string& when, bool redo) {
        SetModel& m = side.sets[k];
        auto& from = redo ? m.redo : m.undo;
        if (from.empty()) {
            // Nothing to take back or make again, not even what came before a
            // merge (the merge itself is taken back as a whole); an import is
            // left alone.
            if (!m.present || (!redo && !m.imported.empty())) return;
            const std::string file = FileBytes(side.folder, names_[k].key), history = HistoryBytes(side.folder, names_[k].key);
            auto refused = redo ? side.keeper->Redo(names_[k].key, when) : side.keeper->Revert(names_[k].key, when);
            ASSERT_FALSE(refused.ok()) << (redo ? "File > Redo" : "File > Undo") << " of " << testing_support::ChangeText(refused->description);
            ASSERT_TRUE(SameBytes(FileBytes(side.folder, names_[k].key), file));
            ASSERT_TRUE(SameBytes(HistoryBytes(side.folder, names_[k].key), history));
            ++counts["nothing to undo or redo"];
            return;
        }
        Change c = std::move(from.back());
        from.pop_back();
        auto done = redo ? side.keeper->Redo(names_[k].key, when) : side.keeper->Revert(names_[k].key, when);
        ASSERT_TRUE(done.ok()) << done.error().message;
        Become(m.facts, redo ? c.after : c.before, when);
        if (redo) c.at = when;
        (redo ? m.undo : m.redo).push_back(std::move(c));
        if (!redo)
            ++m.open;
        else if (--m.open < 0)
            m.spoiled = true;
        ++counts[redo ? "File > Redo" : "File > Undo"];
    }

    // One folder exports (all, or since a time before its last exchange) and the other imports that.
    void Exchange(std::size_t from, const std::string& when, bool whole) {
        Side& x = *sides_[from];
        Side& y = *sides_[1 - from];
        std::string since;
        if (!whole) since = Clock(day_, std::max(0, SecondsOf(x.lastExchange) - static_cast<int>(rng_() % 20)));
        auto csv = ExportAllCsv(x.folder, since);
        ASSERT_TRUE(csv.ok()) << csv.error().message;
        SCOPED_TRACE((from == 0 ? "A's export into B" : "B's export into A") + (since.empty() ? "" : " since " + since));
        ASSERT_NO_FATAL_FAILURE(Take(x, y, *csv, since, Local(1 - from, when)));
        x.lastExchange = Local(from, when);
        ++counts[since.empty() ? "exchange" : "exchange since"];
    }

    int SecondsOf(const std::string& clock) const {
        int h = 0, mi = 0, s = 0;
        std::sscanf(clock.c_str() + 11, "%d:%d:%d", &h, &mi, &s);
        return (h - 8) * 3600 + mi * 60 + s;
    }

    // `y` imports `csv`, an export of `x` since `since` (empty: whole).
    void Take(Side& x, Side& y, const std::string& csv, const std::string& since, const std::string& when) {
        // The import or merge is a change of the folder's, dated as any.
        Remember(y);
        const std::string made = Dated(y, when);
        std::array<std::optional<Facts>, 2> named;  // what the file tells of each Player Set it names
        for (std::size_t k = 0; k < 2; ++k) {
            if (!x.sets[k].present) continue;
            Facts told = Exported(x.sets[k].facts, since, x.sets[k].mergedBy != 0);
            if (since.empty() || !told.empty()) named[k] = std::move(told);
        }
        auto plan = PlanMerge(y.folder, csv);
        ASSERT_TRUE(plan.ok()) << plan.error().message;
        const bool merges = (named[0] && y.sets[0].present) || (named[1] && y.sets[1].present);
        ASSERT_EQ(plan->merges, merges);
        if (!plan->merges) {
            auto imported = ImportCsv(y.folder, csv, {}, when);
            ASSERT_TRUE(imported.ok()) << imported.error().message;
            MergeModel record;
            record.before = y.sets;
            record.when = made;
            for (std::size_t k = 0; k < 2; ++k)
                if (named[k]) {
                    y.sets[k] = {true, *named[k], {}, {}, {}};
                    record.written[k] = true;
                }
            // A file that names no Player Set writes nothing, and no record.
            if (record.written[0] || record.written[1]) Recorded(y, std::move(record));
            ++counts["import of new Player Sets"];
        } else {
            std::array<bool, 2> written{};
            for (const auto& w : plan->writes) {
                const std::size_t k = w.key == names_[0].key ? 0 : 1;
                ASSERT_EQ(w.key, names_[k].key);
                ASSERT_TRUE(named[k]) << "a merge writes " << w.key << ", which the file does not name";
                written[k] = true;
            }
            for (std::size_t k = 0; k < 2; ++k) {
                if (!named[k]) continue;
                const Facts merged = Merged(y.sets[k].facts, *named[k]);
                const auto summary = std::find_if(plan->sets.begin(), plan->sets.end(),
                                                  [&](const SetMergeSummary& t) { return t.key == names_[k].key; });
                ASSERT_NE(summary, plan->sets.end()) << names_[k].key;
                EXPECT_EQ(SummaryText(*summary), ExpectedSummary(y.sets[k].facts, *named[k])) << names_[k].key;
                EXPECT_EQ(summary->isNew, !y.sets[k].present) << names_[k].key;
                if (!written[k]) {
                    EXPECT_TRUE(y.sets[k].present && SameFacts(merged, y.sets[k].facts))
                        << "the merge leaves " << names_[k].key << " as it is, but the file tells of more";
                }
            }
            if (plan->Changes()) {
                MergeModel record;
                record.before = y.sets;
                record.written = written;
                record.when = made;
                auto merged = WriteMerge(y.folder, *plan, when);
                ASSERT_TRUE(merged.ok()) << merged.error().message;
                for (std::size_t k = 0; k < 2; ++k)
                    if (written[k]) y.sets[k] = {true, Merged(y.sets[k].facts, *named[k]), {}, {}, {}};
                Recorded(y, std::move(record));
                ++counts["merge"];
            }
        }
        y.lastExchange = when;
        ASSERT_NO_FATAL_FAILURE(ExpectFilesAsModel(y, "after the import"));
    }

    // Whether File > Undo (or, undone, File > Redo) can take merge `m` now:
    // to undo, every Player Set it wrote is as it left it, with nothing
    // standing after it; to redo, every one is as its undo left it, or has
    // had changes reverted and each made again since.
    bool Offered(const Side& side, const MergeModel& m) const {
        for (std::size_t k = 0; k < 2; ++k) {
            if (!m.written[k]) continue;
            const SetModel& s = side.sets[k];
            // The Rounds and closes that stand are those the merge left (when they were decided aside).
            const auto standing = [&](const Facts& facts) {
                return testing_support::TypedFileBytes(names_[k].key, TypedOf(k == 0 ? baseline_ : std::vector<Typed>{}, facts));
            };
            const bool stands = m.undone ? s.version == m.before[k].version && s.open == 0 && !s.spoiled
                                         : s.mergedBy == m.record && s.undo.empty() && standing(s.facts) == standing(m.after[k].facts);
            if (!stands) return false;
        }
        return true;
    }

    // File > Undo or File > Redo of one of the merges into this folder that can be taken.
    void UndoOrRedoMerge(Side& side, const std::string& asked) {
        Remember(side);
        const std::string when = Dated(side, asked);
        const auto offers = FindMergeOffers(side.folder);
        ASSERT_EQ(offers.size(), side.merges.size()) << "every merge keeps its record";
        std::vector<std::size_t> offered;
        for (std::size_t i = 0; i < offers.size(); ++i) {
            const MergeModel& m = side.merges[i];
            ASSERT_EQ(offers[i].record, m.record);
            ASSERT_EQ(offers[i].redo, m.undone) << "merge " << m.record;
            ASSERT_EQ(offers[i].offered, Offered(side, m)) << (m.undone ? "redo" : "undo") << " of merge " << m.record;
            if (offers[i].offered) offered.push_back(i);
        }
        if (offered.empty()) return;
        MergeModel& m = side.merges[offered[rng_() % offered.size()]];
        // File > Undo offers the merge when it is the latest change that
        // stands in this folder (unless a change was made again after it:
        // that one is passed over).
        bool latest = !m.undone, before = !m.undone;
        const auto see = [&](const std::string& made, const std::string& at) {
            latest = latest && made < m.when && at < m.when;
            before = before && !(made > m.when && at > m.when);
        };
        for (const SetModel& set : side.sets) {
            if (!set.undo.empty()) see(set.undo.back().made, set.undo.back().at);
            if (!set.imported.empty()) see(set.imported, set.imported);
        }
        for (const MergeModel& other : side.merges)
            if (&other != &m && !other.undone && Offered(side, other)) see(other.when, other.when);
        if (!m.undone && (latest || !before)) {
            const auto menu = FindUndoOffers(side.folder);
            ASSERT_EQ(menu.undo && menu.undo->change.kind == EventKind::Merged && menu.undo->mergeRecord == m.record, latest)
                << "File > Undo";
        }
        std::string failed;
        if (latest) {
            auto undone = side.keeper->TakeOffer(*FindUndoOffers(side.folder).undo, when, false);
            if (!undone.ok()) failed = undone.error().message;
            ++counts["undo of a merge as File > Undo offers it"];
        } else {
            auto done = m.undone ? RedoMerge(side.folder, m.record) : UndoMerge(side.folder, m.record, when);
            if (!done.ok()) failed = done.error().message;
        }
        ASSERT_EQ(failed, "");
        for (std::size_t k = 0; k < 2; ++k) {
            if (!m.written[k]) continue;
            if (m.undone) {
                side.sets[k] = m.after[k];
                continue;
            }
            // The undo keeps what followed the merge, for its redo.
            m.after[k] = side.sets[k];
            side.sets[k] = m.before[k];
            side.sets[k].open = 0;
            side.sets[k].spoiled = false;
        }
        m.undone = !m.undone;
        if (m.undone) m.undoneWhen = when;
        ++counts[m.undone ? "undo of a merge" : "redo of a merge"];
        ASSERT_NO_FATAL_FAILURE(ExpectFilesAsModel(side, m.undone ? "after the merge was undone" : "after it was redone"));
    }

    void ExpectFilesAsModel(const Side& side, const std::string& where) {
        for (std::size_t k = 0; k < 2; ++k) {
            const SetModel& m = side.sets[k];
            const std::string expected =
                m.present ? testing_support::TypedFileBytes(names_[k].key, TypedOf(k == 0 ? baseline_ : std::vector<Typed>{}, m.facts))
                          : std::string();
            ASSERT_TRUE(SameBytes(FileBytes(side.folder, names_[k].key), expected))
                << (&side == sides_[0].get() ? "A's " : "B's ") << names_[k].key << " " << where;
        }
    }

    // Whole exports both ways, in either order.
    void Finish() {
        SCOPED_TRACE("the last exchange");
        const std::size_t first = rng_() % 2;
        for (std::size_t from : {first, 1 - first}) {
            Side& x = *sides_[from];
            Side& y = *sides_[1 - from];
            auto csv = ExportAllCsv(x.folder);
            ASSERT_TRUE(csv.ok()) << csv.error().message;
            ASSERT_NO_FATAL_FAILURE(Take(x, y, *csv, {}, Local(1 - from, Tick())));
        }
        const Side& a = *sides_[0];
        const Side& b = *sides_[1];
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string& key = names_[k].key;
            SCOPED_TRACE(key);
            // Both folders know the same, and it is everything either did.
            ASSERT_EQ(a.sets[k].present, b.sets[k].present);
            ASSERT_TRUE(SameFacts(a.sets[k].facts, b.sets[k].facts));
            EXPECT_TRUE(SameBytes(FileBytes(a.folder, key), FileBytes(b.folder, key)));
            EXPECT_TRUE(SameBytes(HistoryBytes(a.folder, key), HistoryBytes(b.folder, key)));
            if (!a.sets[k].present) continue;
            const auto all = TypedOf(k == 0 ? baseline_ : std::vector<Typed>{}, a.sets[k].facts);
            EXPECT_TRUE(SameBytes(FileBytes(a.folder, key), testing_support::TypedFileBytes(key, all)));
            // No Round lost or doubled.
            auto file = store::LoadPlayerSet(a.folder, key);
            ASSERT_TRUE(file.ok());
            const std::size_t rounds = baseline_.size() * (k == 0) + Standing(a.sets[k].facts).size();
            EXPECT_EQ(file->has_value() ? static_cast<std::size_t>((*file)->roundsPlayed) : 0u, rounds);
        }
        // The same files again change nothing.
        for (std::size_t from : {0u, 1u}) {
            auto csv = ExportAllCsv(sides_[from]->folder);
            ASSERT_TRUE(csv.ok()) << csv.error().message;
            auto plan = PlanMerge(sides_[1 - from]->folder, *csv);
            ASSERT_TRUE(plan.ok()) << plan.error().message;
            EXPECT_FALSE(plan->Changes()) << (from == 0 ? "A's export into B" : "B's export into A");
        }
    }

    std::mt19937 rng_;
    int day_ = 0, seconds_ = 0, steps_ = 0;
    std::array<int, 2> skew_{};
    long versions_ = 0;
    std::array<Names, 2> names_{{{"Bob", "Ann", PlayerSetKey("Bob", "Ann", "Medium")},
                                 {"Zoë", "Dee", PlayerSetKey("Zoë", "Dee", "Medium")}}};
    std::vector<Typed> baseline_;  // the first Player Set's Rounds from before its history
    std::array<std::unique_ptr<Side>, 2> sides_{std::make_unique<Side>(), std::make_unique<Side>()};
};

TEST(MergeProperty, TwoFoldersThatExchangeExportsEndAlikeAndAsTheUnionTypedFromScratch) {
    std::map<std::string, int> total;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MergeSession session(seed, 250);
        session.Run();
        if (::testing::Test::HasFailure()) return;
        for (const auto& [what, n] : session.counts) total[what] += n;
    }
    // The sessions must have exercised every operation.
    for (const char* what : {"Round", "early close", "undo of the last Round", "correction", "deletion", "File > Undo",
                             "File > Redo", "nothing to undo or redo", "exchange", "exchange since", "merge", "undo of a merge", "undo of a merge as File > Undo offers it", "redo of a merge"}) {
        EXPECT_GT(total[what], 3) << what;
    }
}

// Decisions about one Round made in both folders, each a second apart after B
// imported A's three Rounds; then B imports A's export and A imports B's.
TEST(MergeConflicts, TheLaterDecisionStandsInBothFoldersAndTheSummariesSayWhatEachImportDoes) {
    enum Kind { Type, Correct, Delete, Close };
    struct Op {
        std::size_t side;  // 0: A, 1: B
        Kind kind;
        int round;            // Correct, Delete: its number
        int total1, total2;   // Type, Correct: the new Round's totals
        bool sameSecond = false;  // made at the same second as the one before
    };
    struct Case {
        std::string name;
        std::vector<Op> ops;
        std::string bTakesA, aTakesB;
        std::vector<std::pair<int, int>> expected;  // the Rounds that stand by their totals; {0, 0}: an early close
    };
    const std::vector<Case> cases = {
        {"two corrections of one Round: the later stands, the other is listed",
         {{0, Correct, 2, 70, 60}, {1, Correct, 2, 30, 80}},
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 1, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         {{90, 60}, {30, 80}, {100, 40}}},
        {"a deletion after a correction there: the Round goes",
         {{0, Correct, 2, 70, 60}, {1, Delete, 2, 0, 0}},
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 0, deleted 1, restored 0, closed 0, reopened 0, conflicts 1",
         {{90, 60}, {100, 40}}},
        {"a correction after a deletion there: the Round comes back corrected",
         {{0, Delete, 2, 0, 0}, {1, Correct, 2, 70, 60}},
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 0, deleted 0, restored 1, closed 0, reopened 0, conflicts 1",
         {{90, 60}, {70, 60}, {100, 40}}},
        {"a correction there before a deletion here: the deletion stands",
         {{1, Correct, 2, 70, 60}, {0, Delete, 2, 0, 0}},
         "added 0, corrected 0, deleted 1, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 0",
         {{90, 60}, {100, 40}}},
        {"an early close made after a Round typed there stays after the Round it followed",
         {{0, Type, 0, 50, 80}, {1, Close, 0, 0, 0}},
         "added 1, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 0",
         "added 0, corrected 0, deleted 0, restored 0, closed 1, reopened 0, conflicts 0",
         {{90, 60}, {50, 80}, {100, 40}, {0, 0}, {50, 80}}},
        {"Rounds typed on both sides interleave by their times",
         {{1, Type, 0, 60, 70}, {0, Type, 0, 80, 50}, {1, Type, 0, 40, 90}},
         "added 1, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 0",
         "added 2, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 0",
         {{90, 60}, {50, 80}, {100, 40}, {60, 70}, {80, 50}, {40, 90}}},
        // 144:96 is every race 9:6, 96:144 every race 6:9: the larger entries by any reading.
        {"two corrections at one second: the larger entries stand in both folders",
         {{0, Correct, 2, 96, 144}, {1, Correct, 2, 144, 96, true}},
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 1, deleted 0, restored 0, closed 0, reopened 0, conflicts 1",
         {{90, 60}, {144, 96}, {100, 40}}},
        {"a deletion and a correction at one second: the deletion stands in both folders",
         {{1, Correct, 2, 70, 60}, {0, Delete, 2, 0, 0, true}},
         "added 0, corrected 0, deleted 1, restored 0, closed 0, reopened 0, conflicts 1",
         "added 0, corrected 0, deleted 0, restored 0, closed 0, reopened 0, conflicts 0",
         {{90, 60}, {100, 40}}},
    };
    const auto round = [](int t1, int t2) { return testing_support::MakeRound("Bob", "Ann", "Medium", t1, t2); };
    const std::string key = PlayerSetKey("Bob", "Ann", "Medium");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Side a, b;
        int second = 0;
        const auto tick = [&second] { return Clock(0, ++second); };
        for (const auto& [t1, t2] : std::vector<std::pair<int, int>>{{90, 60}, {50, 80}, {100, 40}})
            ASSERT_TRUE(a.keeper->RecordRound(round(t1, t2), tick()).ok());
        auto first = ExportAllCsv(a.folder);
        ASSERT_TRUE(first.ok() && ImportCsv(b.folder, *first, {}, tick()).ok());
        for (const Op& op : c.ops) {
            Side& s = op.side == 0 ? a : b;
            const std::string when = op.sameSecond ? Clock(0, second) : tick();
            if (op.kind == Type) {
                ASSERT_TRUE(s.keeper->RecordRound(round(op.total1, op.total2), when).ok());
            } else if (op.kind == Correct) {
                const Status st = s.keeper->CorrectRound(key, op.round, round(op.total1, op.total2), when);
                ASSERT_TRUE(st.ok()) << st.message();
            } else if (op.kind == Delete) {
                const Status st = s.keeper->DeleteRound(key, op.round, when);
                ASSERT_TRUE(st.ok()) << st.message();
            } else {
                auto file = store::LoadPlayerSet(s.folder, key);
                ASSERT_TRUE(file.ok() && file->has_value());
                const Status st = s.keeper->CloseTourneyEarly(recording::CurrentFiguresOf(**file, key), when);
                ASSERT_TRUE(st.ok()) << st.message();
            }
        }
        for (const bool intoB : {true, false}) {
            Side& from = intoB ? a : b;
            Side& to = intoB ? b : a;
            auto csv = ExportAllCsv(from.folder);
            ASSERT_TRUE(csv.ok()) << csv.error().message;
            auto plan = PlanMerge(to.folder, *csv);
            ASSERT_TRUE(plan.ok()) << plan.error().message;
            ASSERT_TRUE(plan->merges);
            ASSERT_EQ(plan->sets.size(), 1u);
            EXPECT_EQ(SummaryText(plan->sets[0]), intoB ? c.bTakesA : c.aTakesB) << (intoB ? "B takes A's" : "A takes B's");
            EXPECT_FALSE(plan->sets[0].isNew);
            if (plan->Changes()) {
                ASSERT_TRUE(WriteMerge(to.folder, *plan, tick()).ok());
            }
        }
        std::vector<Typed> expected;
        for (const auto& [t1, t2] : c.expected) expected.push_back({t1 == 0, t1 == 0 ? recording::RoundEntry{} : round(t1, t2)});
        EXPECT_TRUE(SameBytes(FileBytes(a.folder, key), testing_support::TypedFileBytes(key, expected)));
        EXPECT_TRUE(SameBytes(FileBytes(b.folder, key), FileBytes(a.folder, key)));
        EXPECT_TRUE(SameBytes(HistoryBytes(b.folder, key), HistoryBytes(a.folder, key)));
    }
}

// A Player Set that began before its history in both folders, from different
// results: the import is refused, saying why, and nothing changes.
TEST(MergeConflicts, DifferentBaselinesAreRefusedWithTheReasonAndNothingChanges) {
    Side a, b;
    const std::string key = PlayerSetKey("Bob", "Ann", "Medium");
    const auto round = [](int t1, int t2) { return testing_support::MakeRound("Bob", "Ann", "Medium", t1, t2); };
    ASSERT_TRUE(recording::RecordRound(a.folder, round(90, 60)).ok());
    ASSERT_TRUE(recording::RecordRound(b.folder, round(60, 90)).ok());
    ASSERT_TRUE(a.keeper->RecordRound(round(50, 80), Clock(0, 1)).ok());
    ASSERT_TRUE(b.keeper->RecordRound(round(80, 50), Clock(0, 2)).ok());
    const auto before = std::make_pair(FileBytes(b.folder, key), HistoryBytes(b.folder, key));
    auto csv = ExportAllCsv(a.folder);
    ASSERT_TRUE(csv.ok()) << csv.error().message;
    auto plan = PlanMerge(b.folder, *csv);
    ASSERT_FALSE(plan.ok());
    EXPECT_NE(plan.error().message.find(key), std::string::npos) << plan.error().message;
    EXPECT_FALSE(ImportCsv(b.folder, *csv, {}, Clock(0, 3)).ok());
    EXPECT_EQ(std::make_pair(FileBytes(b.folder, key), HistoryBytes(b.folder, key)), before);
    EXPECT_TRUE(FindMergeOffers(b.folder).empty());
}

}  // namespace
}  // namespace tt::history
