#pragma once
// The main window's history items in the File menu: "Undo Last Round..."
// (Ctrl+Z), "History..." (the Rounds of a Player Set, to correct or delete one
// and to rebuild a damaged file), "Export..." and "Import...".

#include <QDialog>
#include <functional>
#include <optional>

#include "history/Keeper.h"
#include "recording/Recording.h"
#include "store/DataFolder.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace tt::ui {

// Inserts the items before `before`. `changed` runs after anything was written,
// so the window can show the data as it now is; `correct` opens a Round of the
// History screen on the entry screen, once the History screen has closed.
// `blocked` says why this copy of the program may not write (another copy
// uses the same Data folder, or it cannot be written); empty when it may.
using CorrectOnEntryScreen = std::function<void(const recording::RoundEntry& round, int number)>;
using WriteBlocked = std::function<std::string()>;
void AddHistoryItems(QWidget* window, QMenu* file, QAction* before, history::Keeper& keeper,
                     std::function<void()> changed, CorrectOnEntryScreen correct, WriteBlocked blocked);

// The Rounds of one Player Set with their date, result line, Tourney and
// early closes. Keyboard first: the arrows choose a Round, Enter corrects it,
// Delete deletes it (after asking).
class HistoryScreen : public QDialog {
    Q_OBJECT
public:
    HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed);

    void ShowPlayerSet(const QString& key);
    void CorrectSelected();
    void DeleteSelected();
    void Rebuild();

    // Asking the person; tests answer instead.
    std::function<bool(const QString& question)> confirm;
    // Corrects a Round in place when it is not handed to the entry screen.
    std::function<std::optional<recording::RoundEntry>(const recording::RoundEntry& round, int number)> edit;
    std::function<void(const QString& message)> tell;
    // Why nothing may be written from this copy of the program; empty when it may.
    WriteBlocked blocked;
    // When set, "Correct..." closes the screen and leaves the Round here for the
    // entry screen instead of opening `edit`.
    bool correctOnEntryScreen = false;
    std::optional<std::pair<recording::RoundEntry, int>> toCorrect;

    QComboBox* sets = nullptr;
    QTableWidget* table = nullptr;
    QLabel* status = nullptr;
    QPushButton* correct = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* rebuild = nullptr;

private:
    void Fill();

    history::Keeper& keeper_;
    const store::DataFolder& data_;
    std::function<void()> changed_;
    std::vector<recording::RoundEntry> rounds_;
};

}  // namespace tt::ui
