#pragma once
// The History screen (File > "History..."): the Rounds of one Player Set with
// their date, result line, Tourney and early closes, to correct or delete one
// and to rebuild a damaged file from its history. Keyboard first: the arrows
// choose a Round, Enter corrects it, Delete deletes it (after asking). Which
// Round a row stands for, and whether it may be changed, is the screen's
// entry::HistoryRows.

#include <QDialog>
#include <functional>
#include <optional>

#include "entry/HistoryRows.h"
#include "history/Keeper.h"
#include "store/DataFolder.h"
#include "ui/HistoryActions.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tt::ui {

class HistoryScreen : public QDialog {
    Q_OBJECT
public:
    HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed);

    void ShowPlayerSet(const QString& key);
    // "Correct...": closes the screen and leaves the chosen Round in
    // `toCorrect`, for the entry screen.
    void CorrectSelected();
    void DeleteSelected();
    void Rebuild();

    // Asking the person, with the verb of the button that says yes; tests answer instead.
    std::function<bool(const QString& question, const QString& verb)> confirm;
    std::function<void(const QString& message)> tell;
    // Why nothing may be written from this copy of the program; empty when it may.
    WriteBlocked blocked;
    // The Round "Correct..." chose, once the screen has closed.
    std::optional<entry::Correction> toCorrect;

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
    entry::HistoryRows rows_;
};

}  // namespace tt::ui
