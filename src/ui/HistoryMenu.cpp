/*
 * Adds four File menu items (undo the last Round, open the History screen, export to CSV and
 * import from CSV) and builds the History screen dialog for one Player Set. Each menu action goes
 * to a helper in the anonymous namespace. Undo and Import check the WriteBlocked callback first,
 * ask or pick a file, call the history::Keeper or the CSV functions, and run `changed` only after
 * a write succeeds. The History screen reads a Player Set's replayed state in Fill and keeps the
 * shown entries in rounds_, index for index with the table rows. It refills after each correction,
 * delete or rebuild, and hands a Round to the entry screen by closing and leaving it in toCorrect.
 */
#include "ui/HistoryMenu.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "history/Csv.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "ui/MessageBoxes.h"

namespace tt::ui {

namespace {

// Uses QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// When ReadEntries gives nothing usable, the result is an empty list rather than an error. The
// History screen's combo box then has no current text, and Fill reports that no Player Set has
// been recorded.
QStringList Keys(const store::DataFolder& data) {
    QStringList keys;
    if (auto entries = store::ReadEntries(data, store::SetupList::Keys))
        for (const auto& k : *entries) keys << Q(k);
    return keys;
}

// No is the default button, so pressing Enter declines; only an explicit Yes gives true.
bool Ask(QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// An information box titled with the program title; the menu helpers and the screen's default
// `tell` report every outcome through it.
void Tell(QWidget* parent, const QString& message) { QMessageBox::information(parent, ProgramTitle(), message); }

// Says why nothing may be written, and gives true, when this copy may not write.
bool Refused(const WriteBlocked& blocked, const std::function<void(const QString&)>& say) {
    // A missing callback counts as no block, and so does an empty reason. Only a non-empty string
    // stops the write.
    const std::string why = blocked ? blocked() : std::string();
    if (why.empty()) return false;
    say(QStringLiteral("Nothing was changed: ") + Q(why));
    return true;
}

// Window form of Refused: the reason is shown in a message box parented on `window`.
bool Refused(QWidget* window, const WriteBlocked& blocked) {
    return Refused(blocked, [window](const QString& m) { Tell(window, m); });
}

// Finds the Player Set touched last from the last recorded set, shows that set's last Round with
// its time and result line, and calls Keeper::UndoLastRound only after a Yes.
void UndoLast(QWidget* window, history::Keeper& keeper, const std::function<void()>& changed,
              const WriteBlocked& blocked) {
    // Checked before anything is read, so a copy that may not write never reaches the
    // confirmation.
    if (Refused(window, blocked)) return;
    const store::DataFolder& data = keeper.Folder();
    auto last = store::ReadLastSet(data);
    // Two layers: a falsy outer result means the read failed, and an empty inner optional means
    // nothing was recorded. Both cases get the same message.
    if (!last || !last->has_value()) {
        Tell(window, QStringLiteral("No Round has been recorded yet."));
        return;
    }
    const auto& set = **last;
    // The key comes from the last set's two players and its difficulty. The same key drives
    // LastRound and UndoLastRound below, so the Round shown is the Round undone.
    const std::string key = PlayerSetKey(set.player1, set.player2, set.difficulty);
    auto round = history::LastRound(data, key);
    if (!round) {
        Tell(window, QStringLiteral("There is nothing to undo: ") + Q(round.error().message));
        return;
    }
    const QString question = QStringLiteral("Undo the last Round of %1, recorded %2?\n\n%3")
                                 .arg(Q(key), Q(round->when), Q(recording::ResultLine(round->entry)));
    // Declining leaves the Data folder untouched.
    if (!Ask(window, question)) return;
    // On success `*undone` is text describing what was undone. changed() runs before it is shown,
    // so the window is already refreshed behind the message.
    auto undone = keeper.UndoLastRound(key, history::NowLocal());
    if (!undone) {
        Tell(window, Q(undone.error().message));
        return;
    }
    changed();
    Tell(window, QStringLiteral("Undone: ") + Q(*undone));
}

// Export makes no WriteBlocked check; it only reads the Data folder and writes the file the person
// picks.
void Export(QWidget* window, const store::DataFolder& data) {
    const QString all = QStringLiteral("All Player Sets");
    // "All Player Sets" sits at index 0, ahead of every stored key, and index 0 is preselected
    // below.
    QStringList choices{all};
    choices << Keys(data);
    bool ok = false;
    // `false` makes the list non-editable, so only a listed choice can come back.
    const QString which = QInputDialog::getItem(window, ProgramTitle(), QStringLiteral("Export which results?"),
                                                choices, 0, false, &ok);
    // Cancelling the choice or the file dialog ends the export with no message.
    if (!ok) return;
    const QString path = QFileDialog::getSaveFileName(window, QStringLiteral("Export"),
                                                      QStringLiteral("TolvekTourney.csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    // The whole CSV is built before the file is opened. A failed export therefore leaves any
    // existing file at `path` untouched.
    auto csv = which == all ? history::ExportAllCsv(data) : history::ExportCsv(data, {which.toStdString()});
    if (!csv) {
        Tell(window, QStringLiteral("Nothing was exported: ") + Q(csv.error().message));
        return;
    }
    QFile out(path);
    // Truncate replaces an older file. A short write or a failed flush counts as a failure just
    // like a failed open, and errorString gives the reason.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(csv->data(), static_cast<qint64>(csv->size())) != static_cast<qint64>(csv->size()) || !out.flush()) {
        Tell(window, QStringLiteral("Could not write ") + path + QStringLiteral(": ") + out.errorString());
        return;
    }
    Tell(window, QStringLiteral("Exported to ") + path + QStringLiteral("."));
}

// Reads the whole chosen file into memory and passes the bytes to ImportCsv as a string_view. The
// view stays valid because `bytes` lives until the call returns.
void Import(QWidget* window, const store::DataFolder& data, const std::function<void()>& changed,
            const WriteBlocked& blocked) {
    // The blocked check comes before the file dialog, so a copy that may not write is told at
    // once.
    if (Refused(window, blocked)) return;
    const QString path = QFileDialog::getOpenFileName(window, QStringLiteral("Import"), QString(),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        Tell(window, QStringLiteral("Could not read ") + path + QStringLiteral(": ") + in.errorString());
        return;
    }
    const QByteArray bytes = in.readAll();
    auto imported = history::ImportCsv(data, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!imported) {
        Tell(window, Q(imported.error().message));
        return;
    }
    // Runs only after ImportCsv succeeds, so a rejected file never triggers a refresh.
    changed();
    // The counts come from ImportCsv's result, e.g. "Imported 12 Rounds of 3 Player Sets.".
    Tell(window, QStringLiteral("Imported %1 Rounds of %2 Player Sets.").arg(imported->rounds).arg(imported->playerSets));
}

}  // namespace

// The four actions are owned by the File menu. The lambdas capture `keeper` by reference, so the
// Keeper must outlive those actions.
void AddHistoryItems(QWidget* window, QMenu* file, QAction* before, history::Keeper& keeper,
                     std::function<void()> changed, CorrectOnEntryScreen correct, WriteBlocked blocked) {
    auto* undo = new QAction(QStringLiteral("Undo Last Round..."), file);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* historyItem = new QAction(QStringLiteral("History..."), file);
    auto* exportItem = new QAction(QStringLiteral("Export..."), file);
    auto* importItem = new QAction(QStringLiteral("Import..."), file);
    for (QAction* a : {undo, historyItem, exportItem, importItem}) {
        // WindowShortcut lets Ctrl+Z work anywhere in the window while it is active, not only
        // while the menu is open.
        a->setShortcutContext(Qt::WindowShortcut);
        file->insertAction(before, a);
    }
    // The separator also goes before `before`, so it ends up after the four new items and apart
    // from what follows.
    file->insertSeparator(before);
    // Fixed object names let the actions be found with findChild.
    undo->setObjectName(QStringLiteral("mnuFileUndo"));
    historyItem->setObjectName(QStringLiteral("mnuFileHistory"));
    exportItem->setObjectName(QStringLiteral("mnuFileExport"));
    importItem->setObjectName(QStringLiteral("mnuFileImport"));
    // With `window` as the context object, the connection is dropped when the window is destroyed.
    QObject::connect(undo, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        UndoLast(window, keeper, changed, blocked);
    });
    // The dialog runs modally inside its own block. toCorrect is copied out first, so the dialog
    // is destroyed before correct() opens the entry screen.
    QObject::connect(historyItem, &QAction::triggered, window, [window, &keeper, changed, correct, blocked] {
        std::optional<std::pair<recording::RoundEntry, int>> toCorrect;
        {
            HistoryScreen screen(window, keeper, changed);
            screen.blocked = blocked;
            // True only when a `correct` callback was given. Otherwise CorrectSelected uses the
            // screen's `edit` hook.
            screen.correctOnEntryScreen = static_cast<bool>(correct);
            screen.exec();
            toCorrect = screen.toCorrect;
        }
        // Runs only when the person chose Correct on the screen; closing it any other way leaves
        // toCorrect empty.
        if (toCorrect) correct(toCorrect->first, toCorrect->second);
    });
    QObject::connect(exportItem, &QAction::triggered, window, [window, &keeper] { Export(window, keeper.Folder()); });
    QObject::connect(importItem, &QAction::triggered, window, [window, &keeper, changed, blocked] {
        Import(window, keeper.Folder(), changed, blocked);
    });
}

// `confirm` and `tell` default to message boxes parented on the dialog. They are public members,
// so callers may replace them before exec().
HistoryScreen::HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed)
    : QDialog(parent), keeper_(keeper), data_(keeper.Folder()), changed_(std::move(changed)) {
    setWindowTitle(QStringLiteral("History"));
    confirm = [this](const QString& q) { return Ask(this, q); };
    tell = [this](const QString& m) { Tell(this, m); };

    sets = new QComboBox(this);
    // Items are added before currentTextChanged is connected, so adding them does not call Fill;
    // the explicit Fill at the end shows the first key.
    sets->addItems(Keys(data_));
    auto* setLabel = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel->setBuddy(sets);
    // Five columns, matching the five cells Fill builds for each Round.
    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Round"), QStringLiteral("Date and time"), QStringLiteral("Result"),
                                      QStringLiteral("Tourney"), QStringLiteral("Early close")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Column 2, the result line, takes the spare width.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    status = new QLabel(this);
    status->setWordWrap(true);
    correct = new QPushButton(QStringLiteral("&Correct..."), this);
    remove = new QPushButton(QStringLiteral("&Delete..."), this);
    rebuild = new QPushButton(QStringLiteral("&Rebuild the file"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // As the default button, Correct is pressed by Enter.
    correct->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(setLabel);
    top->addWidget(sets, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {correct, remove, rebuild}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
    resize(820, 480);

    connect(sets, &QComboBox::currentTextChanged, this, [this] { Fill(); });
    connect(correct, &QPushButton::clicked, this, [this] { CorrectSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(rebuild, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter reaches "Correct..." as the default button; a double click does the same.
    connect(table, &QTableWidget::itemDoubleClicked, this, [this] { CorrectSelected(); });
    // WidgetWithChildrenShortcut makes Delete act only while focus is in the table, not while the
    // Player Set combo box has it.
    auto* del = new QShortcut(QKeySequence::Delete, table);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] { DeleteSelected(); });
    Fill();
    table->setFocus();
}

// setCurrentText on a non-editable combo box only changes to an existing key. When the text does
// change, Fill already runs through currentTextChanged; the explicit call covers the case where it
// does not.
void HistoryScreen::ShowPlayerSet(const QString& key) {
    sets->setCurrentText(key);
    Fill();
}

// The table, rounds_ and the Rebuild button are reset first, so every early return leaves an
// empty, consistent screen. After a full run, rounds_[i] is the entry in table row i.
void HistoryScreen::Fill() {
    table->setRowCount(0);
    rounds_.clear();
    rebuild->setEnabled(false);
    const std::string key = sets->currentText().toStdString();
    // Empty only when the combo box has no items.
    if (key.empty()) {
        status->setText(QStringLiteral("No Player Set has been recorded yet."));
        return;
    }
    auto st = history::ReadHistoryState(data_, key);
    if (!st) {
        status->setText(Q(st.error().message));
        return;
    }
    QStringList notes;
    // Only Disagree enables Rebuild; every other state leaves it disabled from the reset above.
    switch (st->agreement) {
        case history::Agreement::NoHistory:
            notes << QStringLiteral("This Player Set has no history yet: it begins at its next change.");
            break;
        case history::Agreement::Pending:
            notes << QStringLiteral("The last change was cut short; it is completed at the next change.");
            break;
        case history::Agreement::Disagree:
            notes << Q(st->problem);
            rebuild->setEnabled(true);
            break;
        case history::Agreement::Agree: break;
    }
    if (st->history.baseline)
        notes << QStringLiteral("The history starts from the file as it stood on %1.").arg(Q(st->history.baselineWhen));
    if (!st->replayed.closedAfterBaseline.empty())
        notes << QStringLiteral("Tourney closed early on %1, before the first Round here.").arg(Q(st->replayed.closedAfterBaseline));
    if (st->tornLine) notes << QStringLiteral("A last line cut short by a crash was ignored.");
    // Notes are joined with spaces. When nothing applies the text becomes empty, which clears an
    // earlier message.
    status->setText(notes.join(QLatin1Char(' ')));
    table->setRowCount(static_cast<int>(st->replayed.rounds.size()));
    int row = 0;
    // Rows follow the replayed order, and rounds_ is pushed in the same order, which keeps row and
    // rounds_ index aligned.
    for (const auto& r : st->replayed.rounds) {
        const QStringList cells{QString::number(r.number), Q(r.when), Q(recording::ResultLine(r.entry)),
                                QString::number(r.tourney), r.closedAfter.empty() ? QString() : QStringLiteral("closed ") + Q(r.closedAfter)};
        for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
        rounds_.push_back(r.entry);
        ++row;
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Selects the last row, so Enter or Delete acts on it without any arrow keys first.
    if (row > 0) table->selectRow(row - 1);
    // Changes need agreeing history and at least one row. For example, Disagree with 5 rows
    // disables Correct and Delete but enables Rebuild.
    const bool canChange = st->agreement != history::Agreement::Disagree && row > 0;
    correct->setEnabled(canChange);
    remove->setEnabled(canChange);
}

// The Round number handed on is row + 1, so row 0 is Round 1. The disabled-button check also stops
// the Enter and double-click paths.
void HistoryScreen::CorrectSelected() {
    const int row = table->currentRow();
    if (row < 0 || row >= static_cast<int>(rounds_.size()) || !correct->isEnabled()) return;
    // Hands the Round to the caller: accept() closes the dialog, and AddHistoryItems reads
    // toCorrect afterwards.
    if (correctOnEntryScreen) {
        toCorrect.emplace(rounds_[static_cast<std::size_t>(row)], row + 1);
        accept();
        return;
    }
    // With no `edit` callback nothing happens. The blocked check comes before the editor opens, so
    // no edits are typed that could not be saved.
    if (!edit || Refused(blocked, tell)) return;
    auto corrected = edit(rounds_[static_cast<std::size_t>(row)], row + 1);
    // An empty result means the edit was cancelled, and nothing is written.
    if (!corrected) return;
    const std::string key = sets->currentText().toStdString();
    if (Status s = keeper_.CorrectRound(key, row + 1, *corrected, history::NowLocal()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    Fill();
    // Fill selects the last row, so the corrected row is selected again afterwards.
    table->selectRow(row);
}

// Guarded like CorrectSelected; the question shows Round row + 1 with its result line before
// anything is deleted.
void HistoryScreen::DeleteSelected() {
    const int row = table->currentRow();
    if (row < 0 || row >= static_cast<int>(rounds_.size()) || !remove->isEnabled()) return;
    if (Refused(blocked, tell)) return;
    const QString question = QStringLiteral("Delete Round %1 of %2?\n\n%3")
                                 .arg(row + 1)
                                 .arg(sets->currentText(), Q(recording::ResultLine(rounds_[static_cast<std::size_t>(row)])));
    if (!confirm(question)) return;
    if (Status s = keeper_.DeleteRound(sets->currentText().toStdString(), row + 1, history::NowLocal()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    // After the refill the last row is selected, so the next Delete targets the newest remaining
    // Round.
    Fill();
}

// Does not look at the Rebuild button's state; only the blocked check and the question guard it,
// since the method is public.
void HistoryScreen::Rebuild() {
    const QString key = sets->currentText();
    if (Refused(blocked, tell)) return;
    if (!confirm(QStringLiteral("Rebuild the file of %1 from its history?").arg(key))) return;
    if (Status s = keeper_.RebuildFromHistory(key.toStdString()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    Fill();
}

}  // namespace tt::ui
