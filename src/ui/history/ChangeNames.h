#pragma once
// How the File menu and the notices after an undo or a redo name a change:
// "Round 12 of Bob&Ann(Easy)", "Early Close of Tourney 3 of ...", "Correction
// of Round 5 of ...", "Deletion of Round 5 of ...", "Removal of Round 12 of
// ..." (the last Round taken away by the entry form's Undo), "Import of 300
// Rounds", "Merge of 12 Rounds", "Rename of Bob to Rob", "Rebuild of the file
// of ...". Worded here, in the program's language, from what the history
// says of the change.

#include <QString>

#include "history/ChangeDescription.h"

namespace tt::ui {

QString ChangeName(const history::ChangeDescription& change);

// "&Undo Round 12 of Bob&&Ann(Easy)", "&Undo" when there is nothing to undo;
// "Red&o ..." likewise. An ampersand in a name is shown, not an access key.
QString UndoMenuText(const history::ChangeDescription* change, bool redo);

// "Undone: Round 12 of Bob&Ann(Easy)", "Redone: ...".
QString UndoneText(const history::ChangeDescription& change, bool redo);

}  // namespace tt::ui
