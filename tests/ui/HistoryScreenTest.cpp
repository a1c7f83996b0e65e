// The history on the screens: Undo and Redo on the main window name the change
// and act at once, telling it in a notice; the History screen lists the Rounds, hands
// one to the entry screen to correct, and deletes and rebuilds from the
// keyboard.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "history/Keeper.h"
#include "history/Typed.h"
#include "support/Rounds.h"
#include "ui/Form2.h"
#include "ui/HistoryScreen.h"
#include "ui/UiHarness.h"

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
    explicit ModalAnswerer(bool yes) : yes_(yes) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts.push_back(box->text());
            QAbstractButton* b = nullptr;
            for (QAbstractButton* k : box->buttons())
                if (box->buttonRole(k) == (yes_ ? QMessageBox::YesRole : QMessageBox::RejectRole)) b = k;
            if (!b) b = box->button(QMessageBox::Ok);
            if (b) b->click();
        });
        timer_.start(20);
    }
    QStringList texts;

private:
    bool yes_;
    QTimer timer_;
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
        Form3* form = h.manager->Main() ? h.manager->Main() : h.Start();
        if (!form) return nullptr;
        QAction* historyItem = nullptr;
        for (QAction* a : form->mnuFile->actions())
            if (a->objectName() == QStringLiteral("mnuFileHistory")) historyItem = a;
        if (!historyItem) return nullptr;
        bool driven = false;
        QTimer::singleShot(100, [&] {
            auto* screen = qobject_cast<HistoryScreen*>(QApplication::activeModalWidget());
            if (!screen) return;
            QTest::keyClick(screen->table, Qt::Key_Up);
            QTest::keyClick(screen->table, Qt::Key_Return);
            driven = true;
        });
        historyItem->trigger();
        EXPECT_TRUE(driven);
        return qobject_cast<Form2*>(h.manager->Entry());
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

TEST_F(HistoryOnScreen, UndoAndRedoNameTheChangeActAtOnceAndTellItInANotice) {
    testing::Harness h;
    Record(h.Data(), {{80, 64}, {64, 90}});
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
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
    bool answer = true;
    screen.confirm = [&](const QString& q, const QString&) {
        asked << q;
        return answer;
    };
    screen.tell = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));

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

    // Opened again, Up twice, Delete: asked first; No keeps it, Yes deletes the first Round.
    screen.toCorrect.reset();
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.table->setFocus();
    QTest::keyClick(screen.table, Qt::Key_Up);
    QTest::keyClick(screen.table, Qt::Key_Up);
    answer = false;
    QTest::keyClick(screen.table, Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Delete Round 1 of Bob&Ann(Easy)?")));
    EXPECT_EQ(screen.table->rowCount(), 3);
    answer = true;
    QTest::keyClick(screen.table, Qt::Key_Delete);
    EXPECT_EQ(screen.table->rowCount(), 2);
    const std::string kept = testing_support::TypedFileBytes(kKey, {{false, R(64, 90)}, {false, R(70, 70)}});
    EXPECT_EQ(FileOf(data), kept);
    EXPECT_EQ(changes, 1);

    // A file changed behind the history: no correcting, but a rebuild.
    ASSERT_TRUE(recording::RecordRound(data, R(10, 20)).ok());
    screen.ShowPlayerSet(QString::fromStdString(kKey));
    EXPECT_TRUE(screen.status->text().contains(QStringLiteral("disagrees with its history")));
    EXPECT_FALSE(screen.correct->isEnabled());
    EXPECT_FALSE(screen.remove->isEnabled());
    ASSERT_TRUE(screen.rebuild->isEnabled());
    screen.rebuild->setFocus();
    QTest::keyClick(screen.rebuild, Qt::Key_Space);
    EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Rebuild the file of Bob&Ann(Easy)")));
    EXPECT_EQ(FileOf(data), kept);
    EXPECT_TRUE(screen.correct->isEnabled());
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

}  // namespace
}  // namespace tt::ui
