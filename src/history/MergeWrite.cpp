#include "history/MergeWrite.h"

#include <algorithm>

#include "history/ChangeRecord.h"
#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "history/KeeperParts.h"
#include "history/ListsGained.h"
#include "history/Rename.h"
#include "store/DurableFile.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMerging = "merging", kMerged = "merged", kUndoing = "undoing", kUndone = "undone",
                           kRedoing = "redoing";

struct Record {
    std::string state;
    std::string when, undoneWhen;
    int rounds = 0;
    std::vector<MergePlan::SetWrite> sets;
    bool import = false;  // every Player Set was new
    ListsGained lists;    // Listc only for an import
    std::vector<MergePlan::Follow> follows;
};

std::string BytesOrDash(const std::optional<std::string>& bytes) { return bytes ? EscapeField(*bytes) : "-"; }

std::string Encode(const ChangeRecord& record, const Record& r) {
    std::string out = std::string(record.Title()) + "\r\n";
    out += "state\t" + r.state + "\r\n";
    out += "when\t" + r.when + "\t" + r.undoneWhen + "\r\n";
    out += "rounds\t" + std::to_string(r.rounds) + "\r\n";
    if (r.import) out += "import\r\n";
    for (const auto& s : r.sets)
        out += "set\t" + EscapeField(s.key) + "\t" + BytesOrDash(s.before) + "\t" + BytesOrDash(s.after) + "\t" +
               BytesOrDash(s.fileBefore) + "\r\n";
    for (const auto& f : r.follows)
        out += "rename\t" + std::to_string(f.role) + "\t" + EscapeField(f.from) + "\t" + EscapeField(f.to) + "\t" +
               EscapeField(f.keyFrom) + "\t" + EscapeField(f.keyTo) + "\r\n";
    for (const auto& line : r.lists.Lines(true)) out += line + "\r\n";
    return out;
}

Result<Record> Decode(std::string_view bytes, const ChangeRecord& record) {
    std::size_t lineNo = 0;
    const auto damaged = [&] { return record.Damaged(lineNo); };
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
            if (line != record.Title()) return damaged();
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
                !optional(f[3], s.after) || !optional(f[4], s.fileBefore) || (!s.before && !s.after))
                return damaged();
            r.sets.push_back(std::move(s));
        } else if (f[0] == "rename" && f.size() == 6 && (f[1] == "1" || f[1] == "2")) {
            MergePlan::Follow follow;
            follow.role = f[1] == "1" ? 1 : 2;
            if (!UnescapeField(f[2], follow.from) || !UnescapeField(f[3], follow.to) || !UnescapeField(f[4], follow.keyFrom) ||
                !UnescapeField(f[5], follow.keyTo) || !store::IsPlainFileName(follow.keyFrom) ||
                !store::IsPlainFileName(follow.keyTo))
                return damaged();
            r.follows.push_back(std::move(follow));
        } else if (f[0] == "import" && f.size() == 1) {
            r.import = true;
        } else if (r.lists.ReadLine(f, true) != ListsGained::Read::Entry) {
            return damaged();
        }
    }
    if (r.state.empty() || r.when.empty()) return damaged();
    return r;
}

Result<std::optional<Record>> ReadRecord(const ChangeRecord& record) {
    auto bytes = store::ReadBytesIfPresent(record.Path(), 2 * kMaxHistoryBytes);
    if (!bytes) return bytes.error();
    if (!*bytes) return std::optional<Record>();
    auto r = Decode(**bytes, record);
    if (!r) return r.error();
    return std::optional<Record>(std::move(*r));
}

Status WriteRecord(const ChangeRecord& record, const Record& r, std::string* warning) {
    return record.WriteBytes(Encode(record, r), warning);
}

// Whether the record says its change is done, read from its first
// lines only (a record holds whole histories). A record that cannot be read
// is not done: the start names it.
bool RecordDone(const ChangeRecord& record) {
    std::string head;
    (void)store::ReadPiecesIfPresent(record.Path(), 2 * kMaxHistoryBytes, [&head](std::string_view piece) -> Status {
        head.assign(piece.substr(0, 64));
        return Error{"read no further"};
    });
    const std::string title = std::string(record.Title()) + "\r\nstate\t";
    if (!head.starts_with(title)) return false;
    const std::string_view state = std::string_view(head).substr(title.size());
    return state.starts_with(std::string(kMerged) + "\r\n") || state.starts_with(std::string(kUndone) + "\r\n");
}

// Where each merge's record is, oldest first: the one record a program
// before this one kept (number 0), then Data/History/Merges/<n> as they were made.
struct RecordPlace {
    long number = 0;
    ChangeRecord record;
};
std::vector<RecordPlace> RecordPlaces(const store::DataFolder& folder) {
    std::vector<RecordPlace> places;
    if (store::FileExists(MergeRecordPath(folder))) places.push_back({0, ChangeRecord::Merge(folder, 0)});
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(MergeRecordsFolder(folder), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos || name[0] == '0')
            continue;
        const long number = std::stol(name);
        places.push_back({number, ChangeRecord::Merge(folder, number)});
    }
    std::sort(places.begin(), places.end(), [](const RecordPlace& a, const RecordPlace& b) { return a.number < b.number; });
    return places;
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
        const std::optional<std::string>& want = merged ? s.after : s.before;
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
            // Lines ahead of this folder's clock (another machine's was ahead) are noted for the changes that follow.
            if (parsed->history.latestWhen > std::max(r.when, r.undoneWhen))
                keeper_parts::NoteLatestLine(folder, parsed->history.latestWhen);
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
    // The Player Sets it moved are renamed in the lists (back, for its undo),
    // then the lists gain what the merge brought.
    for (const auto& f : r.follows) {
        RenameWrite w{EventKind::Rename, r.when, f.role, f.from, f.to, {{f.keyFrom, f.keyTo}}, {}};
        if (!merged) {
            std::swap(w.from, w.to);
            w.sets = {{f.keyTo, f.keyFrom}};
            // Where the key it moved to held a Player Set before (a join), both are listed again.
            const auto stayed = std::find_if(r.sets.begin(), r.sets.end(), [&](const auto& s) { return s.key == f.keyTo; });
            if (stayed != r.sets.end() && stayed->before) w.joins = {f.keyTo};
        }
        if (Status st = RenameInLists(folder, w, warning); !st) return st;
    }
    if (merged) {
        if (Status st = r.lists.AddTo(folder, warning); !st) return st;
    }
    return Status::Ok();
}

// Writes the record saying what is to be done, does it, and writes it again as done.
Result<std::string> RecordThenWrite(const store::DataFolder& folder, const ChangeRecord& record, Record r, std::string_view doing,
                                    std::string_view done, const std::string& failed) {
    std::string warning;
    r.state = std::string(doing);
    if (Status s = WriteRecord(record, r, &warning); !s) return Error{failed + s.message()};
    const bool merged = doing != kUndoing;
    if (Status s = WriteAsRecorded(folder, r, merged, &warning); !s)
        return std::string("not every file could be written (" + s.message() + "); it is finished at the next start.");
    r.state = std::string(done);
    if (Status s = WriteRecord(record, r, &warning); !s)
        return std::string("the record of it could not be written (" + s.message() + "); it is finished at the next start.");
    if (!warning.empty()) return std::string("the system could not confirm it is safely on disk (" + warning + ").");
    return std::string();
}

// A merge that renamed a player as the other machine did names that rename.
ChangeDescription DescriptionOf(const Record& r) {
    ChangeDescription d{EventKind::Merged, r.rounds, {}, {}, {}, r.import};
    if (!r.follows.empty()) {
        d.from = r.follows.front().from;
        d.to = r.follows.front().to;
    }
    return d;
}

// Whether `tail`, the lines a history gained after `bytes`, holds only
// reverts and redos that leave every change where it was: each redo makes
// again what a revert of the tail took back, and every revert is redone.
bool OnlyTakenBackAndMadeAgain(std::string_view tail) {
    int reverted = 0;
    while (!tail.empty()) {
        const std::size_t lf = tail.find('\n');
        if (lf == std::string_view::npos) return false;
        const std::string_view line = tail.substr(0, lf);
        tail.remove_prefix(lf + 1);
        if (line.starts_with("revert\t"))
            ++reverted;
        else if (!line.starts_with("redo\t") || --reverted < 0)
            return false;
    }
    return reverted == 0;
}

// The lines `now` holds after those of `was`, when it holds all of them: its
// first line may name a later version (a history is rewritten as the version
// its first revert needs), the rest must be the same.
std::optional<std::string_view> LinesAfter(std::string_view now, std::string_view was) {
    const auto split = [](std::string_view bytes) -> std::optional<std::pair<std::string_view, std::string_view>> {
        const std::size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) return std::nullopt;
        std::string_view head = bytes.substr(0, lf);
        if (head.ends_with('\r')) head.remove_suffix(1);
        const auto f = SplitTabs(head);
        if (f.size() != 3 || f[0] != kHeaderTitle) return std::nullopt;
        return std::make_pair(f[2], bytes.substr(lf + 1));
    };
    const auto n = split(now), w = split(was);
    if (!n || !w || n->first != w->first || !n->second.starts_with(w->second)) return std::nullopt;
    return n->second.substr(w->second.size());
}

// How a Player Set's history may have gone on from what a merge record holds
// for it and still count as that history for File > Undo and File > Redo.
enum class Since {
    Nothing,           // exactly as recorded
    RevertedChanges,   // changes made after it, all reverted (the merge left it: Undo)
    MadeAgain,         // reverts each made again (the undo left it: Redo)
};

// The history's bytes now, when it is as `bytes` or went on from them only
// as `since` allows; nothing when it is not.
std::optional<std::optional<std::string>> StandsAt(const store::DataFolder& folder, const MergePlan::SetWrite& s,
                                                   const std::optional<std::string>& bytes, Since since) {
    auto now = HistoryBytes(folder, s.key);
    if (!now) return std::nullopt;
    if (!bytes) {
        if (*now) return std::nullopt;
        auto file = store::ReadBytesIfPresent(folder.PlayerSetPath(s.key), kMaxHistoryBytes);
        if (file && *file == s.fileBefore) return std::move(*now);
        return std::nullopt;
    }
    if (!*now) return std::nullopt;
    if (**now == *bytes) return std::move(*now);
    if (since == Since::Nothing) return std::nullopt;
    const auto tail = LinesAfter(**now, *bytes);
    if (!tail) return std::nullopt;
    if (since == Since::MadeAgain) {
        if (OnlyTakenBackAndMadeAgain(*tail)) return std::move(*now);
        return std::nullopt;
    }
    // Nothing may stand after it that an undo of the merge would drop: no
    // change to revert, and (past the undo limit) none that no longer can be.
    auto parsed = ParseHistory(**now);
    auto merged = ParseHistory(*bytes);
    if (!parsed || !merged) return std::nullopt;
    auto replayed = Replay(parsed->history);
    auto left = Replay(merged->history);
    if (replayed && left && !replayed->undo.toRevert && replayed->file == left->file) return std::move(*now);
    return std::nullopt;
}

// The record and whether its merge can be undone (or redone) now:
// each Player Set it wrote stands as the merge left it (or as its undo did).
// Where one does, the record is given its history as it is now, so that the
// lines that followed are kept through the undo and the redo.
struct Offered {
    Record record;
    bool offered = false;
};
Result<Offered> ReadOffered(const store::DataFolder& folder, const ChangeRecord& record) {
    auto r = ReadRecord(record);
    if (!r) return r.error();
    if (!*r) return Error{"the record of the merge is gone"};
    Offered o{std::move(**r), false};
    const bool redo = o.record.state == kUndone;
    if (!redo && o.record.state != kMerged) return o;
    for (auto& s : o.record.sets) {
        auto now = redo ? StandsAt(folder, s, s.before, Since::MadeAgain)
                        : StandsAt(folder, s, s.after, Since::RevertedChanges);
        if (!now) return o;
        if (redo)
            s.before = std::move(*now);
        else
            s.after = std::move(*now);
    }
    o.offered = true;
    return o;
}

std::optional<RecordPlace> PlaceOf(const store::DataFolder& folder, long number) {
    for (auto& place : RecordPlaces(folder))
        if (place.number == number) return place;
    return std::nullopt;
}

}  // namespace

fs::path MergeRecordPath(const store::DataFolder& folder) { return ChangeRecord::Merge(folder, 0).Path(); }

Result<ImportSummary> WriteMerge(const store::DataFolder& folder, const MergePlan& plan, const std::string& when) {
    // A file whose Player Sets are all new was brought in by File > Import as such.
    const std::string failed = plan.merges ? "The file was not merged: " : "The file was not imported: ";
    const auto fail = [&](const std::string& why) { return Error{failed + why + (why.ends_with('.') ? "" : ".")}; };
    ImportSummary summary;
    for (const auto& s : plan.sets)
        if (s.Changes()) ++summary.playerSets;
    for (const auto& f : plan.follows) summary.renamed.emplace_back(f.keyFrom, f.keyTo);
    summary.rounds = plan.Added();
    if (!plan.Changes()) return summary;
    if (Status s = ReadyToBringIn(folder); !s) return fail(s.message());
    const auto places = RecordPlaces(folder);
    // What was read when the merge was worked out must still be there.
    for (const auto& s : plan.writes)
        if (!StandsAt(folder, s, s.before, Since::Nothing))
            return fail("the results of " + s.key + " changed since the file was read; import it again");

    Record r;
    r.when = keeper_parts::DatedInFolder(folder, when, {});
    const std::string made = r.when;
    r.rounds = plan.Added();
    r.sets = plan.writes;
    r.follows = plan.follows;
    r.import = !plan.merges;
    r.lists = ListsGained(plan.keys, plan.player1Names, plan.player2Names, r.import ? plan.last : std::nullopt);
    const long number = places.empty() ? 1 : places.back().number + 1;
    auto done = RecordThenWrite(folder, ChangeRecord::Merge(folder, number), std::move(r), kMerging,
                                kMerged, failed);
    if (!done) return done.error();
    if (made != when) keeper_parts::NoteLatestLine(folder, made);
    ForgetOldMergeRecords(folder);
    if (!done->empty()) summary.warning = "Merged, but " + *done;
    return summary;
}

void ForgetOldMergeRecords(const store::DataFolder& folder, const MergeRecordLimits& limits) {
    const auto places = RecordPlaces(folder);
    std::uintmax_t bytes = 0;
    for (std::size_t i = places.size(); i-- > 0;) {
        bytes += static_cast<std::uintmax_t>(std::max<std::int64_t>(store::StampOf(places[i].record.Path()).size, 0));
        const bool kept = i + 1 == places.size() || (places.size() - i <= limits.count && bytes <= limits.bytes);
        // A record of a change not yet done stays until the start completes it.
        if (!kept && RecordDone(places[i].record)) (void)places[i].record.Remove();
    }
}

namespace {

// Completes the merge, undo or redo `record` holds as begun, once the whole
// record is proved: each history it replaces is as it was before the change
// or as the change left it, what it is to become is a history that replays,
// and a player-set file it writes or removes without a history before is the
// one the merge found or the one it wrote.
Status FinishRecord(const store::DataFolder& folder, const ChangeRecord& record, Record rec) {
    const bool undoing = rec.state == kUndoing;
    const auto refuse = [&](const std::string& key, const std::string& why) { return record.Left(key, why); };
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
        if (*now != s.before && *now != s.after)
            return refuse(s.key, "whose history is neither as it was before the merge nor as the merge left it");
        Result<std::optional<store::PlayerSetFile>> merged = std::optional<store::PlayerSetFile>();
        if (s.after) merged = fileOf(*s.after);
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
    return WriteRecord(record, rec, &warning);
}

}  // namespace

bool MergeCutShort(const store::DataFolder& folder) {
    for (const auto& place : RecordPlaces(folder))
        if (!RecordDone(place.record)) return true;
    return false;
}

Status FinishCutShortMerge(const store::DataFolder& folder) {
    for (const auto& place : RecordPlaces(folder)) {
        if (RecordDone(place.record)) continue;
        auto r = ReadRecord(place.record);
        if (!r) return r.error();
        if (!*r) continue;
        if (Status s = FinishRecord(folder, place.record, std::move(**r)); !s) return s;
    }
    return Status::Ok();
}

std::vector<MergeOffer> FindMergeOffers(const store::DataFolder& folder, MergeOfferCache* cache) {
    MergeOfferCache scratch;
    MergeOfferCache& known = cache ? *cache : scratch;
    std::map<std::string, MergeOfferCache::Entry> seen;
    std::vector<MergeOffer> offers;
    const auto stampsOf = [&](const std::vector<std::string>& keys) {
        std::vector<std::pair<store::FileStamp, store::FileStamp>> stamps;
        for (const auto& key : keys)
            stamps.emplace_back(store::StampOf(HistoryPath(folder, key)), store::StampOf(folder.PlayerSetPath(key)));
        return stamps;
    };
    for (const auto& place : RecordPlaces(folder)) {
        const std::string name = place.record.Path().string();
        const store::FileStamp stamp = store::StampOf(place.record.Path());
        auto it = known.entries.find(name);
        if (it == known.entries.end() || it->second.record != stamp || it->second.sets != stampsOf(it->second.offer.keys)) {
            auto o = ReadOffered(folder, place.record);
            if (!o) continue;
            const Record& rec = o->record;
            const bool redo = rec.state == kUndone;
            MergeOffer offer{place.number, redo, redo ? rec.undoneWhen : rec.when, rec.when, stamp.mtime,
                             o->offered,   DescriptionOf(rec), {}};
            for (const auto& s : rec.sets) offer.keys.push_back(s.key);
            MergeOfferCache::Entry entry{stamp, stampsOf(offer.keys), std::move(offer)};
            it = known.entries.insert_or_assign(name, std::move(entry)).first;
        }
        offers.push_back(it->second.offer);
        seen.insert(*it);
    }
    known.entries = std::move(seen);
    return offers;
}

namespace {

Result<UndoneChange> UndoOrRedoMerge(const store::DataFolder& folder, long number, const std::string& when, bool redo) {
    const std::string notDone = redo ? "Nothing was redone: " : "Nothing was undone: ";
    const auto place = PlaceOf(folder, number);
    if (!place) return Error{notDone + "the record of the merge is gone."};
    auto o = ReadOffered(folder, place->record);
    if (!o) return Error{notDone + "the record of the merge cannot be read (" + o.error().message + ")."};
    if (!o->offered || (o->record.state == kUndone) != redo)
        return Error{notDone + (redo ? "the Player Sets of the merge have changed since." : "the merge has changed since.")};
    const std::string undoneWhen = redo ? std::string() : keeper_parts::DatedInFolder(folder, when, {});
    if (!redo) o->record.undoneWhen = undoneWhen;
    const ChangeDescription description = DescriptionOf(o->record);
    auto done = RecordThenWrite(folder, place->record, std::move(o->record), redo ? kRedoing : kUndoing,
                                redo ? kMerged : kUndone, notDone);
    if (!done) return done.error();
    if (!redo && undoneWhen != when) keeper_parts::NoteLatestLine(folder, undoneWhen);
    return UndoneChange{description, {}, done->empty() ? std::string() : "Done, but " + *done};
}

}  // namespace

Result<UndoneChange> UndoMerge(const store::DataFolder& folder, long number, const std::string& when) {
    return UndoOrRedoMerge(folder, number, when, false);
}

Result<UndoneChange> RedoMerge(const store::DataFolder& folder, long number) {
    return UndoOrRedoMerge(folder, number, {}, true);
}

}  // namespace tt::history
