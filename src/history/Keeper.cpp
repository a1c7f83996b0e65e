#include "history/Keeper.h"
#include "history/MergeWrite.h"

#include <array>
#include <deque>
#include <map>
#include <ctime>
#include <utility>

#include "history/HistoryReader.h"
#include "history/Import.h"
#include "store/SetupLists.h"
#include "store/DurableFile.h"
#include "store/TextFiles.h"

namespace tt::history {

namespace fs = std::filesystem;

// The state of the Player Set this keeper changed last, as it left it. It is
// only used while both files are still exactly as they were written.
// What a change did to the replay, so that File > Undo and File > Redo can
// take it back or make it again without folding the Player Set's Rounds anew:
// the file before and after it and the one row it touched. A change whose
// effect reaches further (a deletion, an undo of the old kind) keeps no step,
// and its revert and redo replay the history.
struct Keeper::Step {
    bool usable = false;
    EventKind kind = EventKind::Round;
    int round = 0;                                 // Correct: the Round's number
    std::optional<store::PlayerSetFile> before, after;
    RoundRow row;                                  // Round: its row, when not standing; Correct: the other entry
    std::string closedBefore, closedAfter;         // Close: the mark of the row before it
};

// The steps of the changes this keeper saw, the latest last, lined up with
// the history's changes to revert and to redo.
struct Keeper::Steps {
    std::deque<Step> toRevert;
    std::vector<Step> toRedo;
};

struct Keeper::Remembered {
    fs::path history, file;
    store::FileStamp historyStamp, fileStamp;
    HistoryState state;
    Steps steps;
};

// A key's history, ready for one more event.
struct Keeper::Prepared {
    HistoryState state;
    bool fresh = false;       // no history file yet
    bool recalled = false;    // the history and the file are as this keeper left them
    std::size_t size = 0;     // the history's bytes before the new event
    // A history of an older version, rewritten whole with the header of
    // version `upgradeTo` and the new event (its bytes before, to put back if
    // need be).
    std::optional<std::string> olderBytes;
    int upgradeTo = kUndoVersion;
    Steps steps;
};

namespace {

// Whether a name in Data/History is a Player Set's history (not a temporary
// or the record of an import).
bool IsHistoryName(const store::DataFolder& folder, const std::string& name) {
    return name != HistoryTemp(folder).filename() && name != ImportJournalPath(folder).filename() &&
           name != RenameJournalPath(folder).filename() && name != MergeRecordPath(folder).filename() &&
           name != kExportsFileName && store::IsPlainFileName(name);
}

// The Player Set's key now: the name of its files, which its renames may have
// moved away from the key its history began with.
const std::string& KeyOf(const HistoryState& st) {
    return st.replayed.undo.key.empty() ? st.history.key : st.replayed.undo.key;
}

// The player-set file as the replay has it.
Status WriteReplayed(const store::DataFolder& folder, std::string_view key, const std::optional<store::PlayerSetFile>& file) {
    if (!file) return store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), nullptr);
    return store::ReplacePlayerSet(folder, key, *file);
}

// The player-set file's bytes as they are, when they can be kept in a rebuild
// line: nothing inside when there is no file, nothing at all when they cannot.
std::optional<std::optional<std::string>> KeepableBytes(const store::DataFolder& folder, std::string_view key) {
    auto bytes = store::ReadBytesIfPresent(folder.PlayerSetPath(key), kMaxRebuildKept);
    if (!bytes) return std::nullopt;
    return std::optional<std::optional<std::string>>(std::in_place, std::move(*bytes));
}

// Puts back the file a rebuild replaced (removing it when there was none).
Status WriteUnrebuilt(const store::DataFolder& folder, std::string_view key, const std::optional<std::string>& bytes) {
    if (!bytes) return store::KeepWarning(store::RemoveFile(folder.PlayerSetPath(key)), nullptr);
    return store::KeepWarning(store::ReplaceFile(folder.PlayerSetPath(key), folder.PlayerSetTemp(), *bytes), nullptr);
}

// Makes the history's last event happen in the file (and lists).
Status Complete(const store::DataFolder& folder, const HistoryState& st) {
    const Event& last = st.history.events.back();
    if (last.kind == EventKind::Round) {
        auto r = recording::RecordRound(folder, last.entry);
        if (!r) return r.error();
        return Status::Ok();
    }
    if (st.replayed.undo.rebuildTaken) return WriteUnrebuilt(folder, KeyOf(st), *st.replayed.undo.rebuildTaken);
    return WriteReplayed(folder, KeyOf(st), st.replayed.file);
}

// Writes the event into the history: the moment the operation happens. A
// folder that could not be flushed after it is the change's warning.
store::Change Append(const store::DataFolder& folder, const Keeper::Prepared& p, const Event& e) {
    if (p.fresh) {
        if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return Error{s.message()};
        History h = p.state.history;
        h.events.push_back(e);
        return store::ReplaceFile(HistoryPath(folder, KeyOf(p.state)), HistoryTemp(folder), EncodeHistory(h));
    }
    if (p.olderBytes)
        return store::ReplaceFile(HistoryPath(folder, KeyOf(p.state)), HistoryTemp(folder),
                                  UpgradedWith(*p.olderBytes, p.state.history.key, p.upgradeTo, e));
    return store::AppendToFile(HistoryPath(folder, KeyOf(p.state)), EventLine(e));
}

Error Not(std::string_view what, const std::string& why) {
    return Error{std::string(what) + why + (!why.empty() && why.back() == '.' ? "" : ".")};
}

}  // namespace

fs::path HistoryFolder(const store::DataFolder& folder) { return folder.Data() / "History"; }
fs::path HistoryPath(const store::DataFolder& folder, std::string_view key) { return HistoryFolder(folder) / std::string(key); }
fs::path HistoryTemp(const store::DataFolder& folder) { return HistoryFolder(folder) / "Temp"; }

std::string NowLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::array<char, 32> buf{};
    const std::size_t n = std::strftime(buf.data(), buf.size(), "%Y-%m-%d %H:%M:%S", &tm);
    return std::string(buf.data(), n);
}

Result<HistoryState> ReadHistoryState(const store::DataFolder& folder, std::string_view key) {
    HistoryState st;
    // Read piece by piece, keeping what stands: memory follows the Rounds, not the events.
    auto read = ReadHistoryFile(HistoryPath(folder, key));
    if (!read) {
        // A line at fault is damage; anything else (a FIFO, a file past the limit) is said as it is.
        const std::string& why = read.error().message;
        if (why.rfind("line ", 0) == 0) return Error{"The history of " + std::string(key) + " is damaged: " + why};
        return read.error();
    }
    auto file = store::LoadPlayerSet(folder, key);
    if (!*read) {
        st.agreement = Agreement::NoHistory;
        if (file) st.replayed.file = *file;
        return st;
    }
    auto& parsed = *read;
    st.history = std::move(parsed->history);
    st.tornLine = std::move(parsed->tornLine);
    auto replayed = Replay(st.history);
    if (!replayed) return Error{"The history of " + std::string(key) + " is damaged: " + replayed.error().message};
    st.replayed = std::move(*replayed);
    // A history is named by the key its renames leave it with.
    if (st.replayed.undo.key != key)
        return Error{"The history of " + std::string(key) + " names another Player Set, " + st.replayed.undo.key};

    const std::string rebuild = " It can be rebuilt from its history (File > History...).";
    if (const auto& taken = st.replayed.undo.rebuildTaken) {
        // A rebuild was undone: the file is to be as it was before it.
        if (KeepableBytes(folder, key) == taken) {
            st.agreement = Agreement::Disagree;
            st.unrebuilt = true;
            st.problem = "The file of " + std::string(key) +
                         " is as it was before its rebuild was undone; File > Redo rebuilds it again.";
            return st;
        }
        if (file && *file == st.replayed.file) {
            st.agreement = Agreement::Pending;  // the undo was cut short before the file was put back
            return st;
        }
    }
    if (!st.history.events.empty() && st.history.events.back().kind == EventKind::Rebuild &&
        KeepableBytes(folder, key) == std::optional<std::optional<std::string>>(std::in_place, st.history.events.back().fileBefore)) {
        st.agreement = Agreement::Pending;  // the rebuild was cut short before the file was written
        return st;
    }
    if (!file) {
        st.agreement = Agreement::Disagree;
        st.problem = file.error().message + "." + rebuild;  // "The file of <key> is damaged (why)."
        return st;
    }
    if (*file == st.replayed.file) {
        st.agreement = Agreement::Agree;
        return st;
    }
    if (!st.history.events.empty()) {
        auto before = Replay(st.history, st.history.events.size() - 1);
        if (before && *file == before->file) {
            st.agreement = Agreement::Pending;
            return st;
        }
    }
    st.agreement = Agreement::Disagree;
    st.problem = (*file ? "The file of " + std::string(key) + " disagrees with its history."
                        : "The file of " + std::string(key) + " is missing.") +
                 rebuild;
    return st;
}

namespace {

// Cuts a torn last line off the history, so the next event starts a line.
Status CutTornLine(const store::DataFolder& folder, std::string_view key) {
    auto parsed = ReadHistoryFile(HistoryPath(folder, key));
    if (!parsed) return parsed.error();
    if (!*parsed) return Error{"The history of " + std::string(key) + " cannot be read."};
    return store::KeepWarning(store::TruncateFile(HistoryPath(folder, key), (*parsed)->wholeBytes), nullptr);
}

}  // namespace

Keeper::Keeper(const store::DataFolder& folder) : folder_(folder) {}
Keeper::~Keeper() = default;

// The remembered state when both files are as they were left, with the
// history's size then (which is its size now). Recalled once: the change
// that uses it remembers its own outcome.
std::optional<std::pair<HistoryState, std::size_t>> Keeper::Recall(std::string_view key, Steps& steps) {
    if (!memory_) return std::nullopt;
    const auto history = HistoryPath(folder_, key);
    const auto file = folder_.PlayerSetPath(key);
    const auto& m = *memory_;
    const bool same = m.history == history && m.file == file && m.historyStamp == store::StampOf(history) &&
                      m.fileStamp == store::StampOf(file);
    std::optional<std::pair<HistoryState, std::size_t>> st;
    if (same) {
        st.emplace(std::move(memory_->state), static_cast<std::size_t>(m.historyStamp.size));
        steps = std::move(memory_->steps);
    }
    memory_.reset();
    return st;
}

void Keeper::Remember(HistoryState&& st, Steps&& steps) {
    const auto history = HistoryPath(folder_, KeyOf(st));
    const auto file = folder_.PlayerSetPath(KeyOf(st));
    st.agreement = Agreement::Agree;
    st.tornLine.reset();
    memory_ = std::make_unique<Remembered>(
        Remembered{history, file, store::StampOf(history), store::StampOf(file), std::move(st), std::move(steps)});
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
    return p;
}

namespace {

// Where the replay marks an early close made after its last Round.
std::string& CloseMark(Replayed& r) { return r.rounds.empty() ? r.closedAfterBaseline : r.rounds.back().closedAfter; }

}  // namespace

// A change made: its step is the one a revert takes, and nothing is left to redo.
void Keeper::Made(Steps& steps, Step&& step) {
    steps.toRevert.push_back(std::move(step));
    if (steps.toRevert.size() > kUndoLimit) steps.toRevert.pop_front();
    steps.toRedo.clear();
}

// After a Round or an early close that went through: the state now, kept for
// the next change. The new change is the one an undo takes back, and nothing
// is left to redo.
void Keeper::Done(Prepared& p, Event e) {
    Replayed& r = p.state.replayed;
    Step step{true, e.kind, 0, r.file, {}, {}, {}, {}};
    if (e.kind == EventKind::Close) step.closedBefore = CloseMark(r);
    p.state.history.events.push_back(std::move(e));
    const Event& last = p.state.history.events.back();
    FoldItem(r, {last.kind == EventKind::Close, &last.when, &last.entry});
    step.after = r.file;
    if (last.kind == EventKind::Close) step.closedAfter = CloseMark(r);
    UndoState& undo = r.undo;
    undo.toRevert = ChangeNote{last.kind, 0, last.when, {}, {}};
    if (last.kind == EventKind::Round) undo.toRevert->entry = last.entry;
    undo.toRedo.reset();
    undo.lastChangeWhen = last.when;
    Made(p.steps, std::move(step));
    Remember(std::move(p.state), std::move(p.steps));
}

// A revert or redo whose change left a step: the replay is moved back or
// forward by it, with no fold of the Rounds. False when there is no such step.
bool Keeper::Shortcut(Prepared& p, const Event& e) {
    const bool redo = e.kind == EventKind::Redo;
    Step* step = redo ? (p.steps.toRedo.empty() ? nullptr : &p.steps.toRedo.back())
                      : (p.steps.toRevert.empty() ? nullptr : &p.steps.toRevert.back());
    if (!step || !step->usable) return false;
    Replayed& r = p.state.replayed;
    switch (step->kind) {
        case EventKind::Round:
            if (redo) {
                r.rounds.push_back(std::move(step->row));
            } else {
                step->row = std::move(r.rounds.back());
                r.rounds.pop_back();
            }
            break;
        case EventKind::Close: CloseMark(r) = redo ? step->closedAfter : step->closedBefore; break;
        case EventKind::Correct: std::swap(r.rounds[static_cast<std::size_t>(step->round - 1)].entry, step->row.entry); break;
        default: return false;
    }
    r.file = redo ? step->after : step->before;
    return true;
}

// After a change, revert or redo written through AppendAndWrite: the steps
// follow the history's stacks.
void Keeper::Moved(Steps& steps, const Event& e, const std::optional<store::PlayerSetFile>& before,
                   const Replayed& now, std::optional<recording::RoundEntry> oldEntry) {
    // The steps are the tops of the history's stacks: a change this keeper
    // did not see moves as a step that cannot be used, so that they stay in line.
    if (e.kind == EventKind::Revert || e.kind == EventKind::Redo) {
        const bool revert = e.kind == EventKind::Revert;
        Step step;
        if (revert && !steps.toRevert.empty()) {
            step = std::move(steps.toRevert.back());
            steps.toRevert.pop_back();
        } else if (!revert && !steps.toRedo.empty()) {
            step = std::move(steps.toRedo.back());
            steps.toRedo.pop_back();
        }
        if (revert) {
            steps.toRedo.push_back(std::move(step));
        } else {
            steps.toRevert.push_back(std::move(step));
        }
        return;
    }
    Step step{e.kind == EventKind::Correct && oldEntry, e.kind, e.round, before, now.file, {}, {}, {}};
    if (oldEntry) step.row.entry = std::move(*oldEntry);
    Made(steps, std::move(step));
}

// Takes the event out again after the file could not be written.
void Keeper::TakeBack(const Prepared& p) {
    memory_.reset();
    const auto path = HistoryPath(folder_, KeyOf(p.state));
    if (p.fresh)
        (void)store::RemoveFile(path);
    else if (p.olderBytes)
        (void)store::ReplaceFile(path, HistoryTemp(folder_), *p.olderBytes);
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
    if (p.olderBytes) h.version = p.upgradeTo;
    if (IsUndoRedo(e.kind)) {
        // What stands after the revert or redo, checked, and what can be undone and redone then.
        UndoState undo;
        auto items = ItemsOf(h, std::nullopt, &undo);
        if (!items) {
            h.events.pop_back();
            return items.error();
        }
        if (Shortcut(p, e)) {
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
    if (auto appended = Append(folder_, p, e); !appended) return appended.error();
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
    Moved(p.steps, e, before, p.state.replayed, std::move(oldEntry));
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
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(HistoryFolder(folder_), ec)) {
        const std::string key = entry.path().filename().string();
        if (!IsHistoryName(folder_, key)) continue;
        const store::FileStamp history = store::StampOf(entry.path());
        const store::FileStamp file = store::StampOf(folder_.PlayerSetPath(key));
        if (!history.exists) continue;
        // A change writes its history line before the file, so a file older
        // than its history may lack the change. The two can carry the same
        // time when both were written within one tick of the clock: such a
        // Player Set is looked at too.
        if (file.exists && history.mtime < file.mtime) continue;
        (void)Reconcile(key);
    }
}

Result<recording::RecordedRound> Keeper::RecordRound(const recording::RoundEntry& entry, const std::string& when) {
    const std::string notRecorded = "The Round was not recorded: ";
    const std::string key = PlayerSetKey(entry.player1, entry.player2, entry.difficulty);
    auto p = Prepare(key, when);
    if (!p) return Not(notRecorded, p.error().message);
    Event e{EventKind::Round, when, entry, 0, {}};
    auto appended = Append(folder_, *p, e);
    if (!appended) return Not(notRecorded, appended.error().message);
    // A file still as this keeper wrote it is the one the history replays to.
    auto recorded = recording::RecordRoundReport(folder_, entry, p->recalled ? &p->state.replayed.file : nullptr);
    if (!recorded) {
        TakeBack(*p);
        return recorded;
    }
    Done(*p, std::move(e));
    if (recorded->warning.empty() && !appended->warning.empty())
        recorded->warning = recording::UnconfirmedWarning(appended->warning);
    return recorded;
}

Status Keeper::CloseTourneyEarly(const recording::EarlyCloseFigures& fig, const std::string& when) {
    const std::string notClosed = "The Tourney was not closed: ";
    auto p = Prepare(fig.key, when);
    if (!p) return Not(notClosed, p.error().message);
    const auto& file = p->state.replayed.file;
    if (!file) return Not(notClosed, "the Player Set's file is missing");
    // The same test the close itself makes, before the history hears of it.
    if (!recording::IsTheTourneyShown(*file, fig)) return Not(notClosed, "it has changed since the page was drawn");
    Event e{EventKind::Close, when, {}, 0, fig};
    e.figures.key.clear();
    if (auto appended = Append(folder_, *p, e); !appended) return Not(notClosed, appended.error().message);
    if (Status s = recording::CloseTourneyEarly(folder_, fig); !s) {
        TakeBack(*p);
        return s;
    }
    Done(*p, std::move(e));
    return Status::Ok();
}

Result<std::string> Keeper::UndoLastRound(std::string_view key, const std::string& when) {
    const std::string notUndone = "The Round was not undone: ";
    auto p = Prepare(key, when);
    if (!p) return Not(notUndone, p.error().message);
    if (p->state.replayed.rounds.empty()) return Not(notUndone, "there is no Round of " + std::string(key) + " in its history");
    const std::string line = recording::ResultLine(p->state.replayed.rounds.back().entry);
    if (Status s = AppendAndWrite(*p, {EventKind::Undo, when, {}, 0, {}}); !s) return Not(notUndone, s.message());
    return line;
}

namespace {

std::string ImportTitle(std::int64_t rounds) {
    return "Import of " + std::to_string(rounds) + (rounds == 1 ? " Round" : " Rounds");
}

// The other Player Sets of the import or rename `offer` names, whose import
// or rename is the change to undo (or redo) too; an import's title counts the
// Rounds of them all.
void GatherOthers(UndoOffer& offer, const std::map<std::string, UndoOfferCache::Entry>& seen, bool redo) {
    const EventKind kind = offer.change.kind;
    if (kind != EventKind::Import && !IsRenaming(kind)) return;
    std::int64_t rounds = offer.change.round;
    for (const auto& [key, e] : seen) {
        const auto& c = redo ? e.undo.toRedo : e.undo.toRevert;
        const bool sameKind = c && (c->kind == kind || (IsRenaming(c->kind) && IsRenaming(kind)));
        if (key == offer.key || !e.readable || !sameKind || c->when != offer.change.when ||
            c->revertedWhen != offer.change.revertedWhen || c->from != offer.change.from || c->to != offer.change.to)
            continue;
        offer.others.push_back(key);
        if (c->kind == EventKind::Join) offer.joins.push_back(key);
        rounds += c->round;
    }
    if (kind == EventKind::Import) offer.title = ImportTitle(rounds);
}

}  // namespace

std::string ChangeTitle(const ChangeNote& c, const Replayed& now, std::string_view key, bool redo) {
    const auto rounds = static_cast<std::int64_t>(now.rounds.size());
    const std::string of = " of " + std::string(key);
    switch (c.kind) {
        case EventKind::Round: return "Round " + std::to_string(redo ? rounds + 1 : rounds) + of;
        case EventKind::Close: {
            const std::int64_t played = now.file ? now.file->tourneysPlayed : 0;
            return "Early Close of Tourney " + std::to_string(redo ? played + 1 : played) + of;
        }
        case EventKind::Correct: return "Correction of Round " + std::to_string(c.round) + of;
        case EventKind::Delete: return "Deletion of Round " + std::to_string(c.round) + of;
        case EventKind::Undo: return "Removal of Round " + std::to_string(redo ? rounds : rounds + 1) + of;
        case EventKind::Import: return ImportTitle(c.round);
        case EventKind::Rename:
        case EventKind::Join: return RenameTitle(c.from, c.to);
        case EventKind::Rebuild: return "Rebuild of the file" + of;
        case EventKind::State:
        case EventKind::Merged:
        case EventKind::Revert:
        case EventKind::Redo: break;
    }
    return {};
}

UndoOffers FindUndoOffers(const store::DataFolder& folder, UndoOfferCache* cache) {
    struct Seen {
        std::string when;
        std::int64_t written = 0;
        bool operator>(const Seen& o) const { return when > o.when || (when == o.when && written > o.written); }
    };
    UndoOfferCache scratch;
    UndoOfferCache& known = cache ? *cache : scratch;
    std::map<std::string, UndoOfferCache::Entry> seen;
    UndoOffers offers;
    Seen undo, redo, change;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(HistoryFolder(folder), ec)) {
        const std::string key = entry.path().filename().string();
        if (!IsHistoryName(folder, key)) continue;
        const store::FileStamp history = store::StampOf(entry.path());
        const store::FileStamp file = store::StampOf(folder.PlayerSetPath(key));
        // A Player Set whose files are as they were last time is not read again.
        auto it = known.entries.find(key);
        if (it == known.entries.end() || it->second.history != history || it->second.file != file) {
            UndoOfferCache::Entry e{history, file, false, {}, {}, {}};
            auto st = ReadHistoryState(folder, key);
            if (st && (st->agreement != Agreement::Disagree || st->unrebuilt)) {
                e.readable = true;
                e.undo = st->replayed.undo;
                if (e.undo.toRevert) e.undoTitle = ChangeTitle(*e.undo.toRevert, st->replayed, key, false);
                if (e.undo.toRedo) e.redoTitle = ChangeTitle(*e.undo.toRedo, st->replayed, key, true);
            }
            it = known.entries.insert_or_assign(key, std::move(e)).first;
        }
        const UndoOfferCache::Entry& e = seen.emplace(key, it->second).first->second;
        if (!e.readable) continue;
        const std::int64_t written = history.mtime;
        const UndoState& u = e.undo;
        if (u.toRevert && (!offers.undo || Seen{u.toRevert->when, written} > undo)) {
            offers.undo = UndoOffer{key, *u.toRevert, e.undoTitle, {}, {}};
            undo = {u.toRevert->when, written};
        }
        if (u.toRedo && (!offers.redo || Seen{u.toRedo->revertedWhen, written} > redo)) {
            offers.redo = UndoOffer{key, *u.toRedo, e.redoTitle, {}, {}};
            redo = {u.toRedo->revertedWhen, written};
        }
        if (Seen{u.lastChangeWhen, written} > change) change = {u.lastChangeWhen, written};
    }
    // The latest merge is one change over all the Player Sets it changed.
    if (auto merge = FindMergeOffer(folder)) {
        const Seen at{merge->when, store::StampOf(MergeRecordPath(folder)).mtime};
        UndoOffer offer{merge->keys.empty() ? std::string() : merge->keys.front(), ChangeNote{}, merge->title, {}, {}};
        offer.change.kind = EventKind::Merged;
        (merge->redo ? offer.change.revertedWhen : offer.change.when) = merge->when;
        if (!merge->keys.empty()) offer.others.assign(merge->keys.begin() + 1, merge->keys.end());
        std::optional<UndoOffer>& slot = merge->redo ? offers.redo : offers.undo;
        Seen& best = merge->redo ? redo : undo;
        if (!slot || !(best > at)) {
            slot = std::move(offer);
            best = at;
        }
    }
    // A change made after the latest revert ends what can be redone.
    if (offers.redo && change > redo) offers.redo.reset();
    if (offers.undo) GatherOthers(*offers.undo, seen, false);
    if (offers.redo) GatherOthers(*offers.redo, seen, true);
    known.entries = std::move(seen);  // Player Sets no longer there are forgotten
    return offers;
}

Result<UndoneChange> Keeper::Revert(std::string_view key, const std::string& when) {
    return UndoOrRedo(key, when, false);
}

Result<UndoneChange> Keeper::Redo(std::string_view key, const std::string& when) {
    return UndoOrRedo(key, when, true);
}

Result<UndoneChange> Keeper::TakeOffer(const UndoOffer& offer, const std::string& when, bool redo) {
    if (offer.change.kind == EventKind::Merged) {
        memory_.reset();
        auto done = redo ? RedoMerge(folder_, when) : UndoMerge(folder_, when);
        if (!done) return done.error();
        return UndoneChange{*done, {}, {}};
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
        auto done = WriteRename(folder_, w);
        if (!done) return done.error();
        return UndoneChange{done->title, {}, done->warning};
    }
    auto done = UndoOrRedo(offer.key, when, redo);
    if (!done) return done;
    for (std::size_t i = 0; i < offer.others.size(); ++i) {
        auto more = UndoOrRedo(offer.others[i], when, redo);
        if (!more)
            return Error{std::string(redo ? "Redone" : "Undone") + " in " + std::to_string(i + 1) + " of " +
                         std::to_string(offer.others.size() + 1) + " Player Sets only. " + more.error().message};
    }
    done->title = offer.title;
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
    UndoneChange done{ChangeTitle(*change, p->state.replayed, key, redo),
                      change->entry ? recording::ResultLine(*change->entry) : std::string(), {}};
    if (p->state.history.version < kUndoVersion) {
        // An older history learns the newer kinds of line as it is given one.
        auto bytes = store::ReadBytes(HistoryPath(folder_, key), kMaxHistoryBytes);
        if (!bytes) return Not(notDone, bytes.error().message);
        if (bytes->size() != p->size || bytes->rfind(HeaderLine(key, p->state.history.version), 0) != 0)
            return Not(notDone, "the history of " + std::string(key) + " has changed");
        p->olderBytes = std::move(*bytes);
    }
    if (Status s = AppendAndWrite(*p, {redo ? EventKind::Redo : EventKind::Revert, when, {}, 0, {}}); !s)
        return Not(notDone, s.message());
    return done;
}

Status Keeper::CorrectRound(std::string_view key, int number, const recording::RoundEntry& entry, const std::string& when) {
    const std::string notCorrected = "The Round was not corrected: ";
    if (PlayerSetKey(entry.player1, entry.player2, entry.difficulty) != key)
        return Not(notCorrected, "a correction keeps the Round's names and difficulty");
    auto p = Prepare(key, when);
    if (!p) return Not(notCorrected, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notCorrected, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(*p, {EventKind::Correct, when, entry, number, {}}); !s)
        return Not(notCorrected, s.message());
    return Status::Ok();
}

Status Keeper::DeleteRound(std::string_view key, int number, const std::string& when) {
    const std::string notDeleted = "The Round was not deleted: ";
    auto p = Prepare(key, when);
    if (!p) return Not(notDeleted, p.error().message);
    if (number < 1 || static_cast<std::size_t>(number) > p->state.replayed.rounds.size())
        return Not(notDeleted, "there is no Round " + std::to_string(number));
    if (Status s = AppendAndWrite(*p, {EventKind::Delete, when, {}, number, {}}); !s)
        return Not(notDeleted, s.message());
    return Status::Ok();
}

Status Keeper::RebuildFromHistory(std::string_view key, const std::string& when) {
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
    if (p.state.history.version < 3) {
        auto bytes = store::ReadBytes(HistoryPath(folder_, key), kMaxHistoryBytes);
        if (!bytes) return bytes.error();
        p.olderBytes = std::move(*bytes);
        p.upgradeTo = 3;
    }
    const Event e{EventKind::Rebuild, when.empty() ? NowLocal() : when, {}, 0, {}, {}, {}, *kept};
    History& h = p.state.history;
    h.events.push_back(e);
    auto replayed = Replay(h);
    if (!replayed) return Error{"The history of " + std::string(key) + " cannot take a rebuild: " + replayed.error().message};
    p.state.replayed = std::move(*replayed);
    if (auto appended = Append(folder_, p, e); !appended) return appended.error();
    if (Status s = WriteReplayed(folder_, key, p.state.replayed.file); !s) {
        TakeBack(p);
        return s;
    }
    return Status::Ok();
}

bool Keeper::RebuildCanBeUndone(std::string_view key) const { return KeepableBytes(folder_, key).has_value(); }

Result<RenameDone> Keeper::RenamePlayer(const RenamePlan& plan, const std::string& when) {
    memory_.reset();
    // Worked out again now: the folder may have changed since the plan was shown.
    auto now = PlanRename(folder_, plan.role, plan.from, plan.to);
    if (!now) return Error{"The player was not renamed: " + now.error().message};
    if (now->sets != plan.sets || now->joins != plan.joins)
        return Error{"The player was not renamed: the Player Sets have changed since; try again."};
    return WriteRename(folder_, RenameWrite{EventKind::Rename, when, plan.role, plan.from, plan.to, plan.sets, plan.joins});
}

Status WriteNewHistory(const store::DataFolder& folder, const History& history) {
    if (!store::IsPlainFileName(history.key)) return Error{"The Player Set's name cannot be a file name."};
    if (Status s = store::CreateFolder(HistoryFolder(folder)); !s) return s;
    const auto path = HistoryPath(folder, history.key);
    if (store::FileExists(path)) return Error{"The Player Set " + history.key + " has a history already."};
    return store::KeepWarning(store::ReplaceFile(path, HistoryTemp(folder), EncodeHistory(history)), nullptr);
}

}  // namespace tt::history
