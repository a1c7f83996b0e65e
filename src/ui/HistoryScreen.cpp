/*
 * Builds the History dialog for one Player Set and drives its buttons. Which table row is which
 * Round, and whether it may change, is left to entry::HistoryRows. Fill reads the history state,
 * writes the status notes, rebuilds rows_ and the table, and sets which buttons are enabled. Each
 * successful delete or rebuild runs changed_ and then Fill again. Correct writes nothing here: it
 * stores the chosen Round in toCorrect and closes the dialog for the caller to act on.
 */
#include "ui/HistoryScreen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "history/Keeper.h"
#include "ui/ScreenFit.h"

namespace tt::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

HistoryScreen::HistoryScreen(QWidget* parent, history::Keeper& keeper, std::function<void()> changed)
    : QDialog(parent), keeper_(keeper), data_(keeper.Folder()), changed_(std::move(changed)) {
    setWindowTitle(QStringLiteral("History"));
    // The second argument is the text of the button that says yes, passed on to AskYesNo.
    confirm = [this](const QString& q, const QString& verb) { return AskYesNo(this, q, verb); };
    tell = [this](const QString& m) { Tell(this, m); };

    sets = new QComboBox(this);
    // Items are added before currentTextChanged is connected, so the explicit Fill below shows the
    // first key.
    sets->addItems(PlayerSetKeys(data_));
    auto* setLabel = new QLabel(QStringLiteral("&Player Set:"), this);
    setLabel->setBuddy(sets);
    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Round"), QStringLiteral("Date and time"), QStringLiteral("Result"),
                                      QStringLiteral("Tourney"), QStringLiteral("Early close")});
    // Gives the table a name that screen readers can announce.
    table->setAccessibleName(QStringLiteral("Rounds"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    status = new QLabel(this);
    status->setWordWrap(true);
    correct = new QPushButton(QStringLiteral("&Correct..."), this);
    remove = new QPushButton(QStringLiteral("&Delete..."), this);
    rebuild = new QPushButton(QStringLiteral("&Rebuild the file"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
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
    // Asks FitToScreen for 820 by 480 instead of resizing directly.
    FitToScreen(*this, {820, 480});

    connect(sets, &QComboBox::currentTextChanged, this, [this] { Fill(); });
    connect(correct, &QPushButton::clicked, this, [this] { CorrectSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(rebuild, &QPushButton::clicked, this, [this] { Rebuild(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter reaches "Correct..." as the default button; a double click does the same.
    connect(table, &QTableWidget::itemDoubleClicked, this, [this] { CorrectSelected(); });
    // WidgetWithChildrenShortcut limits Delete to when the table has focus.
    auto* del = new QShortcut(QKeySequence::Delete, table);
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] { DeleteSelected(); });
    Fill();
    table->setFocus();
}

// When the text changes, Fill also runs through currentTextChanged. The explicit call covers an
// unchanged key.
void HistoryScreen::ShowPlayerSet(const QString& key) {
    sets->setCurrentText(key);
    Fill();
}

void HistoryScreen::Fill() {
    table->setRowCount(0);
    // rows_ is emptied first, so a failed read leaves no stale rows behind for Correct or Delete.
    rows_ = {};
    rebuild->setEnabled(false);
    const std::string key = sets->currentText().toStdString();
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
    status->setText(notes.join(QLatin1Char(' ')));
    // Built from the replayed Rounds with a flag that is false only when the history disagrees.
    // The table cells come from the same Rounds in the same order.
    rows_ = entry::HistoryRows(st->replayed.rounds, st->agreement != history::Agreement::Disagree);
    table->setRowCount(rows_.Count());
    int row = 0;
    for (const auto& r : st->replayed.rounds) {
        const QStringList cells{QString::number(r.number), Q(r.when), Q(recording::ResultLine(r.entry)),
                                QString::number(r.tourney), r.closedAfter.empty() ? QString() : QStringLiteral("closed ") + Q(r.closedAfter)};
        for (int c = 0; c < cells.size(); ++c) table->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // A negative LatestRow means there are no rows, and then nothing is selected.
    if (rows_.LatestRow() >= 0) table->selectRow(rows_.LatestRow());
    correct->setEnabled(rows_.CanChange());
    remove->setEnabled(rows_.CanChange());
}

// Returns early without closing when HistoryRows gives no correction for the current row,
// including when no row is selected. No blocked check is made here.
void HistoryScreen::CorrectSelected() {
    toCorrect = rows_.CorrectionAt(table->currentRow());
    if (toCorrect) accept();
}

void HistoryScreen::DeleteSelected() {
    // A null result means the current row cannot be changed.
    const history::RoundRow* round = rows_.Changeable(table->currentRow());
    if (!round) return;
    if (Refused(blocked, tell)) return;
    // The Round's own number, read once, is used for both the question and DeleteRound, so both
    // name the same Round.
    const int number = round->number;
    const QString question = QStringLiteral("Delete Round %1 of %2?\n\n%3")
                                 .arg(number)
                                 .arg(sets->currentText(), Q(recording::ResultLine(round->entry)));
    if (!confirm(question, QStringLiteral("&Delete Round"))) return;
    if (Status s = keeper_.DeleteRound(sets->currentText().toStdString(), number, history::NowLocal()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    // Refills from disk, which replaces rows_ and so invalidates `round`.
    Fill();
}

void HistoryScreen::Rebuild() {
    const QString key = sets->currentText();
    if (Refused(blocked, tell)) return;
    // Declining leaves the file as it is.
    if (!confirm(QStringLiteral("Rebuild the file of %1 from its history?").arg(key), QStringLiteral("&Rebuild File")))
        return;
    if (Status s = keeper_.RebuildFromHistory(key.toStdString()); !s) {
        tell(Q(s.message()));
        return;
    }
    changed_();
    Fill();
}

}  // namespace tt::ui
