// The history on the screens: Undo and Redo on the main window name the change
// and act at once, telling it in a notice; the History screen lists the Rounds, hands
// one to the entry screen to correct, and deletes and rebuilds from the
// keyboard; it keeps the Round it acts on selected and in view, through a
// switch of Player Set, a filter and deletions undone and redone in place; and
// its rebuild confirmation is a warning with verb buttons.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <set>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/Typed.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"
#include "ui/history/HistoryScreen.h"
#include "ui/kit/Confirm.h"
#include "ui/screens/Form2.h"

namespace tt::ui {
namespace {

using testing_support::MakeRound;
using testing_support::ReadBytes;
using testing_support::Typed;

const std::string kKey = "Bob&Ann(Easy)";

recording::RoundEntry R(int t1, int t2) { return MakeRound("Bob", "Ann", "Easy", t1, t2); }

// Answers every message box that comes up while it lives: its verb button
// (`yes`) or Cancel for a question, OK otherwise; keeps their texts.
class ModalAnswerer {
public:
    explicit ModalAnswerer(bool yes)
        : yes_(yes), watch_([this] {
              auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
              if (!box || !box->isVisible()) return;
              texts.push_back(box->text());
              QAbstractButton* b = nullptr;
              for (QAbstractButton* k : box->buttons())
                  if (box->buttonRole(k) == (yes_ ? QMessageBox::YesRole : QMessageBox::RejectRole)) b = k;
              if (!b) b = box->button(QMessageBox::Ok);
              if (b) b->click();
          }) {}
    QStringList texts;

private:
    bool yes_;
    testing::WindowWatch watch_;
};

std::string FileOf(const store::DataFolder& data) {
    const auto path = data.PlayerSetPath(kKey);
    return std::filesystem::exists(path) ? ReadBytes(path) : "";
}

class HistoryOnScreen : public ::testing::Test {
protected:
    // On the main window, File > "History...", Up to the second Round of
    // three, Enter: the entry screen that opens for it.
    Form2* CorrectSecondRound(testing::Harness& h) {
        return CorrectRound(h, [](QTableWidget* table) { QTest::keyClick(table, Qt::Key_Up); });
    }

    // The same, the Round chosen by the keys `choose` presses in the table.
    Form2* CorrectRound(testing::Harness& h, const std::function<void(QTableWidget*)>& choose) {
        Form3* form = h.manager->Main() ? h.manager->Main() : h.Start();
        if (!form) return nullptr;
        QAction* historyItem = nullptr;
        for (QAction* a : form->mnuFile->actions())
            if (a->objectName() == QStringLiteral("mnuFileHistory")) historyItem = a;
        if (!historyItem) return nullptr;
        bool driven = false;
        testing::WindowWatch watch([&] {
            auto* screen = qobject_cast<HistoryScreen*>(QApplication::activeModalWidget());
            if (!screen || driven) return;
            driven = true;
            choose(screen->table);
            QTest::keyClick(screen->table, Qt::Key_Return);
        });
        historyItem->trigger();
        EXPECT_TRUE(driven);
        return qobject_cast<Form2*>(h.manager->Entry());
    }

    // Every question the screen asks is kept in `asked` and answered with its
    // verb; a message is a failure.
    static void AnswerYes(HistoryScreen& screen, QStringList& asked) {
        screen.confirm = [&asked](const QString& q, const QString&) {
            asked << q;
            return true;
        };
        screen.tell = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }

    void Record(const store::DataFolder& data, std::initializer_list<std::pair<int, int>> rounds) {
        ASSERT_TRUE(data.EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(data).ok());
        int minute = 10;
        history::Keeper keeper(data);
        for (auto [a, b] : rounds)
            ASSERT_TRUE(keeper.RecordRound(R(a, b), "2026-11-01 20:" + std::to_string(minute++) + ":00").ok());
    }
};

// The File menu's Undo and Redo are current whenever they can be read (a
// screen reader reads them without opening the menu): a change made on any
// screen through the program's keeper renames them at once.
TEST_F(HistoryOnScreen, UndoAndRedoFollowEveryChangeWithoutTheMenuOpening) {
    testing::Harness h;
    Record(h.Data(), {{80, 64}});
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    QAction* undo = form->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    QAction* redo = form->findChild<QAction*>(QStringLiteral("mnuFileRedo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Round 1 of Bob&&Ann(Easy)"));
    history::Keeper& keeper = h.manager->Keeper();
    const std::string when = "2026-11-01 21:00:00";
    const struct {
        const char* change;
        std::function<bool()> make;
        const char *undo, *redo;
    } steps[] = {
        {"a Round typed", [&] { return keeper.RecordRound(R(64, 90), when).ok(); }, "&Undo Round 2 of Bob&&Ann(Easy)",
         "Red&o"},
        {"a deletion", [&] { return keeper.DeleteRound(kKey, 1, when).ok(); }, "&Undo Deletion of Round 1 of Bob&&Ann(Easy)",
         "Red&o"},
        {"the deletion undone", [&] { return keeper.Revert(kKey, when).ok(); }, "&Undo Round 2 of Bob&&Ann(Easy)",
         "Red&o Deletion of Round 1 of Bob&&Ann(Easy)"},
        {"a correction", [&] { return keeper.CorrectRound(kKey, 1, R(90, 54), when).ok(); },
         "&Undo Correction of Round 1 of Bob&&Ann(Easy)", "Red&o"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        ASSERT_TRUE(step.make());
        EXPECT_EQ(undo->text().toStdString(), step.undo);
        EXPECT_EQ(redo->text().toStdString(), step.redo);
        EXPECT_EQ(redo->isEnabled(), std::string(step.redo) != "Red&o");
    }
}

TEST_F(HistoryOnScreen, UndoAndRedoNameTheChangeActAtOnceAndTellItInANotice) {
    testing::Harness h;
    Record(h.Data(), {{80, 64}, {64, 90}});
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(testing::WaitActive(form));
    QAction* undo = form->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    QAction* redo = form->findChild<QAction*>(QStringLiteral("mnuFileRedo"));
    ASSERT_TRUE(undo && redo);
    const std::string both = FileOf(h.Data());
    const std::string first = testing_support::TypedFileBytes(kKey, {{false, R(80, 64)}});
    const auto notice = [&] {
        auto* label = form->findChild<QLabel*>(QStringLiteral("Notice"));
        return label && label->isVisible() ? label->text() : QString();
    };
    const QString secondLine = QString::fromStdString(recording::ResultLine(R(64, 90)));

    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Round 2 of Bob&&Ann(Easy)"));
    EXPECT_EQ(redo->text(), QStringLiteral("Red&o"));
    EXPECT_FALSE(redo->isEnabled());

    // Each key acts at once: no box comes up.
    ModalAnswerer none(false);
    const struct {
        QKeySequence key;
        std::string file;
        QString notice, undoText, redoText;
    } steps[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), first, "Undone: Round 2 of Bob&Ann(Easy)\n" + secondLine,
         "&Undo Round 1 of Bob&&Ann(Easy)", "Red&o Round 2 of Bob&&Ann(Easy)"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), both, "Redone: Round 2 of Bob&Ann(Easy)\n" + secondLine,
         "&Undo Round 2 of Bob&&Ann(Easy)", "Red&o"},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), first, "Undone: Round 2 of Bob&Ann(Easy)\n" + secondLine,
         "&Undo Round 1 of Bob&&Ann(Easy)", "Red&o Round 2 of Bob&&Ann(Easy)"},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), both, "Redone: Round 2 of Bob&Ann(Easy)\n" + secondLine,
         "&Undo Round 2 of Bob&&Ann(Easy)", "Red&o"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key.toString().toStdString());
        QTest::keySequence(form, step.key);
        EXPECT_EQ(FileOf(h.Data()), step.file);
        EXPECT_EQ(notice(), step.notice);
        EXPECT_EQ(undo->text(), step.undoText);
        EXPECT_EQ(redo->text(), step.redoText);
        EXPECT_EQ(redo->isEnabled(), step.redoText != QStringLiteral("Red&o"));
    }
    EXPECT_TRUE(none.texts.isEmpty()) << none.texts.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(HistoryOnScreen, TheHistoryScreenListsCorrectsDeletesAndRebuildsFromTheKeyboard) {
    QTemporaryDir dir;
    store::DataFolder data(dir.path().toStdString());
    Record(data, {{80, 64}, {64, 90}, {70, 70}});
    int changes = 0;
    history::Keeper keeper(data);
    HistoryScreen screen(nullptr, keeper, [&] { ++changes; });
    QStringList asked;
    AnswerYes(screen, asked);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(testing::WaitActive(&screen));

    ASSERT_EQ(screen.table->rowCount(), 3);
    EXPECT_EQ(screen.table->item(1, 1)->text(), QStringLiteral("2026-11-01 20:11:00"));
    EXPECT_EQ(screen.table->item(1, 2)->text().toStdString(), recording::ResultLine(R(64, 90)));
    EXPECT_EQ(screen.table->item(2, 3)->text(), QStringLiteral("1"));
    EXPECT_EQ(screen.table->currentRow(), 2);

    // Up, Enter: the second Round, for the entry screen to correct; the
    // screen closes and nothing is written yet.
    const std::string all = FileOf(data);
    screen.table->setFocus();
    QTest::keyClick(screen.table, Qt::Key_Up);
    QTest::keyClick(screen.table, Qt::Key_Return);
    ASSERT_TRUE(screen.toCorrect.has_value());
    EXPECT_EQ(screen.toCorrect->number, 2);
    EXPECT_EQ(screen.toCorrect->round.racePoints, R(64, 90).racePoints);
    EXPECT_EQ(screen.toCorrect->round.player1, "Bob");
    EXPECT_EQ(screen.result(), QDialog::Accepted);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(FileOf(data), all);
    EXPECT_EQ(changes, 0);

    // Opened again, Up twice, Delete: the first Round goes at once, and a
    // notice says how to take it back; Ctrl+Z here brings it back, selected,
    // and Ctrl+Y deletes it again. Nothing asks.
    screen.toCorrect.reset();
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(testing::WaitActive(&screen));
    screen.table->setFocus();
    QTest::keyClick(screen.table, Qt::Key_Up);
    QTest::keyClick(screen.table, Qt::Key_Up);
    QTest::keyClick(screen.table, Qt::Key_Delete);
    EXPECT_EQ(screen.table->rowCount(), 2);
    const std::string kept = testing_support::TypedFileBytes(kKey, {{false, R(64, 90)}, {false, R(70, 70)}});
    EXPECT_EQ(FileOf(data), kept);
    EXPECT_EQ(changes, 1);
    auto* notice = screen.findChild<QLabel*>(QStringLiteral("Notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Deleted Round 1 of Bob&Ann(Easy) (Ctrl+Z takes it back)")))
        << notice->text().toStdString();
    QTest::keyClick(screen.table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen.table->rowCount(), 3);
    EXPECT_EQ(FileOf(data), all);
    EXPECT_EQ(screen.SelectedRow(), 0);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Undone: Deletion of Round 1 of Bob&Ann(Easy)")));
    QTest::keyClick(screen.table, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(screen.table->rowCount(), 2);
    EXPECT_EQ(FileOf(data), kept);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(" | ")).toStdString();

    // A file changed behind the history: no correcting, but a rebuild.
    ASSERT_TRUE(recording::RecordRound(data, R(10, 20)).ok());
    screen.ShowPlayerSet(QString::fromStdString(kKey));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("disagrees with its history")));
    EXPECT_FALSE(screen.correct->isEnabled());
    EXPECT_FALSE(screen.remove->isEnabled());
    ASSERT_TRUE(screen.rebuild->isEnabled());
    const std::string changedBehind = FileOf(data);
    screen.rebuild->setFocus();
    QTest::keyClick(screen.rebuild, Qt::Key_Space);
    // The file it replaces is kept for File > Undo, so nothing is asked.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FileOf(data), kept);
    EXPECT_TRUE(screen.correct->isEnabled());
    QTest::keyClick(screen.table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FileOf(data), changedBehind);
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("as it was before its rebuild was undone")));
    QTest::keyClick(screen.table, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FileOf(data), kept);
}

TEST_F(HistoryOnScreen, CorrectOpensTheRoundOnTheEntryScreenWhereUpDateReplacesIt) {
    testing::Harness h;
    Record(h.Data(), {{80, 64}, {64, 90}, {70, 70}});
    Form2* entry = CorrectSecondRound(h);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Caption().contains(QStringLiteral("Correct Round 2")));
    const auto wrong = R(64, 90);
    for (int box = 1; box <= kEntries; ++box)
        EXPECT_EQ(entry->RacePoints(box), wrong.racePoints[static_cast<std::size_t>(box - 1)]) << box;

    const auto right = R(100, 20);
    for (int box = 1; box <= kEntries; ++box)
        entry->Combo(box)->setText(QString::number(right.racePoints[static_cast<std::size_t>(box - 1)]));
    entry->UpDate();
    EXPECT_EQ(FileOf(h.Data()), testing_support::TypedFileBytes(kKey, {{false, R(80, 64)}, {false, right}, {false, R(70, 70)}}));
    EXPECT_FALSE(entry->Model().Correcting().has_value()) << "the correction is done";
    QStringList printed;
    for (const auto& run : entry->Printed()) printed << run.text;
    EXPECT_TRUE(printed.join(QLatin1Char(' ')).startsWith(QStringLiteral("Round 2 corrected: "))) << printed.join(' ').toStdString();
}

// Return from a correction drops it: the entry screen opened next records a new Round.
TEST_F(HistoryOnScreen, ReturnFromACorrectionLeavesNoCorrectionBehind) {
    testing::Harness h;
    Record(h.Data(), {{80, 64}, {64, 90}, {70, 70}});
    const std::string before = FileOf(h.Data());
    Form2* entry = CorrectSecondRound(h);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Model().Correcting().has_value());
    QTest::mouseClick(entry->Command2, Qt::LeftButton);
    testing::FlushDeletes();
    ASSERT_EQ(h.manager->Entry(), nullptr);
    ASSERT_NE(h.manager->Main(), nullptr);

    h.manager->Main()->ToEntryScreen();
    testing::FlushDeletes();
    entry = qobject_cast<Form2*>(h.manager->Entry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption(), QStringLiteral("     UpDate Player Files"));
    EXPECT_FALSE(entry->Model().Correcting().has_value());
    for (int box = 1; box <= kEntries; ++box) EXPECT_TRUE(entry->Combo(box)->text().isEmpty()) << box;
    EXPECT_EQ(FileOf(h.Data()), before);
}

// Where the person sees the screen's selection: the row highlighted, the
// table's current row, not hidden by the filter and whole within the view.
void ExpectSelectedInView(const HistoryScreen& screen, int row, const QString& when) {
    SCOPED_TRACE(when.toStdString());
    ASSERT_EQ(screen.SelectedRow(), row);
    QTableWidget* t = screen.table;
    EXPECT_EQ(t->currentRow(), row);
    EXPECT_TRUE(t->selectionModel()->isRowSelected(row, QModelIndex()));
    EXPECT_EQ(t->selectionModel()->selectedRows().size(), 1);
    EXPECT_FALSE(t->isRowHidden(row));
    const QRect at = t->visualRect(t->model()->index(row, 0));
    EXPECT_TRUE(t->viewport()->rect().contains(at)) << at.y() << " in a view " << t->viewport()->height() << " high";
}

std::vector<int> ShownRounds(const QTableWidget& t) {
    std::vector<int> shown;
    for (int row = 0; row < t.rowCount(); ++row)
        if (!t.isRowHidden(row)) shown.push_back(t.item(row, 0)->text().toInt());
    return shown;
}

// Bob&Ann(Easy) of 300 Rounds (an export of them, imported), on which the
// screen opens, and Cy&Dee(Hard) of three.
TEST_F(HistoryOnScreen, TheSelectedRoundStaysHighlightedAndInViewThroughSwitchesFiltersAndDeletions) {
    QTemporaryDir dir;
    store::DataFolder data(dir.path().toStdString());
    ASSERT_TRUE(data.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(data).ok());
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(history::ImportCsv(data, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).ok());
    history::Keeper keeper(data);
    for (int minute = 10; minute < 13; ++minute)
        ASSERT_TRUE(keeper.RecordRound(MakeRound("Cy", "Dee", "Hard", 50 + minute, 60), "2026-11-01 20:" + std::to_string(minute) + ":00").ok());

    HistoryScreen screen(nullptr, keeper, [] {});
    QStringList asked;
    AnswerYes(screen, asked);
    screen.show();
    ASSERT_TRUE(testing::WaitExposed(&screen));
    ASSERT_EQ(screen.sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
    ASSERT_EQ(screen.table->rowCount(), 300);
    ExpectSelectedInView(screen, 299, QStringLiteral("opened"));
    EXPECT_EQ(screen.correct->text(), QStringLiteral("&Correct Round 300..."));
    EXPECT_EQ(screen.remove->text(), QStringLiteral("&Delete Round 300"));
    EXPECT_EQ(screen.shown->text(), QStringLiteral("300 Rounds"));

    // The other Player Set and back, chosen from the keyboard: each time the last Round.
    screen.sets->setFocus();
    QTest::keyClick(screen.sets, Qt::Key_Down);
    ASSERT_EQ(screen.sets->currentText(), QStringLiteral("Cy&Dee(Hard)"));
    ExpectSelectedInView(screen, 2, QStringLiteral("switched"));
    EXPECT_EQ(screen.remove->text(), QStringLiteral("&Delete Round 3"));
    EXPECT_EQ(screen.shown->text(), QStringLiteral("3 Rounds"));
    screen.table->selectRow(0);
    QTest::keyClick(screen.sets, Qt::Key_Up);
    ExpectSelectedInView(screen, 299, QStringLiteral("switched back"));

    // Rounds 7 to 9 were played on 2025-01-03; the last of them is selected, Up twice the first.
    screen.filter->setFocus();
    QTest::keyClicks(screen.filter, QStringLiteral("2025-01-03"));
    EXPECT_EQ(ShownRounds(*screen.table), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(screen.shown->text(), QStringLiteral("3 of 300 Rounds"));
    ExpectSelectedInView(screen, 8, QStringLiteral("filtered"));
    QTest::keyClick(screen.filter, Qt::Key_Return);
    ASSERT_TRUE(screen.table->hasFocus()) << "Enter in the filter goes on to the Rounds";
    QTest::keyClick(screen.table, Qt::Key_Up);
    QTest::keyClick(screen.table, Qt::Key_Up);
    ExpectSelectedInView(screen, 6, QStringLiteral("Up"));

    // Delete: Round 8, now Round 7, takes its place; the last shown deleted, the one before it.
    QTest::keyClick(screen.table, Qt::Key_Delete);
    EXPECT_EQ(ShownRounds(*screen.table), (std::vector<int>{7, 8}));
    ExpectSelectedInView(screen, 6, QStringLiteral("deleted the first shown"));
    EXPECT_EQ(screen.table->item(6, 1)->text(), QStringLiteral("2025-01-03 20:49:00"));
    EXPECT_EQ(screen.remove->text(), QStringLiteral("&Delete Round 7"));
    QTest::keyClick(screen.table, Qt::Key_Down);
    ExpectSelectedInView(screen, 7, QStringLiteral("Down"));
    QTest::keyClick(screen.table, Qt::Key_Delete);
    EXPECT_EQ(ShownRounds(*screen.table), (std::vector<int>{7}));
    ExpectSelectedInView(screen, 6, QStringLiteral("deleted the last shown"));
    EXPECT_EQ(screen.table->item(6, 1)->text(), QStringLiteral("2025-01-03 20:49:00"));

    // The filter cleared: the same Round stays selected, brought into view among 298.
    screen.filter->clear();
    ASSERT_EQ(screen.table->rowCount(), 298);
    ExpectSelectedInView(screen, 6, QStringLiteral("cleared"));

    // A filter that shows nothing leaves nothing to act on, whatever the keys.
    QTest::keyClicks(screen.filter, QStringLiteral("Cid"));
    EXPECT_TRUE(ShownRounds(*screen.table).empty());
    EXPECT_EQ(screen.SelectedRow(), -1);
    EXPECT_TRUE(screen.table->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(screen.correct->isEnabled());
    EXPECT_FALSE(screen.remove->isEnabled());
    EXPECT_EQ(screen.remove->text(), QStringLiteral("&Delete"));
    screen.table->setFocus();
    QTest::keyClick(screen.table, Qt::Key_Delete);
    QTest::keyClick(screen.table, Qt::Key_Return);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(screen.toCorrect.has_value());
    EXPECT_EQ(screen.table->rowCount(), 298);

    // A winner's name: Bob's wins of the 298; back on Cy&Dee, none of theirs is his.
    screen.filter->setText(QStringLiteral("bob"));
    const std::vector<int> bobs = ShownRounds(*screen.table);
    ASSERT_FALSE(bobs.empty());
    EXPECT_LT(bobs.size(), 298u);
    for (int number : bobs)
        EXPECT_TRUE(screen.table->item(number - 1, 2)->text().startsWith(QStringLiteral("Bob, "))) << number;
    ExpectSelectedInView(screen, bobs.back() - 1, QStringLiteral("Bob's wins"));
    screen.sets->setCurrentIndex(1);
    EXPECT_TRUE(ShownRounds(*screen.table).empty());
    EXPECT_EQ(screen.SelectedRow(), -1);
    screen.filter->clear();
    ExpectSelectedInView(screen, 2, QStringLiteral("Cy&Dee unfiltered"));
}

// The box Rebuild asks with when the file is too large to be kept for Undo (a
// rebuild that cannot be undone): a warning, "Rebuild File" or "Cancel",
// Cancel the default and Escape's; Cancel changes nothing.
TEST_F(HistoryOnScreen, TheRebuildConfirmationIsAWarningWithVerbButtons) {
    QTemporaryDir dir;
    store::DataFolder data(dir.path().toStdString());
    Record(data, {{80, 64}, {64, 90}});
    testing_support::WriteBytes(data.PlayerSetPath(kKey), std::string(history::kMaxRebuildKept + 1, 'x'));
    history::Keeper keeper(data);
    HistoryScreen screen(nullptr, keeper, [] {});
    screen.show();
    ASSERT_TRUE(testing::WaitExposed(&screen));
    ASSERT_TRUE(screen.rebuild->isEnabled());
    const std::string before = FileOf(data);
    bool seen = false;
    testing::WindowWatch watch([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("Rebuild the file of Bob&Ann(Easy)")));
        QStringList texts;
        for (QAbstractButton* b : box->buttons()) texts << b->text();
        texts.sort();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Rebuild File")}));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(box->escapeButton(), box->defaultButton());
        box->defaultButton()->click();
    });
    screen.rebuild->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(FileOf(data), before);
}

// The other boxes from the same helper: Cancel keeps an access key of its
// own, and a question that destroys nothing has the question icon and the
// verb as its default.
TEST(ConfirmationBoxTest, IconsDefaultsAndAccessKeys) {
    struct Case {
        const char* verb;
        Risk risk;
        QMessageBox::Icon icon;
        const char* cancel;
        bool verbIsDefault;
    };
    const Case cases[] = {
        {"&Rebuild File", Risk::Destroys, QMessageBox::Warning, "&Cancel", false},
        {"&Close Tourney", Risk::Destroys, QMessageBox::Warning, "Ca&ncel", false},
        {"&Show Rivalry", Risk::Keeps, QMessageBox::Question, "&Cancel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        const auto box = ConfirmationBox(nullptr, QStringLiteral("Go on?"), QString::fromLatin1(c.verb), c.risk);
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tolvek Tourney"));
        ASSERT_EQ(box->buttons().size(), 2);
        QAbstractButton* cancel = box->escapeButton();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QString::fromLatin1(c.cancel));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), c.verbIsDefault ? QString::fromLatin1(c.verb) : cancel->text());
    }
}

// In a correction the names and the difficulty are shown, not typed: read-only,
// passed over by Tab, read by a screen reader under the boxes' names; the
// focus starts in the first box; and Continue goes back to History with the
// corrected Round selected and in view, far up a list of 300.
TEST_F(HistoryOnScreen, ACorrectionShowsTheNamesFixedAndContinuesBackToTheRoundInHistory) {
    testing::Harness h;
    ASSERT_TRUE(h.Data().EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    ASSERT_TRUE(history::ImportCsv(h.Data(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).ok());
    Form2* entry = CorrectRound(h, [](QTableWidget* table) {
        QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i) QTest::keyClick(table, Qt::Key_Down);
    });
    ASSERT_NE(entry, nullptr);
    testing::FlushDeletes();
    EXPECT_TRUE(entry->Caption().contains(QStringLiteral("Correct Round 5")));
    entry->activateWindow();
    ASSERT_TRUE(testing::WaitActive(entry));

    for (QComboBox* combo : {entry->comboa, entry->Combob, entry->Comboc}) EXPECT_FALSE(combo->isVisible());
    const std::pair<QLineEdit*, const char*> fixed[] = {
        {entry->fixedPlayer1, "Player 1 name"}, {entry->fixedPlayer2, "Player 2 name"}, {entry->fixedDifficulty, "Difficulty"}};
    const QStringList shown{QStringLiteral("Bob"), QStringLiteral("Ann"), QStringLiteral("Easy")};
    for (std::size_t i = 0; i < 3; ++i) {
        QLineEdit* field = fixed[i].first;
        ASSERT_NE(field, nullptr) << fixed[i].second;
        EXPECT_TRUE(field->isVisible());
        EXPECT_EQ(field->text(), shown[static_cast<qsizetype>(i)]);
        EXPECT_TRUE(field->isReadOnly());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(fixed[i].second));
        EXPECT_TRUE(face->state().readOnly);
        EXPECT_FALSE(face->state().invisible);
    }
    EXPECT_EQ(QApplication::focusWidget(), entry->Combo(1)) << "the focus starts in the first race box";
    EXPECT_EQ(entry->Combo(1)->selectedText(), entry->Combo(1)->text()) << "its entry selected, to be typed over";

    // Tab all the way round: every box and button, never a name or the difficulty.
    std::set<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (int box = 1; box <= kEntries; ++box) EXPECT_TRUE(reached.count(entry->Combo(box))) << box;
    EXPECT_TRUE(reached.count(entry->Command1));
    for (QWidget* name : std::initializer_list<QWidget*>{entry->comboa, entry->Combob, entry->Comboc, entry->comboa->lineEdit(),
                                                         entry->fixedPlayer1, entry->fixedPlayer2, entry->fixedDifficulty})
        EXPECT_FALSE(reached.count(name)) << name->objectName().toStdString();

    const auto right = R(100, 20);
    for (int box = 1; box <= kEntries; ++box)
        entry->Combo(box)->setText(QString::number(right.racePoints[static_cast<std::size_t>(box - 1)]));
    entry->UpDate();
    ASSERT_TRUE(entry->Model().EntryValid());

    // Continue: the History window, Round 5 selected, showing its new result, in view.
    bool seen = false;
    testing::WindowWatch watch([&] {
        auto* screen = qobject_cast<HistoryScreen*>(QApplication::activeModalWidget());
        if (!screen || seen) return;
        seen = true;
        EXPECT_EQ(screen->sets->currentText(), QString::fromStdString(kKey));
        ExpectSelectedInView(*screen, 4, QStringLiteral("after the correction"));
        EXPECT_EQ(screen->table->item(4, 2)->text().toStdString(), recording::ResultLine(right));
        screen->reject();
    });
    QTest::mouseClick(entry->Command3, Qt::LeftButton);
    // History opens from the event loop once the entry screen has gone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen);
    testing::FlushDeletes();
    EXPECT_EQ(h.manager->Entry(), nullptr);
    EXPECT_NE(h.manager->Main(), nullptr);
}

}  // namespace
}  // namespace tt::ui
