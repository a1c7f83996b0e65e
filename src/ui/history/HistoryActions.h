#pragma once
// The main window's history items in the File menu: "Undo" (Ctrl+Z) and
// "Redo" (Ctrl+Shift+Z, Ctrl+Y), each naming the change it would take back or
// make again, "History..." (the HistoryScreen), "Export..." and "Import...".
// Each asks what it needs, carries the change out through the history and
// says what came of it. Undo and Redo themselves, and what else the History
// screen shares with these items, are in HistoryCommon.h.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "entry/EntryModel.h"
#include "history/Keeper.h"
#include "history/UndoOffers.h"
#include "store/DataFolder.h"
#include "ui/history/HistoryCommon.h"
#include "ui/kit/Confirm.h"

class QAction;
class QMenu;
class QWidget;

namespace tt::ui {

// Inserts the items before `before`. `changed` runs after anything was written,
// so the window can show the data as it now is; `correct` opens a Round of the
// History screen on the entry screen, once the History screen has closed.
// `blocked` says why this copy of the program may not write (another copy
// uses the same Data folder, or it cannot be written); empty when it may.
// With `offered`, what Undo and Redo offer is read into it, and only from the
// call of what this returns on (before it they say only "Undo" and "Redo"):
// the start fills it on a worker thread, and the window calls that when the
// worker is done. Without, the items are named at once.
using CorrectOnEntryScreen = std::function<void(entry::Correction correction)>;
std::function<void()> AddHistoryItems(QWidget* window, QMenu* file, QAction* before, history::Keeper& keeper,
                                      std::function<void()> changed, CorrectOnEntryScreen correct, WriteBlocked blocked,
                                      std::shared_ptr<history::UndoOfferCache> offered = nullptr);

// The History screen, modal over `window`; with `at`, that Round selected and in view.
struct HistoryHooks {
    std::function<void()> changed;
    CorrectOnEntryScreen correct;
    WriteBlocked blocked;
};
void OpenHistory(QWidget* window, history::Keeper& keeper, const HistoryHooks& hooks,
                 const std::optional<entry::RoundPlace>& at = std::nullopt);

}  // namespace tt::ui
