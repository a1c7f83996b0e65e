#pragma once
// What the History screen and the main window's history items (HistoryActions.h)
// both use: whether this copy of the program may write, the Player Sets the
// list holds, and Undo and Redo, which both offer.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/Keeper.h"
#include "store/DataFolder.h"

class QWidget;

namespace tt::ui {

// Why nothing may be written from this copy of the program (another copy uses
// the same Data folder, or it cannot be written); empty when it may.
using WriteBlocked = std::function<std::string()>;

// Says why nothing may be written, and gives true, when this copy may not write.
bool Refused(const WriteBlocked& blocked, const std::function<void(const QString&)>& say);
// The same, said in a box over `window`.
bool Refused(QWidget* window, const WriteBlocked& blocked);

// The Player Set keys as the list holds them; none when it cannot be read.
QStringList PlayerSetKeys(const store::DataFolder& data);

// File > Undo or File > Redo: the change the histories offer, taken back or
// made again at once (it can be undone or redone in turn), told in a notice in
// `window`; a failure in a box. Gives the change, when one was undone or redone.
// Where the folder's older histories (which their first undo or redo rewrites
// whole) hold more than LongUndoBytes(), the finding and taking of the change
// are done on a thread of their own, under a modal box that cannot be closed,
// while the window's events go on being handled (the keeper is the worker's
// until then). Once the change is found, the box says UpdatingHistoryText of
// its Player Set.
std::optional<history::UndoOffer> UndoOrRedo(QWidget* window, history::Keeper& keeper,
                                             const std::function<void()>& changed, const WriteBlocked& blocked,
                                             bool redo);

// Older histories of more bytes than this are rewritten off the window's thread.
std::uintmax_t LongUndoBytes();
// Tests only: another limit (the program's: 8 MiB).
void SetLongUndoBytesForTesting(std::uintmax_t bytes);

// "Updating the history of <key>..."
QString UpdatingHistoryText(const std::string& key);

}  // namespace tt::ui
