#include "history/MergeWrite.h"

#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "history/ListsGained.h"
#include "history/Recovery.h"
#include "history/Rename.h"
#include "store/DurableFile.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitle = "Tolvek Tourney merge\t1";
constexpr std::string_view kMerging = "merging", kMerged = "merged", kUndoing = "undoing", kUndone = "undone",
                           kRedoing = "redoing";

struct Record {
    std::string state;
    std::string when, undoneWhen;
    int rounds = 0;
    std::vector<MergePlan::SetWrite> sets;
    bool import = false;  // every Player Set was new
    ListsGained lists;    // Listc only for an import
};

std::string BytesOrDash(const std::optional<std::string>& bytes) { return bytes ? EscapeField(*bytes) : "-"; }

std::string Encode(const Record& r) {
    std::string out = std::string(kTitle) + "\r\n";
    out += "state\t" + r.state + "\r\n";
    out += "when\t" + r.when + "\t" + r.undoneWhen + "\r\n";
    out += "rounds\t" + std::to_string(r.rounds) + "\r\n";
    if (r.import) out += "import\r\n";
    for (const auto& s : r.sets)
        out += "set\t" + EscapeField(s.key) + "\t" + BytesOrDash(s.before) + "\t" + EscapeField(s.after) + "\t" +
               BytesOrDash(s.fileBefore) + "\r\n";
    for (const auto& line : r.lists.Lines(true)) out += line + "\r\n";
    return out;
}

Result<Record> Decode(std::string_view bytes, const fs::path& path) {
    std::size_t lineNo = 0;
    const auto damaged = [&] {
        return Error{"The record of the latest merge, " + path.string() + ", is damaged (line " + std::to_string(lineNo) + ")"};
    };
    Record r;
    bool title = false;
    while (!bytes.empty()) {
        ++lineNo;
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) return damaged();  // cut short: it is written whole or not at all
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!title) {
            if (line != kTitle) return damaged();
            title = true;
            continue;
        }
        const auto f = SplitTabs(line);
        const auto optional = [](std::string_view field, std::optional<std::string>& out) {
            if (field == "-") return true;
            out.emplace();
            return UnescapeField(field, *out);
        };
        if (f[0] == "state" && f.size() == 2 &&
            (f[1] == kMerging || f[1] == kMerged || f[1] == kUndoing || f[1] == kUndone || f[1] == kRedoing)) {
            r.state = std::string(f[1]);
        } else if (f[0] == "when" && f.size() == 3 && IsDateTime(f[1]) && (f[2].empty() || IsDateTime(f[2]))) {
            r.when = std::string(f[1]);
            r.undoneWhen = std::string(f[2]);
        } else if (f[0] == "rounds" && f.size() == 2 && !f[1].empty() && f[1].size() < 10 &&
                   f[1].find_first_not_of("0123456789") == std::string_view::npos) {
            r.rounds = std::stoi(std::string(f[1]));
        } else if (f[0] == "set" && f.size() == 5) {
            MergePlan::SetWrite s;
            if (!UnescapeField(f[1], s.key) || !store::IsPlainFileName(s.key) || !optional(f[2], s.before) ||
                !UnescapeField(f[3], s.after) || !optional(f[4], s.fileBefore))
                return damaged();
            r.sets.push_back(std::move(s));
        } else if (f[0] == "import" && f.size() == 1) {
            r.import = true;
        } else if (r.lists.ReadLine(f, true) != ListsGained::Read::Entry) {
            return damaged();
        }
    }
    if (r.state.empty() || r.when.empty()) return damaged();
    return r;
}

Result<std::optional<Record>> ReadRecord(const store::DataFolder& folder) {
    const fs::path path = MergeRecordPath(folder);
    auto bytes = store::ReadBytesIfPresent(path, 2 * kMaxHistoryBytes);
    if (!bytes) return bytes.error();
    if (!*bytes) return std::optional<Record>();
    auto r = Decode(**bytes, path);
    if (!r) return r.error();
    return std::optional<Record>(std::move(*r));
}

Status WriteRecord(const store::DataFolder& folder, const Record& r, std::string* warning) {
    return store::KeepWarning(store::ReplaceFile(MergeRecordPath(folder), HistoryTemp(folder), Encode(r)), warning);
}

Result<std::optional<std::string>> HistoryBytes(const store::DataFolder& folder, const std::string& key) {
    return store::ReadBytesIfPresent(HistoryPath(folder, key), kMaxHistoryBytes);
}

// Makes each Player Set's history what the record says it is to be (as the
// merge left it, or as it was before) and its file as that history replays.
// What is already so is left alone, so that this also completes a change cut
// short.
Status WriteAsRecorded(const store::DataFolder& folder, const Record& r, bool merged, std::string* warning) {
    for (const auto& s : r.sets) {
        const std::optional<std::string> want = merged ? std::optional<std::string>(s.after) : s.before;
        auto now = HistoryBytes(folder, s.key);
        if (!now) return now.error();
        if (*now != want) {
            const store::Change done = want ? store::ReplaceFile(HistoryPath(folder, s.key), HistoryTemp(folder), *want)
                                            : store::RemoveFile(HistoryPath(folder, s.key));
            if (Status st = store::KeepWarning(done, warning); !st) return st;
        }
        if (!want && s.fileBefore) {
            // A Player Set that had no history before the merge gets its file back byte for byte.
            auto onDisk = store::ReadBytesIfPresent(folder.PlayerSetPath(s.key), kMaxHistoryBytes);
            if (onDisk && *onDisk == s.fileBefore) continue;
            const store::Change put = store::ReplaceFile(folder.PlayerSetPath(s.key), folder.PlayerSetTemp(), *s.fileBefore);
            if (Status st = store::KeepWarning(put, warning); !st) return st;
            continue;
        }
        std::optional<store::PlayerSetFile> file;
        if (want) {
            auto parsed = ParseHistory(*want);
            if (!parsed) return Error{"the history of " + s.key + " in the merge's record: " + parsed.error().message};
            auto replayed = Replay(parsed->history);
            if (!replayed) return Error{"the history of " + s.key + " in the merge's record: " + replayed.error().message};
            file = std::move(replayed->file);
        }
        auto onDisk = store::LoadPlayerSet(folder, s.key);
        if (onDisk && *onDisk == file) continue;
        if (!file) {
            if (Status st = store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(s.key)), warning); !st) return st;
        } else if (Status st = store::ReplacePlayerSet(folder, s.key, *file, warning); !st) {
            return st;
        }
    }
    if (merged) {
        if (Status st = r.lists.AddTo(folder, warning); !st) return st;
    }
    return Status::Ok();
}

// Writes the record saying what is to be done, does it, and writes it again as done.
Result<std::string> RecordThenWrite(const store::DataFolder& folder, Record r, std::string_view doing, std::string_view done,
                          const std::string& failed) {
    std::string warning;
    r.state = std::string(doing);
    if (Status s = WriteRecord(folder, r, &warning); !s) return Error{failed + s.message()};
    const bool merged = doing != kUndoing;
    if (Status s = WriteAsRecorded(folder, r, merged, &warning); !s)
        return std::string("not every file could be written (" + s.message() + "); it is finished at the next start.");
    r.state = std::string(done);
    if (Status s = WriteRecord(folder, r, &warning); !s)
        return std::string("the record of it could not be written (" + s.message() + "); it is finished at the next start.");
    if (!warning.empty()) return std::string("the system could not confirm it is safely on disk (" + warning + ").");
    return std::string();
}

ChangeDescription DescriptionOf(const Record& r) {
    return ChangeDescription{EventKind::Merged, r.rounds, {}, {}, {}, r.import};
}

// Whether the Player Set's history is as `bytes`, or is that with only changes after it that are all reverted.
bool StandsAt(const store::DataFolder& folder, const MergePlan::SetWrite& s, const std::optional<std::string>& bytes,
              bool allowReverted) {
    auto now = HistoryBytes(folder, s.key);
    if (!now) return false;
    if (!bytes) {
        if (*now) return false;
        auto file = store::ReadBytesIfPresent(folder.PlayerSetPath(s.key), kMaxHistoryBytes);
        return file && *file == s.fileBefore;
    }
    if (!*now) return false;
    if (**now == *bytes) return true;
    if (!allowReverted || (*now)->rfind(*bytes, 0) != 0) return false;
    auto parsed = ParseHistory(**now);
    if (!parsed) return false;
    auto replayed = Replay(parsed->history);
    return replayed && !replayed->undo.toRevert;
}

}  // namespace

fs::path MergeRecordPath(const store::DataFolder& folder) { return HistoryFolder(folder) / "Merge"; }

Result<ImportSummary> WriteMerge(const store::DataFolder& folder, const MergePlan& plan, const std::string& when) {
    // A file whose Player Sets are all new was brought in by File > Import as such.
    const std::string failed = plan.merges ? "The file was not merged: " : "The file was not imported: ";
    const auto fail = [&](const std::string& why) { return Error{failed + why + (why.ends_with('.') ? "" : ".")}; };
    ImportSummary summary;
    for (const auto& s : plan.sets)
        if (s.Changes()) ++summary.playerSets;
    summary.rounds = plan.Added();
    if (!plan.Changes()) return summary;
    if (Status s = ReadyToBringIn(folder); !s) return fail(s.message());
    auto old = ReadRecord(folder);
    if (!old) return fail(old.error().message);
    if (*old && (*old)->state != kMerged && (*old)->state != kUndone)
        return fail("an earlier merge was cut short and is not finished yet; start the program again to finish it");
    // What was read when the merge was worked out must still be there.
    for (const auto& s : plan.writes)
        if (!StandsAt(folder, s, s.before, false))
            return fail("the results of " + s.key + " changed since the file was read; import it again");

    Record r;
    r.when = when;
    r.rounds = plan.Added();
    r.sets = plan.writes;
    r.import = !plan.merges;
    r.lists = ListsGained(plan.keys, plan.player1Names, plan.player2Names, r.import ? plan.last : std::nullopt);
    auto done = RecordThenWrite(folder, std::move(r), kMerging, kMerged, failed);
    if (!done) return done.error();
    if (!done->empty()) summary.warning = "Merged, but " + *done;
    return summary;
}

Status FinishCutShortMerge(const store::DataFolder& folder) {
    auto r = ReadRecord(folder);
    if (!r) return r.error();
    if (!*r || (*r)->state == kMerged || (*r)->state == kUndone) return Status::Ok();
    Record& rec = **r;
    const bool undoing = rec.state == kUndoing;

    // The whole record is checked before anything is written: each history it
    // replaces is as it was before the change or as the change left it, what
    // it is to become is a history that replays, and a player-set file it
    // writes or removes without a history before is the one the merge found
    // or the one it wrote.
    const fs::path path = MergeRecordPath(folder);
    const auto refuse = [&](const std::string& key, const std::string& why) {
        return RecordLeft("The record of the latest merge", path, key, why);
    };
    const auto fileOf = [](const std::string& bytes) -> Result<std::optional<store::PlayerSetFile>> {
        auto parsed = ParseHistory(bytes);
        if (!parsed) return parsed.error();
        auto replayed = Replay(parsed->history);
        if (!replayed) return replayed.error();
        return std::move(replayed->file);
    };
    for (const auto& s : rec.sets) {
        auto now = HistoryBytes(folder, s.key);
        if (!now) return refuse(s.key, "whose history cannot be read (" + now.error().message + ")");
        if (*now != s.before && *now != std::optional<std::string>(s.after))
            return refuse(s.key, "whose history is neither as it was before the merge nor as the merge left it");
        auto merged = fileOf(s.after);
        if (!merged) return refuse(s.key, "whose history after the merge is not a history file (" + merged.error().message + ")");
        if (s.before) {
            if (auto was = fileOf(*s.before); !was)
                return refuse(s.key, "whose history before the merge is not a history file (" + was.error().message + ")");
            continue;
        }
        auto fileNow = store::ReadBytesIfPresent(folder.PlayerSetPath(s.key), kMaxHistoryBytes);
        if (!fileNow) return refuse(s.key, "whose player-set file cannot be read (" + fileNow.error().message + ")");
        if (*fileNow == s.fileBefore) continue;
        auto loaded = store::LoadPlayerSet(folder, s.key);
        if (!loaded || *loaded != *merged)
            return refuse(s.key, "whose player-set file is neither as the merge found it nor as it wrote it");
    }

    std::string warning;
    if (Status s = WriteAsRecorded(folder, rec, !undoing, &warning); !s)
        return Error{"A merge cut short cannot be finished yet: " + s.message()};
    rec.state = std::string(undoing ? kUndone : kMerged);
    return WriteRecord(folder, rec, &warning);
}

std::optional<MergeOffer> FindMergeOffer(const store::DataFolder& folder) {
    auto r = ReadRecord(folder);
    if (!r || !*r) return std::nullopt;
    const Record& rec = **r;
    const bool redo = rec.state == kUndone;
    if (!redo && rec.state != kMerged) return std::nullopt;
    MergeOffer offer{redo, redo ? rec.undoneWhen : rec.when, DescriptionOf(rec), {}};
    for (const auto& s : rec.sets) {
        if (!StandsAt(folder, s, redo ? s.before : std::optional<std::string>(s.after), !redo)) return std::nullopt;
        offer.keys.push_back(s.key);
    }
    return offer;
}

Result<UndoneChange> UndoMerge(const store::DataFolder& folder, const std::string& when) {
    const std::string notDone = "Nothing was undone: ";
    auto offer = FindMergeOffer(folder);
    if (!offer || offer->redo) return Error{notDone + "the merge has changed since."};
    auto r = ReadRecord(folder);
    if (!r || !*r) return Error{notDone + "the record of the merge cannot be read."};
    (*r)->undoneWhen = when;
    auto done = RecordThenWrite(folder, std::move(**r), kUndoing, kUndone, notDone);
    if (!done) return done.error();
    return UndoneChange{offer->description, {}, done->empty() ? std::string() : "Done, but " + *done};
}

Result<UndoneChange> RedoMerge(const store::DataFolder& folder) {
    const std::string notDone = "Nothing was redone: ";
    auto offer = FindMergeOffer(folder);
    if (!offer || !offer->redo) return Error{notDone + "the Player Sets of the merge have changed since."};
    auto r = ReadRecord(folder);
    if (!r || !*r) return Error{notDone + "the record of the merge cannot be read."};
    auto done = RecordThenWrite(folder, std::move(**r), kRedoing, kMerged, notDone);
    if (!done) return done.error();
    return UndoneChange{offer->description, {}, done->empty() ? std::string() : "Done, but " + *done};
}

}  // namespace tt::history
