/*
 * Shows one Player Set's Rounds in a table and acts on the selected one. The constructor builds
 * the controls, Connect wires them, and Fill reads the set (Load), puts it in the table (ShowRows,
 * which ends in ShowFiltered) and highlights the selection (ShowSelection). Which rows are shown
 * and which one is selected live in rows_; the table only mirrors them, and showing_, raised
 * through Moving, tells the selection handler to ignore changes the screen makes itself. Delete,
 * rename and rebuild first ask Refused whether this copy may write, then write through keeper_,
 * run changed_ and reload. UndoOrRedo is handed the same blocked.
 */
#include "ui/history/HistoryScreen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

#include "ui/kit/Notice.h"
#include <QTableWidget>
#include <QVBoxLayout>

#include "domain/Game.h"
#include "history/Keeper.h"
#include "ui/history/RenamePlayer.h"
#include "ui/kit/Confirm.h"
#include "ui/kit/Plural.h"
#include "ui/kit/ScreenFit.h"
#include "ui/kit/Text.h"

namespace tt::ui {

namespace {

// While it lives, the table's selection moves at the screen's hand, not the person's.
class Moving {
public:
    // Saves the flag's value and raises the flag. The destructor puts the saved value back rather
    // than false, so a Moving inside another (ShowRows calling ShowFiltered) leaves the flag
    // raised until the outer one ends.
    explicit Moving(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Moving() { flag_ = was_; }
    Moving(const Moving&) = delete;
    Moving& operator=(const Moving&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

// The Player Set list is filled before Connect, so its first key becomes current without running
// Fill; the constructor calls Fill once itself at the end.
HistoryScreen::HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed)
    : QDialog(parent), keeper_(keeper), data_(keeper.Folder()), changed_(std::move(changed)) {
    setWindowTitle(QStringLiteral("History"));
    // The defaults for confirm and tell; both are public so that tests can answer and listen in
    // place of the boxes.
    confirm = [this](const QString& q, const QString& verb) { return Confirm(this, q, verb, Risk::Destroys); };
    tell = [this](const QString& m) { TellError(this, m); };

    sets = new QComboBox(this);
    sets->addItems(PlayerSetKeys(data_));
    auto* setLabel = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel->setBuddy(sets);
    filter = new QLineEdit(this);
    filter->setPlaceholderText(QStringLiteral("Tourney, winner, date or result"));
    filter->setClearButtonEnabled(true);
    filter->setAccessibleName(QStringLiteral("Filter"));
    filter->setAccessibleDescription(QStringLiteral("Shows only the Rounds of a Tourney number, a winner, a date or a result"));
    // The screen watches the filter's keys itself: eventFilter sends Enter and Down on to the
    // table.
    filter->installEventFilter(this);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    filterLabel->setBuddy(filter);
    shown = new QLabel(this);
    // Five columns, in the order ShowRows fills each row's cells; column 2, the result line, takes
    // whatever width is left.
    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Round"), QStringLiteral("Date and time"), QStringLiteral("Result"),
                                      QStringLiteral("Tourney"), QStringLiteral("Early close")});
    table->setAccessibleName(QStringLiteral("Rounds"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    status = new QLabel(this);
    status->setWordWrap(true);
    correct = new QPushButton(this);
    remove = new QPushButton(this);
    rebuild = new QPushButton(QStringLiteral("&Rebuild the file"), this);
    renamePlayer = new QPushButton(QStringLiteral("Re&name Player..."), this);
    renamePlayer->setObjectName(QStringLiteral("RenamePlayerButton"));
    auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
    // As the default button, Correct is what Enter in the table presses.
    correct->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(setLabel);
    top->addWidget(sets, 1);
    top->addSpacing(12);
    top->addWidget(filterLabel);
    top->addWidget(filter, 1);
    top->addWidget(shown);
    // The buttons go on in a second line where the screen is too narrow for one.
    auto* actions = new QWidget(this);
    auto* actionRow = new WrappingRow(actions);
    for (QPushButton* b : {correct, remove, renamePlayer, rebuild}) actionRow->addWidget(b);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(actions, 1);
    buttons->addWidget(close, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(status);
    layout->addWidget(NoticeLine(this));
    layout->addLayout(buttons);
    FitToScreen(*this, {820, 480});

    // Connect comes before Fill, so the handlers are in place when the first rows go in; showing_
    // keeps those selection changes out of rows_.
    Connect(close);
    Fill();
    table->setFocus();
}

// What the list, the filter, the table, the buttons and the keys do.
void HistoryScreen::Connect(QPushButton* close) {
    // Another Player Set rereads everything, its selection included.
    connect(sets, &QComboBox::currentTextChanged, this, [this] { Fill(); });
    // The filter acts on the rows already read, with nothing read again from disk; ShowSelection
    // then shows whatever rows_ now holds as selected.
    connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        rows_.SetFilter(text.toStdString());
        ShowFiltered();
        ShowSelection();
    });
    // Only a change the person makes goes into rows_. With SingleSelection at most one row is
    // picked, and none gives -1.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_) return;
        const QModelIndexList picked = table->selectionModel()->selectedRows();
        rows_.Select(picked.isEmpty() ? -1 : picked.constFirst().row());
        ShowSelection();
    });
    connect(correct, &QPushButton::clicked, this, [this] { CorrectSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(rebuild, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(renamePlayer, &QPushButton::clicked, this, [this] { RenamePlayer(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter reaches "Correct..." as the default button; a double click does the same.
    connect(table, &QTableWidget::itemDoubleClicked, this, [this] { CorrectSelected(); });
    // Bound to the table and its children only, so Delete in the filter box still deletes text
    // there.
    auto* del = new QShortcut(QKeySequence::Delete, table);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] { DeleteSelected(); });
    // Undo and Redo as in the main window, so that a deletion here is taken back here.
    const auto undoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                           QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y both redo.
    for (const QKeySequence& keys : undoKeys) {
        const bool redo = keys != QKeySequence(Qt::CTRL | Qt::Key_Z);
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, redo] { UndoOrRedoHere(redo); });
    }
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        filter->setFocus(Qt::ShortcutFocusReason);
        filter->selectAll();
    });
}

// setCurrentText runs Fill only when the text changes, through currentTextChanged. The call after
// it rereads the set even when it was already on show.
void HistoryScreen::ShowPlayerSet(const QString& key) {
    sets->setCurrentText(key);
    Fill();
}

// SelectRound's result is not checked: when that Round is not among the shown rows, ShowSelection
// shows whatever rows_ keeps selected.
void HistoryScreen::ShowRound(const QString& key, int number) {
    ShowPlayerSet(key);
    rows_.SelectRound(number);
    ShowSelection();
}

void HistoryScreen::Fill() {
    Load();
    ShowRows();
    ShowSelection();
}

// rows_ is emptied and Rebuild turned off first, so an early return (no key, or a history that
// cannot be read) leaves an empty table with nothing to act on. The filter's text goes into
// HistoryRows, so a reload keeps showing only what the filter shows.
void HistoryScreen::Load() {
    rows_ = {};
    rebuild->setEnabled(false);
    const std::string key = sets->currentText().toStdString();
    renamePlayer->setEnabled(!key.empty());
    if (key.empty()) {
        status->setText(QStringLiteral("No Player Set has been recorded yet."));
        return;
    }
    auto st = history::ReadHistoryState(data_, key);
    if (!st) {
        status->setText(Q(st.error().message));
        return;
    }
    status->setText(Q(historyview::StatusLine(*st)));
    rows_ = historyview::HistoryRows(std::move(st->replayed.rounds), st->agreement != history::Agreement::Disagree,
                                     filter->text().toStdString());
    rebuild->setEnabled(rows_.CanRebuild());
}

// setRowCount(0) drops every item of the last fill. Rows then go in the order of rows_.Rounds(),
// so table row i is rows_ row i, which Selected, Shown and SelectedRound rely on.
void HistoryScreen::ShowRows() {
    const Moving moving(showing_);
    table->setRowCount(0);
    table->setRowCount(rows_.Count());
    int row = 0;
    for (const auto& r : rows_.Rounds()) {
        const QStringList cells{QString::number(r.number), Q(r.when), Q(recording::ResultLine(r.entry)),
                                QString::number(r.tourney),
                                r.closedAfter.empty() ? QString() : QStringLiteral("closed ") + Q(r.closedAfter)};
        for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    table->resizeColumnsToContents();
    // resizeColumnsToContents sets every column to its contents' width, so the result column is
    // set to stretch again.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ShowFiltered();
}

// The count reads, for example, "3 of 40 Rounds" while the filter holds text, and only "40 Rounds"
// when the filter is blank or only spaces.
void HistoryScreen::ShowFiltered() {
    const Moving moving(showing_);
    for (int row = 0; row < rows_.Count(); ++row) table->setRowHidden(row, !rows_.Shown(row));
    shown->setText(filter->text().trimmed().isEmpty()
                       ? Counted(rows_.Count(), kRounds)
                       : QStringLiteral("%L1 of %2").arg(rows_.ShownCount()).arg(Counted(rows_.Count(), kRounds)));
}

// Only the table changes sit under the guard. The buttons follow rows_.Target(): with no target
// both are off and read "Correct..." and "Delete"; with Round 7 they read "Correct Round 7..." and
// "Delete Round 7".
void HistoryScreen::ShowSelection() {
    {
        const Moving moving(showing_);
        const int row = rows_.Selected();
        if (row < 0) {
            table->selectionModel()->clear();
        } else {
            const QModelIndex at = table->model()->index(row, 0);
            table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The scroll bar as the rows now stand (a filter may just have hidden some).
            table->doItemsLayout();
            table->scrollTo(at);
        }
    }
    const history::RoundRow* target = rows_.Target();
    correct->setEnabled(target != nullptr);
    remove->setEnabled(target != nullptr);
    correct->setText(target ? QStringLiteral("&Correct Round %1...").arg(target->number) : QStringLiteral("&Correct..."));
    remove->setText(target ? QStringLiteral("&Delete Round %1").arg(target->number) : QStringLiteral("&Delete"));
}

// Enter or Down in the filter goes on to the Rounds it shows.
bool HistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            table->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HistoryScreen::CorrectSelected() {
    // toCorrect is overwritten even when empty, so an attempt with nothing to correct clears an
    // earlier choice; the screen closes only when there is one.
    toCorrect = rows_.ToCorrect();
    if (toCorrect) accept();
}

// A deletion can be undone (Ctrl+Z, here or in the main window): it is made
// at once, and a notice says how to take it back.
void HistoryScreen::DeleteSelected() {
    // The row, number and result line are taken before the deletion, because Load replaces rows_
    // and `round` points into the old rows. SelectInPlaceOf is given the deleted Round's old row.
    const history::RoundRow* round = rows_.Target();
    if (!round) return;
    if (Refused(blocked, tell)) return;
    const int row = rows_.Selected();
    const int number = round->number;
    const QString line = Q(recording::ResultLine(round->entry));
    if (Status s = keeper_.DeleteRound(sets->currentText().toStdString(), number, history::NowLocal()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    Load();
    rows_.SelectInPlaceOf(row);
    ShowRows();
    ShowSelection();
    // For example "Deleted Round 12 of <key> (Ctrl+Z takes it back)", with the result line beneath
    // it; the second arg fills %2 and %3 together.
    ShowNotice(this, QStringLiteral("Deleted Round %1 of %2 (Ctrl+Z takes it back)\n%3")
                         .arg(number)
                         .arg(sets->currentText(), line));
}

// The shown key and the selected Round are taken before UndoOrRedo changes the histories. The
// filter is cleared so that the Round the change touched can be shown. AfterUndoOrRedo then picks
// the Round the change names, the Round that was selected, or number 0, which leaves the set's
// last shown Round as Load selects it.
void HistoryScreen::UndoOrRedoHere(bool redo) {
    const QString shownKey = sets->currentText();
    const auto shownRound = SelectedRound();
    const auto done = UndoOrRedo(this, keeper_, changed_, blocked, redo);
    if (!done) return;
    filter->clear();
    const historyview::AfterUndo after =
        historyview::AfterUndoOrRedo(done->change, done->key, shownKey.toStdString(), redo);
    switch (after.select) {
        case historyview::AfterUndo::Select::Round: ShowKeys(Q(after.key), after.number); break;
        case historyview::AfterUndo::Select::SameRound: ShowKeysAt(Q(after.key), shownRound); break;
        case historyview::AfterUndo::Select::Last: ShowKeys(Q(after.key), 0); break;
    }
}

void HistoryScreen::ShowKeys(const QString& key, int number) {
    {
        // Refilling runs under a QSignalBlocker, so clearing and adding keys does not run Fill for
        // each passing key; Fill runs once after the block. A key no longer listed leaves the
        // first one current.
        const QSignalBlocker quiet(sets);
        sets->clear();
        sets->addItems(PlayerSetKeys(data_));
        if (sets->findText(key) >= 0) sets->setCurrentText(key);
    }
    Fill();
    if (number > 0 && rows_.SelectRound(number)) ShowSelection();
}

// A copy rather than a pointer, so the caller can keep it across reloads that replace rows_.
std::optional<history::RoundRow> HistoryScreen::SelectedRound() const {
    const int row = rows_.Selected();
    if (row < 0) return std::nullopt;
    return rows_.Rounds()[static_cast<std::size_t>(row)];
}

void HistoryScreen::ShowKeysAt(const QString& key, const std::optional<history::RoundRow>& round) {
    ShowKeys(key, 0);
    if (round && rows_.SelectSameRound(*round)) ShowSelection();
}

// The selection is copied before the dialog rewrites the set. Nothing is refreshed unless the
// dialog was accepted and holds both its result and its plan; RenamedKey gives the set's new key,
// so the screen follows it.
void HistoryScreen::RenamePlayer() {
    const QString key = sets->currentText();
    if (key.isEmpty() || Refused(blocked, tell)) return;
    const auto selected = SelectedRound();
    RenamePlayerDialog dialog(this, keeper_, key);
    if (dialog.exec() != QDialog::Accepted || !dialog.done || !dialog.plan) return;
    changed_();
    ShowKeysAt(dialog.RenamedKey(), selected);
    ShowNotice(this, RenamedNotice(*dialog.done, *dialog.plan));
}

void HistoryScreen::Rebuild() {
    const QString key = sets->currentText();
    if (Refused(blocked, tell)) return;
    // A file the rebuild can keep in the history comes back with File > Undo;
    // only one it cannot keep is asked about first.
    const bool undoable = keeper_.RebuildCanBeUndone(key.toStdString());
    if (!undoable &&
        !confirm(QStringLiteral("Rebuild the file of %1 from its history? The file as it is now cannot be kept.").arg(key),
                 QStringLiteral("&Rebuild File")))
        return;
    if (Status s = keeper_.RebuildFromHistory(key.toStdString()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    Fill();
    // The notice is given only when Undo can take the rebuild back; otherwise the person was asked
    // beforehand.
    if (undoable) ShowNotice(this, QStringLiteral("Rebuilt the file of %1 from its history (Ctrl+Z takes it back).").arg(key));
}

}  // namespace tt::ui
