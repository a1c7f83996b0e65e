#include "history/CsvMergePlan.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "history/CsvExport.h"
#include "history/CsvRows.h"
#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "history/KeeperParts.h"
#include "history/Merge.h"
#include "history/Replay.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

// A Player Set as the file tells of it.
struct FileSet {
    SetFacts facts;
    int line = 0;
    std::unordered_map<std::string, int> typedAlike;  // Rounds without identities typed alike
    std::set<std::string> ids;
};

// The file's Player Sets, in the order it first names them, and what the lists gain.
Result<std::vector<FileSet>> ReadFileSets(const store::DataFolder& folder, std::string_view csv,
                                          const ImportControl& control, std::string_view what, const std::string& now,
                                          MergePlan& plan) {
    Gains gains{{&plan.keys, &plan.player1Names, &plan.player2Names}, {}};
    std::vector<FileSet> sets;
    std::map<std::string, std::size_t> setOf;
    Status checked = ForEachRow(folder, csv, what, control, [&](Row& row, bool withIds) -> Status {
        auto [it, isNew] = setOf.emplace(row.key, sets.size());
        if (isNew) {
            sets.push_back({});
            sets.back().facts.key = row.key;
            sets.back().line = row.line;
        }
        FileSet& b = sets[it->second];
        b.facts.named = std::max(b.facts.named, row.named);
        if (row.baseline) {
            b.facts.baseline = row.baseline;
            b.facts.baselineWhen = row.when.empty() ? now : row.when;
            gains.Baseline(row);
        } else {
            RoundFacts f;
            if (withIds) {
                f.id = row.id;
            } else {
                // A file from before identities: the Round's identity from its row, as its line would give it.
                f.id = RoundId(Event{EventKind::Round, row.when, row.entry, 0, {}});
                if (const int n = b.typedAlike[f.id]++; n > 0) f.id += "-" + std::to_string(n);
            }
            if (!b.ids.insert(f.id).second) return Refusal(what, row.line, "the Round " + f.id + " stands twice in the file");
            if (!row.deleted) plan.last = store::LastSet{row.entry.player1, row.entry.player2, row.entry.difficulty};
            f.when = row.when;
            if (!row.deleted) f.entry = row.entry;
            f.changed = row.changed;
            b.facts.rounds.push_back(std::move(f));
            if (!row.deleted) gains.Names(row);
        }
        RoundFacts& f = row.baseline ? b.facts.beforeEveryRound : b.facts.rounds.back();
        if (!row.earlyClose.empty()) {
            f.closed = true;
            f.closeChanged = row.earlyClose;
        } else if (!row.takenBack.empty()) {
            f.closeChanged = row.takenBack;
        }
        return Status::Ok();
    });
    if (!checked) return Error{checked.message()};
    return sets;
}

// What the folder holds of a Player Set the file names, as facts to merge
// with the file's; `write` keeps the bytes it had.
Status ReadHere(const store::DataFolder& folder, const std::string& key, const std::string& now, SetFacts& here,
                MergePlan::SetWrite& write) {
    auto st = ReadHistoryState(folder, key);
    if (!st) return Error{"the history of " + key + " in this folder cannot be read: " + st.error().message};
    if (st->agreement == Agreement::Disagree || st->agreement == Agreement::Pending)
        return Error{"the results of " + key + " in this folder do not agree with its history; open File > History to see why"};
    if (st->agreement == Agreement::NoHistory) {
        auto bytes = store::ReadBytesIfPresent(folder.PlayerSetPath(key), kMaxRebuildKept);
        if (!bytes) return bytes.error();
        write.fileBefore = std::move(*bytes);
        here.baseline = st->replayed.file;
        here.baselineWhen = now;
        return Status::Ok();
    }
    std::string bytes;
    auto facts = FactsOfHistoryFile(folder, key, &bytes);
    if (!facts) return Error{"the history of " + key + " in this folder: " + facts.error().message};
    write.before = std::move(bytes);
    here = std::move(*facts);
    here.key = key;
    return Status::Ok();
}

// The key under which this folder holds Rounds of a Player Set the file
// names and the folder lacks: the same Player Set with one player's name
// changed, where a player was renamed on one machine only. Nothing where
// none of its Rounds stands here under such a key.
// The identities of the Rounds each history of the folder holds, read once
// for the whole file (nothing for one that cannot be read).
using IdsHere = std::map<std::string, std::set<std::string>>;

std::optional<std::string> HeldUnderAnotherName(const store::DataFolder& folder, const FileSet& b, IdsHere& idsHere) {
    const auto parts = SplitPlayerSetKey(b.facts.key);
    if (!parts || b.ids.empty()) return std::nullopt;
    std::optional<std::string> held;
    keeper_parts::ForEachHistory(folder, [&](const std::string& key, const store::FileStamp&, const store::FileStamp&) {
        const auto other = SplitPlayerSetKey(key);
        if (held || !other || other->difficulty != parts->difficulty ||
            (other->player1 == parts->player1) == (other->player2 == parts->player2))
            return;
        auto [ids, unread] = idsHere.try_emplace(key);
        if (unread)
            if (auto facts = FactsOfHistoryFile(folder, key, nullptr))
                for (const RoundFacts& f : facts->rounds) ids->second.insert(f.id);
        for (const std::string& id : ids->second)
            if (b.ids.contains(id)) {
                held = key;
                return;
            }
    });
    return held;
}

// Where the file's Player Set has Rounds that stand here under `other` (a
// player renamed on one machine only), the later naming decides which key
// stays. `joins`: the file's key names a Player Set here too, read into
// `here` and `write`.
//   - Named here later, and the file's key not here: the file's Rounds come
//     into `other` (`b` takes its key).
//   - Named here later, and the file's key here too: the file holds both as
//     one Player Set, so the one here under the file's key leaves it and joins
//     `other` with the file's Rounds.
//   - Named in the file's folder later: `other` leaves its key for the file's
//     (joining the Player Set here under it, where there is one).
// A Player Set that leaves its key is renamed in the lists as the rename did
// (MergePlan::follows). Namings of one moment are settled by the keys' order;
// where neither was ever renamed the file is refused.
Status PlaceRenamed(const store::DataFolder& folder, FileSet& b, const std::string& other, bool joins, MergePlan& plan,
                    SetFacts& here, MergePlan::SetWrite& write, SetMergeSummary& summary) {
    const std::string key = b.facts.key;
    const std::string renameBoth = "the Rounds of " + key + " in the file stand in this folder under " + other +
                                   ": a player was renamed on one machine only. Rename the player the same way on both "
                                   "machines (History, Rename Player...), then export and bring the file in again";
    std::string bytes;
    auto facts = FactsOfHistoryFile(folder, other, &bytes);
    if (!facts) return Error{"the history of " + other + " in this folder: " + facts.error().message};
    // Neither was ever renamed: nothing tells that they are one Player Set.
    if (facts->named.empty() && b.facts.named.empty()) return Error{renameBoth};
    // Two namings of one moment (two machines, each renaming by its own clock) are
    // settled the same way on both: the greater key stays.
    const bool hereLater = facts->named != b.facts.named ? facts->named > b.facts.named : other > key;
    if (hereLater && !joins) {
        b.facts.key = other;
        return Status::Ok();
    }
    const std::string leaving = hereLater ? key : other, staying = hereLater ? other : key;
    const auto from = SplitPlayerSetKey(leaving);
    const auto to = SplitPlayerSetKey(staying);
    MergePlan::Follow follow;
    follow.role = from->player1 != to->player1 ? 1 : 2;
    follow.from = follow.role == 1 ? from->player1 : from->player2;
    follow.to = follow.role == 1 ? to->player1 : to->player2;
    follow.keyFrom = leaving;
    follow.keyTo = staying;
    if (hereLater) {
        // A Player Set from before its history cannot leave its key so.
        if (!write.before) return Error{renameBoth};
        plan.writes.push_back(MergePlan::SetWrite{key, std::move(write.before), std::nullopt});
        write = MergePlan::SetWrite{other, std::move(bytes), {}};
        here.key = other;
        auto joined = MergeFacts(*facts, here);
        if (!joined) return Error{joined.error().message};
        here = std::move(*joined);
        b.facts.key = other;
    } else {
        plan.writes.push_back(MergePlan::SetWrite{other, std::move(bytes), std::nullopt});
        facts->key = key;
        if (joins) {
            auto joined = MergeFacts(here, *facts);
            if (!joined) return Error{joined.error().message};
            here = std::move(*joined);
        } else {
            here = std::move(*facts);
        }
    }
    plan.follows.push_back(std::move(follow));
    summary.renamedFrom = leaving;
    plan.merges = true;
    return Status::Ok();
}

// One Player Set of the file merged with the folder's, into the plan.
Status PlanSet(const store::DataFolder& folder, FileSet& b, std::string_view what, const std::string& now,
               MergePlan& plan, IdsHere& idsHere) {
    const auto exists = [&](const std::string& key) {
        return store::FileExists(folder.PlayerSetPath(key)) || store::FileExists(HistoryPath(folder, key));
    };
    // A Player Set this folder has too is merged, whatever the person chose.
    bool hereToo = exists(b.facts.key);
    const auto refuse = [&](const std::string& why) { return Refusal(hereToo ? "merged" : what, b.line, why); };
    SortRounds(b.facts.rounds);
    SetFacts here;
    MergePlan::SetWrite write{b.facts.key, std::nullopt, {}};
    SetMergeSummary summary;
    bool placed = false;  // under a key other than the file's
    if (!hereToo)
        if (auto other = HeldUnderAnotherName(folder, b, idsHere)) {
            if (Status s = PlaceRenamed(folder, b, *other, false, plan, here, write, summary); !s) return refuse(s.message());
            placed = true;
            hereToo = exists(b.facts.key);
            write.key = b.facts.key;
        }
    const std::string& key = b.facts.key;
    if (hereToo) {
        plan.merges = true;
        here.key = key;
        if (Status s = ReadHere(folder, key, now, here, write); !s) return refuse(s.message());
        // The file's folder may have joined another Player Set of this folder with this one.
        if (!placed)
            if (auto other = HeldUnderAnotherName(folder, b, idsHere))
                if (Status s = PlaceRenamed(folder, b, *other, true, plan, here, write, summary); !s) return refuse(s.message());
    } else if (summary.renamedFrom.empty()) {
        here.key = key;
        summary.isNew = true;
    }
    auto merged = MergeFacts(here, b.facts, &summary);
    if (!merged) return refuse(merged.error().message + "; nothing was changed");
    summary.key = key;
    summary.line = b.line;
    const History history = MergedHistory(*merged);
    auto replayed = Replay(history);
    if (!replayed) return refuse("the merged results of " + key + " do not replay: " + replayed.error().message);
    if (replayed->file)
        if (auto valid = store::ParsePlayerSet(store::ToLines(*replayed->file)); !valid)
            return refuse("the Player Set's file would not be valid (" + valid.error().message + ")");
    write.after = EncodeHistory(history);
    if (write.before != write.after) {
        summary.rewritten = !summary.Changes();
        plan.writes.push_back(std::move(write));
    }
    plan.sets.push_back(std::move(summary));
    return Status::Ok();
}

}  // namespace

Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                            std::string_view what) {
    MergePlan plan;
    const std::string now = NowLocal();
    auto sets = ReadFileSets(folder, csv, control, what, now, plan);
    if (!sets) return sets.error();
    IdsHere idsHere;
    std::set<std::string> keysOfFile;
    for (FileSet& b : *sets) {
        keysOfFile.insert(b.facts.key);
        if (Status s = PlanSet(folder, b, what, now, plan, idsHere); !s) return Error{s.message()};
    }
    // A key a rename here gives up cannot also take Rounds of the file: which
    // of them belong under it, and which moved, the files cannot tell.
    std::set<std::string> written;
    for (const auto& w : plan.writes)
        if (!written.insert(w.key).second)
            return Refusal(what, 1, "the file names " + w.key + ", which the other machine renamed, as a Player Set of its own; "
                                    "rename the player the same way on both machines (History, Rename Player...), "
                                    "then export and bring the file in again");
    // A Player Set whose Rounds went to the key it has here is not listed under the file's.
    std::set<std::string> placed;
    for (const FileSet& b : *sets) placed.insert(b.facts.key);
    std::set<std::string> names[2];  // the players of the Player Sets as they are placed here
    for (const std::string& key : placed)
        if (const auto parts = SplitPlayerSetKey(key)) {
            names[0].insert(parts->player1);
            names[1].insert(parts->player2);
        }
    for (const auto& f : plan.follows) placed.erase(f.keyTo);  // listed where its old key stood
    std::erase_if(plan.keys, [&](const std::string& key) { return keysOfFile.contains(key) && !placed.contains(key); });
    std::erase_if(plan.player1Names, [&](const std::string& name) { return !names[0].contains(name); });
    std::erase_if(plan.player2Names, [&](const std::string& name) { return !names[1].contains(name); });
    return plan;
}

Result<MergePlan> PlanMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control) {
    return PlanMerge(folder, csv, control, "merged");
}

}  // namespace tt::history
