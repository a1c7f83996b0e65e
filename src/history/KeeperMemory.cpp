// The keeper's memory of the Player Set it changed last: the state it left
// it in, and the steps that let File > Undo and Redo move the replay without
// folding every Round again.

#include "history/KeeperParts.h"
#include "history/changes/ChangeKinds.h"
#include "store/DurableFile.h"

namespace tt::history {

namespace fs = std::filesystem;
using namespace keeper_parts;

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

// After a Round or an early close that went through: the state now, kept for
// the next change. The new change is the one an undo takes back, and nothing
// is left to redo.
void Keeper::RememberAppended(Prepared& p, Event e) {
    Replayed& r = p.state.replayed;
    ReplayStep step{true, e.kind, 0, r.file, {}, {}, {}, {}};
    if (e.kind == EventKind::Close) step.closedBefore = CloseMark(r);
    if (e.when > p.state.history.latestWhen) p.state.history.latestWhen = e.when;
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
    PushChange(p.steps.toRevert, p.steps.toRedo, std::move(step));
    Remember(std::move(p.state), std::move(p.steps));
}

// A revert or redo whose change left a step: the replay is moved back or
// forward by it, with no fold of the Rounds. False when there is no such step.
bool Keeper::StepWithoutFold(Prepared& p, const Event& e) {
    const bool redo = e.kind == EventKind::Redo;
    ReplayStep* step = redo ? (p.steps.toRedo.empty() ? nullptr : &p.steps.toRedo.back())
                            : (p.steps.toRevert.empty() ? nullptr : &p.steps.toRevert.back());
    if (!step || !step->usable) return false;
    Replayed& r = p.state.replayed;
    if (!WithKind(step->kind, [&]<class Home>() -> bool { return Home::Step(r, *step, redo); })) return false;
    r.file = redo ? step->after : step->before;
    return true;
}

// After a change, revert or redo written through AppendAndWrite: the steps
// follow the history's stacks.
void Keeper::FollowStacks(Steps& steps, const Event& e, const std::optional<store::PlayerSetFile>& before,
                   const Replayed& now, std::optional<recording::RoundEntry> oldEntry) {
    // The steps are the tops of the history's stacks: a change this keeper
    // did not see moves as a step that cannot be used, so that they stay in line.
    if (e.kind == EventKind::Revert || e.kind == EventKind::Redo) {
        const bool revert = e.kind == EventKind::Revert;
        ReplayStep step;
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
    ReplayStep step{e.kind == EventKind::Correct && oldEntry, e.kind, e.round, before, now.file, {}, {}, {}};
    if (oldEntry) step.row.entry = std::move(*oldEntry);
    PushChange(steps.toRevert, steps.toRedo, std::move(step));
}

}  // namespace tt::history
