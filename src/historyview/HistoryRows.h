#pragma once
// The History screen's table without the widgets: one row per Round of the
// Player Set's history, in order; which of them the filter shows; and the
// one selected, which is what Correct and Delete act on. A row can be
// corrected or deleted only while the file agrees with its history, and only
// when it is selected and shown: the selection is always a shown row or none.
// Also what the screen says above the rows (StatusLine) and where it goes
// after an undo or redo (AfterUndoOrRedo).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EntryModel.h"
#include "history/Keeper.h"
#include "history/Replay.h"

namespace tt::historyview {

// Whether the History filter `text` shows `round`. The text, trimmed and in
// any case, is read as the first of these it can be:
//   nothing                  every Round;
//   a number, or "Tourney" and a number   the Rounds of that Tourney;
//   digits with '-' or ':'   the Rounds whose date and time hold it ("2026-04", "20:15");
//   the start of a player's name          the Rounds that player won;
//   anything else            the Rounds whose result line holds it ("drawn", "by 5 points").
bool FilterShows(std::string_view text, const history::RoundRow& round);

class HistoryRows {
public:
    HistoryRows() = default;
    // The Rounds a replay of the history gives; `agrees`: the player-set
    // file is what the history replays to (or will be once a cut-short change
    // is completed). Filtered by `filter`; the last Round shown is selected.
    HistoryRows(std::vector<history::RoundRow> rounds, bool agrees, std::string filter = {});

    int Count() const { return static_cast<int>(rounds_.size()); }
    // The Rounds, a row each, shown or not.
    const std::vector<history::RoundRow>& Rounds() const { return rounds_; }
    // Correct and Delete may be offered: the file agrees and there is a Round.
    bool CanChange() const { return agrees_ && !rounds_.empty(); }
    // Rebuild may be offered: the file does not agree with its history.
    bool CanRebuild() const { return !agrees_; }

    // A new filter; the selection stays where its row is still shown, else
    // it moves to the last row shown.
    void SetFilter(std::string filter);
    bool Shown(int row) const;
    int ShownCount() const { return shownCount_; }

    // The selected row, from 0; -1 for none.
    int Selected() const { return selected_; }
    // Selects a shown row, or none with -1; false, and nothing changed, for
    // a row that is not shown.
    bool Select(int row);
    // The last row shown (none when nothing is shown).
    void SelectLast();
    // After the Round of `row` was deleted: the shown row that took its
    // place, else the last shown before it.
    void SelectInPlaceOf(int row);
    // The Round of that number, when it is shown; false, and nothing changed, otherwise.
    bool SelectRound(int number);
    // The Round `round` (a row as it was before the history was read again)
    // where it still stands, though its number may have changed: a join, or
    // its undo, numbers the Rounds anew. It is found by when it was played and
    // its races. False, and nothing changed, when it is not there or not shown.
    bool SelectSameRound(const history::RoundRow& round);

    // The selected Round when it may be changed; nothing otherwise.
    const history::RoundRow* Target() const;
    // The same Round handed to the entry screen for correcting.
    std::optional<entry::Correction> ToCorrect() const;

private:
    std::vector<history::RoundRow> rounds_;
    bool agrees_ = false;
    std::vector<bool> shown_;
    int shownCount_ = 0;
    int selected_ = -1;
};

// What the History screen says of a Player Set's file and history above its
// Rounds: whether there is a history yet, a change cut short, what is wrong
// with a file that disagrees, where the history starts, an early close before
// its first Round, a torn last line. Empty when there is nothing to say.
std::string StatusLine(const history::HistoryState& state);

// What the History screen shows once File > Undo or Redo (Ctrl+Z there too)
// has taken back or made again `change` of the Player Set `changedKey`, while
// it showed `shownKey`.
struct AfterUndo {
    enum class Select {
        Round,      // the Round of `number`, the one the change concerned
        SameRound,  // the Round that was selected, found again (SelectSameRound)
        Last,       // the last Round, as on opening the Player Set
    };
    std::string key;  // the Player Set to show
    Select select = Select::Last;
    int number = 0;  // Select::Round
};
AfterUndo AfterUndoOrRedo(const history::ChangeNote& change, const std::string& changedKey, const std::string& shownKey,
                          bool redo);

}  // namespace tt::historyview
