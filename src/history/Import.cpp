#include "history/Import.h"

#include "history/ChangeRecord.h"
#include "history/Keeper.h"
#include "history/ListsGained.h"
#include "store/DurableFile.h"
#include "store/PlayerSetFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBegun = "begun";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kSet = "set";

// The journal's lines: what the import writes, and whether it has happened.
struct Journal {
    bool committed = false;
    std::vector<std::string> keys;  // the new Player Sets
    ListsGained lists;
};

std::vector<std::string> Encode(const Journal& j) {
    std::vector<std::string> lines{std::string(j.committed ? kCommitted : kBegun)};
    for (const auto& key : j.keys) lines.push_back(std::string(kSet) + '\t' + key);
    for (auto& line : j.lists.Lines(false)) lines.push_back(std::move(line));
    return lines;
}

// The journal's lines after its title; a line at fault is named by its number in the file.
Result<Journal> Decode(const std::vector<std::string>& lines, const ChangeRecord& record) {
    const auto damaged = [&](std::size_t i) { return record.Damaged(i + 2); };
    if (lines.empty() || (lines[0] != kBegun && lines[0] != kCommitted)) return damaged(0);
    Journal j;
    j.committed = lines[0] == kCommitted;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = SplitTabs(lines[i]);
        if (f.size() == 2 && f[0] == kSet && store::IsPlainFileName(f[1])) {
            j.keys.emplace_back(f[1]);
            continue;
        }
        if (j.lists.ReadLine(f, false) != ListsGained::Read::Entry) return damaged(i);
    }
    return j;
}

// Takes back an import that had not yet happened: its new histories and its journal.
Status TakeBack(const store::DataFolder& folder, const std::vector<std::string>& keys) {
    for (const auto& key : keys)
        if (Status s = store::KeepWarning(store::RemoveFile(HistoryPath(folder, key)), nullptr); !s) return s;
    return ChangeRecord::Import(folder).Remove();
}

// What follows the moment of commit: the files, the lists, Listc, and the
// journal's removal. Each part is written only where it lacks what it should
// hold, so this also completes an import cut short.
Status WriteAfterCommit(const store::DataFolder& folder, const Journal& j,
             const std::vector<std::optional<store::PlayerSetFile>>& files, std::string* syncWarning) {
    for (std::size_t i = 0; i < j.keys.size(); ++i) {
        if (!files[i]) continue;
        auto now = store::LoadPlayerSet(folder, j.keys[i]);
        if (now && *now == files[i]) continue;
        if (Status s = store::ReplacePlayerSet(folder, j.keys[i], *files[i], syncWarning); !s) return s;
    }
    if (Status s = j.lists.AddTo(folder, syncWarning); !s) return s;
    return ChangeRecord::Import(folder).Remove(syncWarning);
}

}  // namespace

fs::path ImportJournalPath(const store::DataFolder& folder) { return ChangeRecord::Import(folder).Path(); }

Status ReadyToBringIn(const store::DataFolder& folder) {
    if (Status s = NoChangeCutShort(folder); !s) return s;
    if (Status s = folder.EnsureFolders(); !s) return s;
    if (auto s = store::EnsureSetList(folder); !s) return s.error();
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    // A damaged list stops the change before anything is written.
    for (auto list : kGainedLists)
        if (auto entries = store::ReadCheckedEntries(folder, list); !entries) return entries.error();
    return Status::Ok();
}

Result<ImportSummary> WriteImport(const store::DataFolder& folder, const ImportPlan& plan, const ImportControl& control) {
    const std::string notImported = "The file was not imported: ";
    const auto fail = [&](const std::string& why) {
        return Error{notImported + why + (!why.empty() && why.back() == '.' ? "" : ".")};
    };
    if (control.Cancelled()) return Error{std::string(kImportCancelled)};
    if (Status s = ReadyToBringIn(folder); !s) return fail(s.message());

    Journal j;
    for (const auto& set : plan.sets) j.keys.push_back(set.history.key);
    j.lists = ListsGained(plan.keys, plan.player1Names, plan.player2Names, plan.last);

    std::string syncWarning;
    const ChangeRecord record = ChangeRecord::Import(folder);
    if (Status s = record.WriteLines(Encode(j), &syncWarning); !s) return fail(s.message());
    const auto takeBack = [&](const std::string& why) {
        (void)TakeBack(folder, j.keys);
        return why == kImportCancelled ? Error{why} : fail(why);
    };
    const std::size_t total = plan.sets.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (control.Cancelled()) return takeBack(std::string(kImportCancelled));
        if (Status s = WriteNewHistory(folder, plan.sets[i].history); !s) return takeBack(s.message());
        if (control.progress) control.progress(ImportStage::Writing, i + 1, total);
    }
    if (control.Cancelled()) return takeBack(std::string(kImportCancelled));

    // The moment of commit.
    j.committed = true;
    if (Status s = record.WriteLines(Encode(j), &syncWarning); !s) return takeBack(s.message());

    ImportSummary summary{static_cast<int>(total), plan.rounds, {}, {}};
    std::vector<std::optional<store::PlayerSetFile>> files;
    files.reserve(total);
    for (const auto& set : plan.sets) files.push_back(set.file);
    if (Status s = WriteAfterCommit(folder, j, files, &syncWarning); !s)
        summary.warning = "Imported, but not every file could be written (" + s.message() +
                          "); the import is finished at the next start.";
    else if (!syncWarning.empty())
        summary.warning = "Imported, but the system could not confirm it is safely on disk (" + syncWarning + ").";
    return summary;
}

Status FinishCutShortImport(const store::DataFolder& folder) {
    std::error_code ec;
    fs::remove(HistoryTemp(folder), ec);
    const ChangeRecord record = ChangeRecord::Import(folder);
    auto read = record.ReadAs<Journal>(Decode);
    if (!read) return read.error();
    if (!*read) return Status::Ok();
    const std::optional<Journal>& j = *read;

    // The whole journal is checked before anything is written: every Player
    // Set it names must be one this import brought. Such a Player Set has no
    // player-set file until the import happened, then the one its history
    // replays to; its history (none yet, before the moment) is the import's:
    // a baseline, Rounds and closes, then the import line.
    const auto refuse = [&](const std::string& key, const std::string& why) { return record.Left(key, why); };
    std::vector<std::optional<store::PlayerSetFile>> files;
    for (const auto& key : j->keys) {
        auto st = ReadHistoryState(folder, key);
        if (!st) return refuse(key, "which has a history that cannot be read (" + st.error().message + ")");
        const bool hasFile = store::FileExists(folder.PlayerSetPath(key));
        if (st->agreement == Agreement::NoHistory) {
            if (j->committed) return Error{"An import cut short cannot be finished: the history of " + key + " is missing."};
            if (hasFile) return refuse(key, "which has results the import did not bring");
            continue;
        }
        const auto& events = st->history.events;
        std::size_t brought = 0;  // the import's events, its line included
        while (brought < events.size() &&
               (events[brought].kind == EventKind::Round || events[brought].kind == EventKind::Close))
            ++brought;
        const bool imported = brought < events.size() && events[brought].kind == EventKind::Import &&
                              (j->committed || brought + 1 == events.size());
        if (!imported || st->tornLine) return refuse(key, "which has a history the import did not write");
        if (!j->committed && hasFile) return refuse(key, "which has results the import did not bring");
        if (j->committed && hasFile && st->agreement == Agreement::Disagree)
            return refuse(key, "which has a player-set file its history does not replay to");
        files.push_back(st->replayed.file);
    }
    if (!j->committed) return TakeBack(folder, j->keys);
    std::string syncWarning;
    return WriteAfterCommit(folder, *j, files, &syncWarning);
}

}  // namespace tt::history
