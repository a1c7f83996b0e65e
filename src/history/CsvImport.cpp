#include "history/CsvImport.h"

#include <algorithm>
#include <map>

#include "history/CsvFormat.h"
#include "history/CsvMergePlan.h"
#include "history/CsvRows.h"
#include "history/Keeper.h"
#include "history/KeeperParts.h"
#include "history/MergeWrite.h"
#include "history/Replay.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace {

// How a refusal of this file is worded: "The file was not imported: ...".
constexpr std::string_view kRefusedAs = "imported";

// A file with identities, written as a merge into nothing, so that its
// histories are the ones the other machine's merges write.
Result<ImportSummary> ImportAsMerge(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                                    const std::string& when) {
    auto plan = PlanMerge(folder, csv, control, kRefusedAs);
    if (!plan) return plan.error();
    for (std::size_t i = 0; i < plan->sets.size(); ++i)
        if (!plan->sets[i].isNew)
            return Refusal(kRefusedAs, plan->sets[i].line, "the Player Set " + plan->sets[i].key + " has results in this folder already");
    return WriteMergeAsImport(folder, *plan, control, when);
}

// The rows of a file without identities (or with them, read the older way)
// folded in memory in order, as the ordinary recording would.
class Folding {
public:
    explicit Folding(const store::DataFolder& folder) : folder_(folder) {}

    Status Take(const Row& row, bool withIds) {
        const auto refuse = [&](const std::string& why) { return Refusal(kRefusedAs, row.line, why); };
        auto [it, isNew] = setOf_.emplace(row.key, plan_.sets.size());
        if (isNew) {
            if (store::FileExists(folder_.PlayerSetPath(row.key)) || store::FileExists(HistoryPath(folder_, row.key)))
                return refuse("the Player Set " + row.key + " has results in this folder already");
            plan_.sets.push_back({History{row.key, std::nullopt, "", {}}, std::nullopt});
            firstLine_.push_back(row.line);
            states_.emplace_back();
        }
        const std::size_t set = it->second;
        ImportedSet& b = plan_.sets[set];
        if (withIds) TakeStates(set, row);
        if (row.baseline) {
            b.history.baseline = row.baseline;
            b.history.baselineWhen = row.when.empty() ? NowLocal() : row.when;
            b.file = row.baseline;
            gains_.Baseline(row);
        } else if (!row.deleted) {
            const std::int64_t expected = (b.file ? b.file->tourneysPlayed : 0) + 1;
            if (row.tourney != expected) return refuse("the Tourney is not " + std::to_string(expected));
            TakeRound(b, row);
        }
        if (!row.earlyClose.empty()) {
            const bool open = b.file && b.file->currentRounds >= 1 && b.file->currentRounds <= 9;
            // A close the file's own folder had lapsed (no Tourney open there) is kept, and lapses here too.
            if (!open && !withIds) return refuse("no Tourney is open for the early close");
            TakeClose(b, row, withIds, open);
        }
        return Status::Ok();
    }

    // The plan, its histories checked.
    Result<ImportPlan> Finish() {
        // What the file says was decided about its Rounds since they were typed
        // is kept for later merges, as state lines before the import line.
        for (auto& [key, at] : setOf_) {
            History& h = plan_.sets[at].history;
            for (Event& e : states_[at]) h.events.push_back(std::move(e));
        }
        // The histories must replay to the files just folded, and each file must
        // be one the program can keep.
        for (std::size_t k = 0; k < plan_.sets.size(); ++k) {
            const auto& b = plan_.sets[k];
            auto replayed = Replay(b.history);
            if (!replayed || replayed->file != b.file) return Refusal(kRefusedAs, firstLine_[k], "the Player Set's rows do not replay");
            if (b.file) {
                if (auto valid = store::ParsePlayerSet(store::ToLines(*b.file)); !valid)
                    return Refusal(kRefusedAs, firstLine_[k], "the Player Set's file would not be valid (" + valid.error().message + ")");
            }
        }
        return std::move(plan_);
    }

private:
    // What the row tells was decided about its Round: a correction or
    // deletion, and an early close taken back.
    void TakeStates(std::size_t set, const Row& row) {
        const std::string& id = row.baseline ? std::string(kBeforeEveryRound) : row.id;
        const std::string& roundWhen = row.baseline ? row.takenBack : row.when;
        if (!row.changed.empty()) State(set, id, row.deleted ? kStateDeleted : kStateCorrected, row.changed, roundWhen);
        if (!row.takenBack.empty()) State(set, id, kStateOpen, row.takenBack, roundWhen);
    }

    void State(std::size_t set, const std::string& id, std::string_view what, const std::string& at,
               const std::string& roundWhen) {
        Event e{EventKind::State, at, {}, 0, {}};
        e.id = id;
        e.from = std::string(what);
        e.to = roundWhen;
        states_[set].push_back(std::move(e));
    }

    void TakeRound(ImportedSet& b, const Row& row) {
        b.file = b.file ? recording::FoldRound(*b.file, row.entry) : recording::FirstRoundFile(row.entry);
        gains_.Names(row);
        plan_.last = store::LastSet{row.entry.player1, row.entry.player2, row.entry.difficulty};
        Event e{EventKind::Round, row.when, row.entry, 0, {}};
        e.id = row.id;
        b.history.events.push_back(std::move(e));
        ++plan_.rounds;
    }

    static void TakeClose(ImportedSet& b, const Row& row, bool withIds, bool open) {
        Event e{EventKind::Close, row.earlyClose, {}, 0, {}};
        if (withIds) e.id = row.baseline ? std::string(kBeforeEveryRound) : row.id;
        if (open) {
            e.figures = recording::CurrentFiguresOf(*b.file, "");
            b.file = recording::CloseEarly(*b.file, e.figures);
        } else {
            e.figures.currentRounds = b.file ? std::to_string(b.file->currentRounds) : "0";
        }
        b.history.events.push_back(std::move(e));
    }

    const store::DataFolder& folder_;
    ImportPlan plan_;
    Gains gains_{{&plan_.keys, &plan_.player1Names, &plan_.player2Names}, {}};
    std::vector<int> firstLine_;
    std::map<std::string, std::size_t> setOf_;
    std::vector<std::vector<Event>> states_;
};

}  // namespace

Result<ImportPlan> PlanImport(const store::DataFolder& folder, std::string_view csv, const ImportControl& control) {
    Folding folding(folder);
    Status checked = ForEachRow(folder, csv, kRefusedAs, control, [&](Row& row, bool withIds) { return folding.Take(row, withIds); });
    if (!checked) return Error{checked.message()};
    return folding.Finish();
}

Result<ImportSummary> WriteFoldedImport(const store::DataFolder& folder, ImportPlan plan, const ImportControl& control,
                                        const std::string& when) {
    // Each history ends its imported lines with one import line, the same in
    // all of them: the import is one change, which File > Undo takes back whole.
    // Its time is after every line the folder's histories and the imported
    // ones hold, so that no two imports share one, whatever the clock says.
    std::string latest = keeper_parts::NotedLatestLine(folder);
    keeper_parts::ForEachHistory(folder, [&](const std::string& key, const store::FileStamp&, const store::FileStamp&) {
        latest = std::max(latest, keeper_parts::LatestLineOf(folder, key));
    });
    for (const auto& set : plan.sets) {
        latest = std::max(latest, set.history.baselineWhen);
        for (const auto& e : set.history.events) latest = std::max(latest, e.when);
    }
    const std::string asked = when.empty() ? NowLocal() : when;
    const std::string now = keeper_parts::After(asked, latest);
    for (auto& set : plan.sets) set.history.events.push_back({EventKind::Import, now, {}, 0, {}});
    auto imported = WriteImport(folder, plan, control);
    if (imported && now != asked) keeper_parts::NoteLatestLine(folder, now);
    return imported;
}

Result<ImportSummary> WriteMergeAsImport(const store::DataFolder& folder, const MergePlan& plan,
                                         const ImportControl& control, const std::string& when) {
    if (control.Cancelled()) return Error{std::string(kImportCancelled)};
    auto written = WriteMerge(folder, plan, when.empty() ? NowLocal() : when);
    if (!written) return written.error();
    written->playerSets = static_cast<int>(plan.sets.size());
    return written;
}

Result<ImportSummary> ImportCsv(const store::DataFolder& folder, std::string_view csv, const ImportControl& control,
                                const std::string& when) {
    if (HasIdentities(csv)) return ImportAsMerge(folder, csv, control, when);
    auto plan = PlanImport(folder, csv, control);
    if (!plan) return plan.error();
    return WriteFoldedImport(folder, std::move(*plan), control, when);
}

}  // namespace tt::history
