#include "history/Keeper.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "history/HistoryReader.h"
#include "history/KeeperParts.h"
#include "history/MergeWrite.h"
#include "history/Standing.h"
#include "store/DurableFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

namespace {

// The time a change over these Player Sets (keys as they are now) is given:
// `when` where that is later than every line any of their histories (or any
// history of the folder, as noted) holds, or else one second after the latest,
// so that one time stands for the change in each of them. Strictly after: a
// naming made on the strength of another (merged in) is later than it on every
// machine, whatever the clocks.
std::string DatedAfterAll(const store::DataFolder& folder, const std::vector<std::pair<std::string, std::string>>& sets,
                          const std::string& when) {
    std::string latest = NotedLatestLine(folder);
    for (const auto& set : sets) latest = std::max(latest, LatestLineOf(folder, set.first));
    return After(when, latest);
}

// A rename, or its undo or redo, written; its time noted for the changes
// that follow where it was dated past the time asked.
Result<RenameDone> WriteDatedRename(const store::DataFolder& folder, const RenameWrite& w, const std::string& asked) {
    auto done = WriteRename(folder, w);
    if (done && w.when != asked) NoteLatestLine(folder, w.when);
    return done;
}

}  // namespace

Keeper::Keeper(const store::DataFolder& folder) : folder_(folder) {}
Keeper::~Keeper() = default;

// Tells the keeper's listeners once the change it stands in has ended.
struct Keeper::Telling {
    const Keeper& keeper;
    ~Telling() {
        for (const auto& listener : keeper.listeners_) listener();
    }
};

void Keeper::OnWritten(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

void Keeper::TellWritten() const {
    const Telling told{*this};
    (void)told;
}

Result<Keeper::Prepared> Keeper::Prepare(std::string_view key, const std::string& when, bool redoRebuild) {
    if (!store::IsPlainFileName(key)) return Error{"the Player Set's name cannot be a file name"};
    // Until a rename cut short is finished, Player Sets may stand half under their old keys.
    if (store::FileExists(RenameJournalPath(folder_)))
        return Error{"a rename of a player was cut short and is not finished yet; start the program again to finish it"};
    Prepared p;
    if (auto recalled = Recall(key, p.steps)) {
        p.state = std::move(recalled->first);
        p.size = recalled->second;
        p.recalled = true;
        p.when = DatedInFolder(folder_, when, p.state.history.latestWhen);
        p.datedAhead = p.when != when;
        return p;
    }
    auto st = ReadHistoryState(folder_, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::Disagree && !(redoRebuild && st->unrebuilt)) return Error{st->problem};
    if (st->tornLine || st->agreement == Agreement::Pending) {
        if (Status s = Reconcile(key); !s) return Error{s.message()};
        st = ReadHistoryState(folder_, key);
        if (!st) return st.error();
        if (st->agreement != Agreement::Agree) return Error{"the history could not be brought up to date"};
    }
    if (st->agreement == Agreement::NoHistory) {
        auto file = store::LoadPlayerSet(folder_, key);
        if (!file) return file.error();
        p.fresh = true;
        st->history.key = std::string(key);
        st->history.baseline = *file;
        if (*file) st->history.baselineWhen = when;
        st->replayed = Fold(*file, {});
    } else {
        const store::FileStamp stamp = store::StampOf(HistoryPath(folder_, key));
        if (!stamp.exists) return Error{"the history cannot be read"};
        p.size = static_cast<std::size_t>(stamp.size);
    }
    p.state = std::move(*st);
    p.when = DatedInFolder(folder_, when, p.state.history.latestWhen);
    p.datedAhead = p.when != when;
    return p;
}

// Takes the event out again after the file could not be written.
void Keeper::TakeBack(const Prepared& p) {
    memory_.reset();
    const auto path = HistoryPath(folder_, KeyOf(p.state));
    if (p.fresh)
        (void)store::RemoveFile(path);
    else if (p.olderVersion) {
        // The upgraded header and the event's line come off again, read from the file as it is now.
        const std::string& key = p.state.history.key;
        const std::size_t grown = HeaderLine(key, p.upgradeTo).size() - HeaderLine(key, *p.olderVersion).size();
        (void)RewriteHistory(folder_, KeyOf(p.state), key, p.upgradeTo, *p.olderVersion, std::nullopt, p.size + grown, {});
    }
    else
        (void)store::TruncateFile(path, p.size);
}

// Appends the event and writes the file as the history now replays.
// Only for a Player Set with a history: a correction, deletion, revert or redo
// has nothing to act on in one without.
Status Keeper::AppendAndWrite(Prepared& p, const Event& e) {
    if (p.fresh) return Error{"there is no history of " + KeyOf(p.state)};
    const std::optional<store::PlayerSetFile> before = p.state.replayed.file;
    std::optional<recording::RoundEntry> oldEntry;
    if (e.kind == EventKind::Correct && e.round >= 1 && static_cast<std::size_t>(e.round) <= p.state.replayed.rounds.size())
        oldEntry = p.state.replayed.rounds[static_cast<std::size_t>(e.round - 1)].entry;
    History& h = p.state.history;
    h.events.push_back(e);
    if (e.when > h.latestWhen) h.latestWhen = e.when;
    if (p.olderVersion) h.version = p.upgradeTo;
    if (IsUndoRedo(e.kind)) {
        // What stands after the revert or redo, checked, and what can be undone and redone then.
        UndoState undo;
        auto items = ItemsOf(h, std::nullopt, &undo);
        if (!items) {
            h.events.pop_back();
            return items.error();
        }
        if (StepWithoutFold(p, e)) {
            p.state.replayed.undo = std::move(undo);
        } else {
            p.state.replayed = FoldHistory(h, *items, std::move(undo));
        }
    } else {
        auto replayed = Replay(h);
        if (!replayed) {
            h.events.pop_back();
            return replayed.error();
        }
        p.state.replayed = std::move(*replayed);
    }
    if (auto appended = AppendAndNote(folder_, p, e); !appended) return appended.error();
    const auto& taken = p.state.replayed.undo.rebuildTaken;
    if (Status s = taken ? WriteUnrebuilt(folder_, KeyOf(p.state), *taken)
                         : WriteReplayed(folder_, KeyOf(p.state), p.state.replayed.file);
        !s) {
        TakeBack(p);
        return s;
    }
    if (taken) {
        memory_.reset();  // the file is the one from before the rebuild, not the history's
        return Status::Ok();
    }
    FollowStacks(p.steps, e, before, p.state.replayed, std::move(oldEntry));
    Remember(std::move(p.state), std::move(p.steps));
    return Status::Ok();
}

Status Keeper::Reconcile(std::string_view key) {
    memory_.reset();
    auto st = ReadHistoryState(folder_, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::NoHistory) return Status::Ok();
    if (st->agreement == Agreement::Disagree) return Error{st->problem};
    if (st->tornLine) {
        if (Status s = CutTornLine(folder_, key); !s) return s;
    }
    if (st->agreement == Agreement::Pending) return Complete(folder_, *st);
    return Status::Ok();
}

void Keeper::ReconcileAll() {
    ForEachHistory(folder_, [this](const std::string& key, const store::FileStamp& history, const store::FileStamp& file) {
        if (!history.exists) return;
        // A change writes its history line before the file, so a file older
        // than its history may lack the change. The two can carry the same
        // time when both were written within one tick of the clock: such a
        // Player Set is looked at too.
        if (file.exists && history.mtime < file.mtime) return;
        (void)Reconcile(key);
    });
}

Result<recording::RecordedRound> Keeper::RecordRound(const recording::RoundEntry& entry, const std::string& when) {
    const Telling telling{*this};
    const std::string notRecorded = "The Round was not recorded: ";
    const std::string key = PlayerSetKey(entry.player1, entry.player2, entry.difficulty);
    auto p = Prepare(key, when);
    if (!p) return Not(notRecorded, p.error().message);
    Event e{EventKind::Round, p->when, entry, 0, {}};
    auto appended = AppendAndNote(folder_, *p, e);
    if (!appended) return Not(notRecorded, appended.error().message);
    // A file still as this keeper wrote it is the one the history replays to.
    auto recorded = recording::RecordRoundReport(folder_, entry, p->recalled ? &p->state.replayed.file : nullptr);
    if (!recorded) {
        TakeBack(*p);
        return recorded;
    }
    RememberAppended(*p, std::move(e));
    if (recorded->warning.empty() && !appended->warning.empty())
        recorded->warning = recording::UnconfirmedWarning(appended->warning);
    return recorded;
}

Status Keeper::CloseTourneyEarly(const recording::EarlyCloseFigures& fig, const std::string& when) {
    const Telling telling{*this};
    const std::string notClosed = "The Tourney was not closed: ";
    auto p = Prepare(fig.key, when);
    if (!p) return Not(notClosed, p.error().message);
    const auto& file = p->state.replayed.file;
    if (!file) return Not(notClosed, "the Player Set's file is missing");
    // The same test the close itself makes, before the history hears of it.
    if (!recording::IsTheTourneyShown(*file, fig)) return Not(notClosed, "it has changed since the page was drawn");
    Event e{EventKind::Close, p->when, {}, 0, fig};
    e.figures.key.clear();
    if (auto appended = AppendAndNote(folder_, *p, e); !appended) return Not(notClosed, appended.error().message);
    if (Status s = recording::CloseTourneyEarly(folder_, fig); !s) {
        TakeBack(*p);
        return s;
    }
    RememberAppended(*p, std::move(e));
    return Status::Ok();
}

Result<std::string> Keeper::UndoLastRound(std::string_view key, const std::string& when) {
    const Telling telling{*this};
    const std::string notUndone = "The Round was not undone: ";
    auto p = Prepare(key, when);
    if (!p) return Not(notUndone, p.error().message);
    if (p->state.replayed.rounds.empty()) return Not(notUndone, "there is no Round of " + std::string(key) + " in its history");
    const std::string line = recording::ResultLine(p->state.replayed.rounds.back().entry);
    if (Status s = AppendAndWrite(*p, {EventKind::Undo, p->when, {}, 0, {}}); !s) return Not(notUndone, s.message());
    return line;
}

Result<UndoneChange> Keeper::Revert(std::string_view key, const std::string& when) {
    const Telling telling{*this};
    return UndoOrRedo(key, when, false);
}

Result<UndoneChange> Keeper::Redo(std::string_view key, const std::string& when) {
    const Telling telling{*this};
    return UndoOrRedo(key, when, true);
}

Result<UndoneChange> Keeper::TakeOffer(const UndoOffer& offer, const std::string& when, bool redo) {
    const Telling telling{*this};
    if (offer.change.kind == EventKind::Merged) {
        memory_.reset();
        return redo ? RedoMerge(folder_, offer.mergeRecord) : UndoMerge(folder_, offer.mergeRecord, when);
    }
    if (IsRenaming(offer.change.kind)) {
        // Every Player Set moves back (or on) to its key, as one change.
        memory_.reset();
        const ChangeNote& c = offer.change;
        RenameWrite w{redo ? EventKind::Redo : EventKind::Revert, when, c.round, redo ? c.from : c.to,
                      redo ? c.to : c.from, {}, {}};
        std::vector<std::string> keys{offer.key};
        keys.insert(keys.end(), offer.others.begin(), offer.others.end());
        for (const auto& key : keys) {
            // A joined Player Set may stand under the new name already; its pair is the two keys all the same.
            const std::string before = KeyWithName(key, c.round, w.from), after = KeyWithName(key, c.round, w.to);
            w.sets.emplace_back(before, after);
            const bool joined = key == offer.key ? offer.change.kind == EventKind::Join
                                                 : std::find(offer.joins.begin(), offer.joins.end(), key) != offer.joins.end();
            if (joined) w.joins.push_back(before);
        }
        w.when = DatedAfterAll(folder_, w.sets, when);
        auto done = WriteDatedRename(folder_, w, when);
        if (!done) return done.error();
        return UndoneChange{done->description, {}, done->warning};
    }
    auto done = UndoOrRedo(offer.key, when, redo);
    if (!done) return done;
    for (std::size_t i = 0; i < offer.others.size(); ++i) {
        auto more = UndoOrRedo(offer.others[i], when, redo);
        if (!more)
            return Error{std::string(redo ? "Redone" : "Undone") + " in " + std::to_string(i + 1) + " of " +
                         std::to_string(offer.others.size() + 1) + " Player Sets only. " + more.error().message};
    }
    done->description = offer.description;
    return done;
}

Result<UndoneChange> Keeper::UndoOrRedo(std::string_view key, const std::string& when, bool redo) {
    const std::string notDone = redo ? "Nothing was redone: " : "Nothing was undone: ";
    auto p = Prepare(key, when, redo);
    if (!p) return Not(notDone, p.error().message);
    const UndoState& u = p->state.replayed.undo;
    const std::optional<ChangeNote>& change = redo ? u.toRedo : u.toRevert;
    if (!change || p->fresh)
        return Not(notDone, "there is no change of " + std::string(key) + (redo ? " to redo" : " to undo"));
    if (IsRenaming(change->kind))
        return Not(notDone, "a rename is undone and redone in all its Player Sets at once");
    UndoneChange done{DescribeChange(*change, p->state.replayed, key, redo).value_or(ChangeDescription{}),
                      change->entry ? recording::ResultLine(*change->entry) : std::string(), {}};
    // An older history learns the newer kinds of line as it is given one.
    if (p->state.history.version < kUndoVersion) p->olderVersion = p->state.history.version;
    if (Status s = AppendAndWrite(*p, {redo ? EventKind::Redo : EventKind::Revert, p->when, {}, 0, {}}); !s)
        return Not(notDone, s.message());
    return done;
}

Status Keeper::CorrectRound(std::string_view key, int number, const recording::RoundEntry& entry, const std::string& when) {
    const Telling telling{*this};
    const std::string notCorrected = "The Round was not corrected: ";
    if (PlayerSetKey(entry.player1, entry.player2, entry.difficulty) != key)
        return Not(notCorrected, "a correction keeps the Round's names and difficulty");
    auto p = Prepare(key, when);
    if (!p) return Not(notCorrected, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notCorrected, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(*p, {EventKind::Correct, p->when, entry, number, {}}); !s)
        return Not(notCorrected, s.message());
    return Status::Ok();
}

Status Keeper::DeleteRound(std::string_view key, int number, const std::string& when) {
    const Telling telling{*this};
    const std::string notDeleted = "The Round was not deleted: ";
    auto p = Prepare(key, when);
    if (!p) return Not(notDeleted, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notDeleted, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(*p, {EventKind::Delete, p->when, {}, number, {}}); !s)
        return Not(notDeleted, s.message());
    return Status::Ok();
}

Status Keeper::RebuildFromHistory(std::string_view key, const std::string& when) {
    const Telling telling{*this};
    memory_.reset();
    auto st = ReadHistoryState(folder_, key);
    if (!st) return st.error();
    if (st->agreement == Agreement::NoHistory) return Error{"There is no history of " + std::string(key) + "."};
    if (st->tornLine) {
        if (Status s = CutTornLine(folder_, key); !s) return s;
        st = ReadHistoryState(folder_, key);
        if (!st) return st.error();
    }
    if (st->agreement == Agreement::Pending) return Complete(folder_, *st);
    if (st->replayed.file) {
        if (Status s = store::AddEntry(folder_, store::SetupList::Keys, key); !s) return s;
    }
    const auto kept = KeepableBytes(folder_, key);
    if (st->agreement == Agreement::Agree || !kept) return WriteReplayed(folder_, key, st->replayed.file);

    // The file it replaces goes into the history first, so that File > Undo can put it back.
    Prepared p;
    p.state = std::move(*st);
    const store::FileStamp stamp = store::StampOf(HistoryPath(folder_, key));
    if (!stamp.exists) return Error{"The history of " + std::string(key) + " cannot be read."};
    p.size = static_cast<std::size_t>(stamp.size);
    if (p.state.history.version < kImportVersion) {
        p.olderVersion = p.state.history.version;
        p.upgradeTo = kImportVersion;
    }
    const std::string asked = when.empty() ? NowLocal() : when;
    const Event e{EventKind::Rebuild, DatedInFolder(folder_, asked, p.state.history.latestWhen), {}, 0, {}, {}, {}, *kept};
    p.datedAhead = e.when != asked;
    History& h = p.state.history;
    h.events.push_back(e);
    auto replayed = Replay(h);
    if (!replayed) return Error{"The history of " + std::string(key) + " cannot take a rebuild: " + replayed.error().message};
    p.state.replayed = std::move(*replayed);
    if (auto appended = AppendAndNote(folder_, p, e); !appended) return appended.error();
    if (Status s = WriteReplayed(folder_, key, p.state.replayed.file); !s) {
        TakeBack(p);
        return s;
    }
    return Status::Ok();
}

std::uintmax_t OlderHistoryBytes(const store::DataFolder& folder, std::string_view key) {
    // The header is in the first piece; the reading stops there.
    std::string first;
    const auto path = HistoryPath(folder, key);
    (void)store::ReadPiecesIfPresent(path, kMaxHistoryBytes, [&first](std::string_view piece) -> Status {
        first.assign(piece.substr(0, piece.find('\n')));
        return Error{"read no further"};
    });
    const auto f = SplitTabs(first);
    int version = 0;
    const bool older = f.size() == 3 && f[0] == kHeaderTitle &&
                       std::from_chars(f[1].data(), f[1].data() + f[1].size(), version).ec == std::errc() && version < kUndoVersion;
    return older ? static_cast<std::uintmax_t>(store::StampOf(path).size) : 0;
}

std::uintmax_t OlderHistoryBytes(const store::DataFolder& folder) {
    std::uintmax_t bytes = 0;
    ForEachHistory(folder, [&](const std::string& key, const store::FileStamp& history, const store::FileStamp&) {
        if (history.exists) bytes += OlderHistoryBytes(folder, key);
    });
    return bytes;
}

bool Keeper::RebuildCanBeUndone(std::string_view key) const { return KeepableBytes(folder_, key).has_value(); }

Result<RenameDone> Keeper::RenamePlayer(const RenamePlan& plan, const std::string& when) {
    const Telling telling{*this};
    memory_.reset();
    // Worked out again now: the folder may have changed since the plan was shown.
    auto now = PlanRename(folder_, plan.role, plan.from, plan.to);
    if (!now) return Error{"The player was not renamed: " + now.error().message};
    if (now->sets != plan.sets || now->joins != plan.joins)
        return Error{"The player was not renamed: the Player Sets have changed since; try again."};
    return WriteDatedRename(folder_,
                            RenameWrite{EventKind::Rename, DatedAfterAll(folder_, plan.sets, when), plan.role, plan.from,
                                        plan.to, plan.sets, plan.joins},
                            when);
}

}  // namespace tt::history
