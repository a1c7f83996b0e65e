#pragma once
// The History screen (File > "History..."): the Rounds of one Player Set with
// their date, result line, Tourney and early closes, to correct or delete one
// and to rebuild a damaged file from its history. Keyboard first: the arrows
// choose a Round, Enter corrects it, Delete deletes it (after asking), and the
// filter box (Alt+F, Ctrl+F) narrows the list. "Rename Player..." mends a
// mistyped name of the Player Set on show (RenamePlayerDialog). Which Rounds are shown, which
// one is selected and whether it may be changed is the screen's
// historyview::HistoryRows; the screen keeps the table's highlight on that Round
// and in view, and names it on the buttons.

#include <QDialog>
#include <functional>
#include <optional>

#include "history/Keeper.h"
#include "historyview/HistoryRows.h"
#include "store/DataFolder.h"
#include "ui/history/HistoryCommon.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tt::ui {

class HistoryScreen : public QDialog {
    Q_OBJECT
public:
    HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed);

    void ShowPlayerSet(const QString& key);
    // The Player Set with the Round of that number selected, when the filter shows it.
    void ShowRound(const QString& key, int number);
    // "Correct...": closes the screen and leaves the chosen Round in
    // `toCorrect`, for the entry screen.
    void CorrectSelected();
    void DeleteSelected();
    void Rebuild();
    // "Rename Player...": the dialog for the Player Set on show; once renamed,
    // the screen shows it under its new key with the same Round selected.
    void RenamePlayer();

    // The selected Round's row in the table; -1 for none.
    int SelectedRow() const { return rows_.Selected(); }

    // Asking the person, with the verb of the button that says yes; tests answer instead.
    std::function<bool(const QString& question, const QString& verb)> confirm;
    // Telling the person what went wrong.
    std::function<void(const QString& message)> tell;
    // Why nothing may be written from this copy of the program; empty when it may.
    WriteBlocked blocked;
    // The Round "Correct..." chose, once the screen has closed.
    std::optional<entry::Correction> toCorrect;

    QComboBox* sets = nullptr;
    QLineEdit* filter = nullptr;
    QLabel* shown = nullptr;  // how many Rounds the filter shows
    QTableWidget* table = nullptr;
    QLabel* status = nullptr;
    QPushButton* correct = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* rebuild = nullptr;
    QPushButton* renamePlayer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's last step: what each control does (`close` closes the window).
    void Connect(QPushButton* close);
    // Reads the Player Set into rows_, its last shown Round selected.
    void Load();
    void UndoOrRedoHere(bool redo);
    // The rows into the table, then ShowFiltered.
    void ShowRows();
    // The rows the filter leaves out hidden, and how many are shown.
    void ShowFiltered();
    // The selection highlighted and in view, and the buttons saying what they act on.
    void ShowSelection();
    void Fill();
    // The Player Sets as the list now holds them, `key` on show (the first
    // when it is not among them), the Round of that number selected where it is shown.
    void ShowKeys(const QString& key, int number);
    // The same, with `round` (as it was shown before) selected where it still stands.
    void ShowKeysAt(const QString& key, const std::optional<history::RoundRow>& round);
    std::optional<history::RoundRow> SelectedRound() const;

    history::Keeper& keeper_;
    const store::DataFolder& data_;
    std::function<void()> changed_;
    historyview::HistoryRows rows_;
    bool showing_ = false;  // the screen is moving the table's selection itself
};

}  // namespace tt::ui
