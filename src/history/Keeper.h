#pragma once
// Recording, closing, undoing, correcting and deleting with the history kept
// beside the player-set file, so that the two always agree.
//
// Order of writing. The history is written first: a new event is appended to
// it as one line and flushed to disk (a Player Set's first history is written
// whole through Data/History/Temp and renamed into place). That line is the
// moment the operation happens. The player-set file (and, for a Round, the
// setup lists) is written after it, by the same functions a recording without
// history uses, so its bytes are the ones those functions write.
//
// A crash between the two leaves a history one event ahead of the file. The
// program's start (Keeper::ReconcileAll) and every operation reconcile: when the file equals the replay of the
// history, all is well; when it equals the replay without the last event, that
// event's writing was cut short and is completed (a Round through the usual
// recording, so the lists get their part too); anything else means the file
// was damaged or changed outside the program, and the operation stops with
// nothing written and offers to rebuild the file from the history. A last line
// cut short is reported and cut off before anything is appended.
//
// When writing the file fails after the event went into the history, the
// event is taken out of the history again, so a failed operation leaves both
// as they were.
//
// A Player Set whose file existed before its history began gets a history at
// its next change, starting from a snapshot of that file (its baseline);
// corrections reach back to that point and no further.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "history/Rename.h"
#include "history/UndoOffers.h"
#include "history/Replay.h"
#include "store/DurableFile.h"

namespace tt::history {

// Data/History, Data/History/<key> and the temporary every first history is
// written through.
std::filesystem::path HistoryFolder(const store::DataFolder& folder);
std::filesystem::path HistoryPath(const store::DataFolder& folder, std::string_view key);
std::filesystem::path HistoryTemp(const store::DataFolder& folder);

// The local date and time now, as the history writes it.
std::string NowLocal();

// What a key's file and history say about each other.
enum class Agreement {
    NoHistory,   // the Player Set has no history (yet)
    Agree,       // the file is the replay of the history
    Pending,     // the file is the replay without the last event: it is completed at the next operation
    Disagree,    // the file is damaged, missing or differs: it can be rebuilt from the history
};

struct HistoryState {
    Agreement agreement = Agreement::NoHistory;
    std::string problem;            // for Disagree: what is wrong with the file
    std::optional<std::string> tornLine;  // a last line cut short, ignored
    History history;                // as read (empty when there is none)
    Replayed replayed;              // the replay of the whole history
    // Disagree because a rebuild was undone: the file is as it was before
    // that rebuild, and Redo (or a new rebuild) makes it agree again.
    bool unrebuilt = false;
};

// Reads a key's file and history without writing anything. Fails only when the
// history itself cannot be read or is damaged (which line and why).
Result<HistoryState> ReadHistoryState(const store::DataFolder& folder, std::string_view key);

// How the Player Set's file (`file`, as loaded) stands beside the history
// and replay `st` holds: its agreement and problem are set. Fails when the
// history names another Player Set.
Status JudgeAgreement(const store::DataFolder& folder, std::string_view key, HistoryState& st,
                      Result<std::optional<store::PlayerSetFile>> file);

// The changes to a Data folder, each with its history line. A keeper
// remembers the state it left the Player Set it changed last in, so that the
// next change to it need not read and replay its whole history; that memory is
// used only while both files are exactly as it wrote them (their stamps). The
// program has one keeper for the run; changes made to the folder around it
// (by the import, or by hand) are seen by the stamps.
class Keeper {
public:
    explicit Keeper(const store::DataFolder& folder);
    ~Keeper();
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    const store::DataFolder& Folder() const { return folder_; }

    // `listener` is called once each change asked of this keeper has ended,
    // made or not (a Round, a close, an undo or a redo, a correction, a
    // deletion, a rebuild, a rename), so that what shows the folder's state
    // (the File menu's Undo and Redo) can look again. It runs on the thread
    // that asked for the change.
    void OnWritten(std::function<void()> listener);
    // Tells the listeners of a change made to the folder around the keeper
    // (a merge of another machine's file), as after a change of its own.
    void TellWritten() const;

    // Completes an operation cut short and cuts off a torn last line. Fails,
    // with nothing written, when the file disagrees with its history.
    Status Reconcile(std::string_view key);

    // At start-up: completes every change that was cut short after its
    // history line, so the pages show it. Only Player Sets whose history was
    // written no earlier than their file are looked at closely. Problems are
    // left for the next change and the History screen to report.
    void ReconcileAll();

    // RecordRoundReport with its history line. Gives the result line (and a
    // warning of what went wrong after the Round was recorded), or the error line.
    Result<recording::RecordedRound> RecordRound(const recording::RoundEntry& entry, const std::string& when);

    // CloseTourneyEarly with its history line.
    Status CloseTourneyEarly(const recording::EarlyCloseFigures& figures, const std::string& when);

    // Takes the last Round away (and an early close made after it). Gives the
    // result line of the Round undone.
    Result<std::string> UndoLastRound(std::string_view key, const std::string& when);

    // Takes back the Player Set's latest change that stands (File > Undo), or
    // makes its latest reverted change again (File > Redo), with a revert or
    // redo line. Gives what was undone or redone and the result line of the
    // Round concerned.
    Result<UndoneChange> Revert(std::string_view key, const std::string& when);
    Result<UndoneChange> Redo(std::string_view key, const std::string& when);

    // What FindUndoOffers offered, undone or redone in every Player Set it
    // names. Where a later Player Set fails, the earlier ones stay changed
    // and the error says so; what is left is offered again.
    Result<UndoneChange> TakeOffer(const UndoOffer& offer, const std::string& when, bool redo);

    // Replaces Round `number` (from 1) by `entry`, which must be of the same
    // Player Set, and folds every later Round again.
    Status CorrectRound(std::string_view key, int number, const recording::RoundEntry& entry, const std::string& when);

    // Removes Round `number` (from 1) and folds every later Round again.
    Status DeleteRound(std::string_view key, int number, const std::string& when);

    // Writes the player-set file as the history replays it (removing it when
    // the history holds no Round and no baseline). A file that disagreed is
    // kept in the history's rebuild line, so that File > Undo puts it back
    // (one over kMaxRebuildKept, or one that cannot be read, is not: that
    // rebuild cannot be undone). `when` empty: now.
    Status RebuildFromHistory(std::string_view key, const std::string& when = {});
    // Whether a rebuild of the Player Set's file now could be undone.
    bool RebuildCanBeUndone(std::string_view key) const;

    // Renames a player as PlanRename worked out (history/Rename.h). Fails
    // with nothing changed when anything before the rename's moment fails.
    Result<RenameDone> RenamePlayer(const RenamePlan& plan, const std::string& when);

    struct Remembered;
    struct Prepared;
    struct Steps;

private:
    struct Telling;
    Result<Prepared> Prepare(std::string_view key, const std::string& when, bool redoRebuild = false);
    std::optional<std::pair<HistoryState, std::size_t>> Recall(std::string_view key, Steps& steps);
    void Remember(HistoryState&& st, Steps&& steps);
    // A revert or redo whose change left a step: the replay is moved back or
    // forward by it, with no fold of the Rounds. False when there is no such step.
    static bool StepWithoutFold(Prepared& p, const Event& e);
    // After a change, revert or redo written through AppendAndWrite: the steps
    // follow the history's stacks.
    static void FollowStacks(Steps& steps, const Event& e, const std::optional<store::PlayerSetFile>& before,
                             const Replayed& now, std::optional<recording::RoundEntry> oldEntry);
    // After a Round or an early close that went through: the state now, kept
    // for the next change.
    void RememberAppended(Prepared& p, Event e);
    void TakeBack(const Prepared& p);
    Status AppendAndWrite(Prepared& p, const Event& e);
    Result<UndoneChange> UndoOrRedo(std::string_view key, const std::string& when, bool redo);

    const store::DataFolder& folder_;
    std::unique_ptr<Remembered> memory_;
    std::vector<std::function<void()>> listeners_;
};

// The bytes of the Player Set's history when it is of a version before undo
// and redo, which its first revert or redo rewrites whole; 0 for a newer one.
std::uintmax_t OlderHistoryBytes(const store::DataFolder& folder, std::string_view key);
// The same for every Player Set's history in Data/History together.
std::uintmax_t OlderHistoryBytes(const store::DataFolder& folder);

// Writes a whole history for a Player Set that has none (used by import).
Status WriteNewHistory(const store::DataFolder& folder, const History& history);

}  // namespace tt::history
