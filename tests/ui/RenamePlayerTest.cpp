// History's "Rename Player...": the dialog opens on the Player Set on show,
// Player 1 chosen and his name selected to be typed over; a rename goes
// through every Player Set where the name stands in that role, on disk and in
// the list, and History follows the Player Set to its new key; a refusal is
// said in the dialog, which stays open, and changes nothing; a rename that
// joins two names asks first, listing the Player Sets, and Cancel there
// changes nothing; Ctrl+Z in History and File > Undo bring the files back.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/FolderFiles.h"
#include "support/Rounds.h"
#include "UiHarness.h"
#include "WindowWatch.h"
#include "ui/history/HistoryActions.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/RenamePlayer.h"

// Failures show the texts themselves.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tt::ui {
namespace {

using testing_support::Differences;
using testing_support::FilesUnder;
using testing_support::FolderFiles;
using testing_support::MakeRound;

// Bob&Ann(Easy) of two Rounds, Bob&Cy(Hard) and Rob&Tom(Easy) of one each:
// Bob is Player 1 of two Player Sets, Rob of another, Ann and Tom are Player 2 names.
void RecordThreeSets(const store::DataFolder& data) {
    ASSERT_TRUE(data.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(data).ok());
    history::Keeper keeper(data);
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-11-01 20:10:00").ok());
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Ann", "Easy", 64, 90), "2026-11-01 20:11:00").ok());
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Bob", "Cy", "Hard", 70, 60), "2026-11-01 20:12:00").ok());
    ASSERT_TRUE(keeper.RecordRound(MakeRound("Rob", "Tom", "Easy", 90, 50), "2026-11-01 20:13:00").ok());
}

// The Player Sets' files, as their names stand in Data/Players.
QStringList PlayerFiles(const store::DataFolder& data) {
    QStringList names;
    for (const auto& e : std::filesystem::directory_iterator(data.Players()))
        if (e.is_regular_file()) names << QString::fromStdString(e.path().filename().string());
    names.sort();
    return names;
}

// The files but the histories, which keep the rename and its undo.
FolderFiles WithoutHistories(FolderFiles files) {
    std::erase_if(files, [](const auto& f) { return f.first.starts_with("History/"); });
    return files;
}

QString NoticeOf(const QWidget& window) {
    auto* label = window.findChild<QLabel*>(QStringLiteral("Notice"));
    return label && label->isVisible() ? label->text() : QString();
}

// What came up while a RenameDriver lived.
struct Seen {
    // The dialog as it opened.
    QString title, choice1, choice2, name, selected, where;
    bool player1Checked = false, renameEnabled = true, nameHasFocus = false;
    // The dialog still open after Rename, and the reason it showed.
    bool stayedOpen = false;
    QString refusal;
    // The question boxes.
    QStringList questions, buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // History after the dialog closed (when driven from the menu).
    QString key, notice;
    int selectedRow = -2;

    void Opened(const RenamePlayerDialog& dialog) {
        title = dialog.windowTitle();
        choice1 = dialog.player1->text();
        choice2 = dialog.player2->text();
        player1Checked = dialog.player1->isChecked();
        name = dialog.newName->text();
        selected = dialog.newName->selectedText();
        nameHasFocus = QApplication::focusWidget() == dialog.newName;
        where = dialog.where->text();
        renameEnabled = dialog.rename->isEnabled();
    }
};

// Answers the windows that come up while it lives. On the Rename Player
// dialog: the player of `role` chosen, `name` typed over the name, Rename.
// A box: kept and answered with its verb (`join`) or Cancel. The
// dialog still open after that: kept and cancelled. With `viaHistory`,
// History (opened from the menu) has "Rename Player..." pressed on its
// first Round, and is closed once the dialog has gone.
class RenameDriver {
public:
    RenameDriver(int role, QString name, bool join, bool viaHistory = false)
        : role_(role), name_(std::move(name)), join_(join), viaHistory_(viaHistory), watch_([this] { Look(); }) {}
    Seen seen;
    bool driven = false, closed = false;

private:
    // Pressed once this look is over, so that the windows it opens are answered by the next.
    static void Press(QAbstractButton* button) {
        QTimer::singleShot(0, button, [button] { button->click(); });
    }

    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.questions << box->text();
            seen.icon = box->icon();
            QAbstractButton* answer = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
                if (box->buttonRole(b) == (join_ ? QMessageBox::YesRole : QMessageBox::RejectRole)) answer = b;
            }
            seen.buttons.sort();
            // A box that is no question (an error) is closed, so that the test goes on to say what failed.
            Press(answer ? answer : box->escapeButton());
            return;
        }
        if (renaming_) return;
        if (auto* dialog = qobject_cast<RenamePlayerDialog*>(modal)) {
            if (driven) {
                seen.stayedOpen = true;
                seen.refusal = dialog->refusal->isVisible() ? dialog->refusal->text() : QString();
                Press(dialog->cancel);
                return;
            }
            if (!dialog->isActiveWindow()) return;  // it sets the focus as it becomes active
            driven = true;
            seen.Opened(*dialog);
            if (role_ == 2) dialog->player2->click();
            QTest::keyClicks(dialog->newName, name_);
            // History is looked at again once the dialog is gone, which is
            // once the screen has done all it does after it.
            QObject::connect(dialog, &QObject::destroyed, &watch_, [this] {
                dialogGone_ = true;
                watch_.Poke();
            });
            // The dialog is looked at again only once Rename is over.
            renaming_ = true;
            QTimer::singleShot(0, dialog->rename, [this, button = dialog->rename] {
                button->click();
                renaming_ = false;
                watch_.Poke();
            });
            return;
        }
        auto* screen = qobject_cast<HistoryScreen*>(modal);
        if (!screen || !viaHistory_ || closed) return;
        if (!driven) {
            screen->table->selectRow(0);
            Press(screen->renamePlayer);
            return;
        }
        if (!dialogGone_) return;
        closed = true;
        seen.key = screen->sets->currentText();
        seen.notice = NoticeOf(*screen);
        seen.selectedRow = screen->SelectedRow();
        QTimer::singleShot(0, screen, &QDialog::reject);
    }

    int role_;
    QString name_;
    bool join_, viaHistory_;
    bool renaming_ = false, dialogGone_ = false;
    testing::WindowWatch watch_;
};

// A folder of the three Player Sets, and History on Bob&Ann(Easy) with its first Round selected.
struct OnScreen {
    void Open() {
        RecordThreeSets(data);
        screen = std::make_unique<HistoryScreen>(nullptr, keeper, [this] { ++changes; });
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(testing::WaitActive(screen.get()));
        ASSERT_EQ(screen->sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
        screen->table->selectRow(0);
        ASSERT_EQ(screen->SelectedRow(), 0);
    }

    // Presses "Rename Player..." with a driver answering the windows.
    Seen Rename(int role, const QString& name, bool join) {
        RenameDriver driver(role, name, join);
        screen->renamePlayer->click();
        EXPECT_TRUE(driver.driven) << "the dialog came up";
        return driver.seen;
    }

    QTemporaryDir dir;
    store::DataFolder data{dir.path().toStdString()};
    history::Keeper keeper{data};
    int changes = 0;
    std::unique_ptr<HistoryScreen> screen;
};

TEST(RenameOnScreen, TheDialogOpensOnThePlayerSetOnShowWithPlayer1sNameSelected) {
    OnScreen s;
    s.Open();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(s.screen->renamePlayer->text(), QStringLiteral("Re&name Player..."));
    EXPECT_TRUE(s.screen->renamePlayer->isEnabled());
    const FolderFiles before = FilesUnder(s.data.Data());

    // As it opens; then Player 2 chosen, which puts his name in the box; the
    // box emptied or holding the name as it is leaves nothing to rename.
    Seen seen;
    QStringList player2;
    bool disabledEmpty = false, enabledOther = false;
    testing::WindowWatch watch([&] {
        auto* dialog = qobject_cast<RenamePlayerDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow() || !seen.title.isEmpty()) return;
        seen.Opened(*dialog);
        dialog->player2->click();
        player2 << dialog->where->text() << dialog->newName->text() << dialog->newName->selectedText()
                << (dialog->rename->isEnabled() ? "enabled" : "disabled");
        dialog->newName->clear();
        disabledEmpty = !dialog->rename->isEnabled();
        QTest::keyClicks(dialog->newName, QStringLiteral("Anne"));
        enabledOther = dialog->rename->isEnabled();
        dialog->cancel->click();
    });
    s.screen->renamePlayer->click();
    EXPECT_EQ(seen.title, QStringLiteral("Rename Player"));
    EXPECT_EQ(seen.choice1, QStringLiteral("Player &1: Bob"));
    EXPECT_EQ(seen.choice2, QStringLiteral("Player &2: Ann"));
    EXPECT_TRUE(seen.player1Checked);
    EXPECT_EQ(seen.name, QStringLiteral("Bob"));
    EXPECT_EQ(seen.selected, QStringLiteral("Bob"));
    EXPECT_TRUE(seen.nameHasFocus);
    EXPECT_EQ(seen.where, QStringLiteral("The name changes in every Player Set where Bob is Player 1."));
    EXPECT_FALSE(seen.renameEnabled) << "the name as it is";
    EXPECT_EQ(player2, (QStringList{QStringLiteral("The name changes in every Player Set where Ann is Player 2."),
                                    QStringLiteral("Ann"), QStringLiteral("Ann"), QStringLiteral("disabled")}));
    EXPECT_TRUE(disabledEmpty);
    EXPECT_TRUE(enabledOther);
    EXPECT_EQ(Differences(before, FilesUnder(s.data.Data())), "");
    EXPECT_EQ(s.changes, 0);
}

TEST(RenameOnScreen, IsDisabledWithoutAPlayerSet) {
    QTemporaryDir dir;
    store::DataFolder data{dir.path().toStdString()};
    history::Keeper keeper{data};
    HistoryScreen screen(nullptr, keeper, [] {});
    EXPECT_FALSE(screen.renamePlayer->isEnabled());
}

TEST(RenameOnScreen, RenamesInEveryPlayerSetOrSaysWhyNotAndAsksBeforeJoiningTwoNames) {
    const QString others = QStringLiteral("Rob&Tom(Easy)");
    struct Case {
        const char* what;
        int role;
        QString name;
        bool join;
        // After: the Player Sets (none: as before), the one History shows, the notice.
        QStringList sets;
        QString shown, notice;
        const char* refusal;  // part of the reason said in the dialog
        bool asks;
    };
    const Case cases[] = {
        {"Player 1 in both his Player Sets", 1, "Bill", false,
         {"Bill&Ann(Easy)", "Bill&Cy(Hard)", others}, "Bill&Ann(Easy)",
         "Renamed Bob to Bill in 2 Player Sets (Ctrl+Z takes it back)", nullptr, false},
        {"Player 2 in her one", 2, "Anne", false,
         {"Bob&Anne(Easy)", "Bob&Cy(Hard)", others}, "Bob&Anne(Easy)",
         "Renamed Ann to Anne in 1 Player Set (Ctrl+Z takes it back)", nullptr, false},
        {"Player 1 to a Player 2's name", 1, "Tom", false, {}, "", "", "cannot be both", false},
        {"joining Bob to Rob, cancelled", 1, "Rob", false, {}, "", "", nullptr, true},
        {"joining Bob to Rob", 1, "Rob", true,
         {"Rob&Ann(Easy)", "Rob&Cy(Hard)", others}, "Rob&Ann(Easy)",
         "Renamed Bob to Rob in 2 Player Sets (Ctrl+Z takes it back)", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnScreen fresh;  // a folder of its own
        fresh.Open();
        if (::testing::Test::HasFatalFailure()) return;
        const FolderFiles before = FilesUnder(fresh.data.Data());
        const QStringList setsBefore = PlayerSetKeys(fresh.data);
        const Seen seen = fresh.Rename(c.role, c.name, c.join);

        if (c.asks) {
            ASSERT_EQ(seen.questions.size(), 1);
            EXPECT_TRUE(seen.questions[0].contains(
                QStringLiteral("\n\nBob&Ann(Easy) → Rob&Ann(Easy)\nBob&Cy(Hard) → Rob&Cy(Hard)")))
                << seen.questions[0].toStdString();
            EXPECT_TRUE(seen.questions[0].startsWith(QStringLiteral("Rob is already")));
            EXPECT_EQ(seen.icon, QMessageBox::Warning);
            EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&Join Names")}));
        } else {
            EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(QStringLiteral(" | ")).toStdString();
        }
        if (c.refusal) {
            EXPECT_TRUE(seen.refusal.contains(QString::fromLatin1(c.refusal))) << seen.refusal.toStdString();
        }

        if (c.sets.isEmpty()) {
            // Nothing written; the dialog stayed open for the name to be mended.
            EXPECT_TRUE(seen.stayedOpen);
            EXPECT_EQ(Differences(before, FilesUnder(fresh.data.Data())), "");
            EXPECT_EQ(PlayerSetKeys(fresh.data), setsBefore);
            EXPECT_EQ(fresh.changes, 0);
            EXPECT_EQ(fresh.screen->sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
            continue;
        }
        EXPECT_FALSE(seen.stayedOpen);
        EXPECT_EQ(seen.refusal, QString());
        // The new keys on disk, in the list and on the screen; the old ones gone.
        QStringList sorted = c.sets;
        sorted.sort();
        EXPECT_EQ(PlayerFiles(fresh.data), sorted);
        EXPECT_EQ(PlayerSetKeys(fresh.data), c.sets);
        for (const QString& key : c.sets)
            EXPECT_TRUE(std::filesystem::exists(history::HistoryPath(fresh.data, key.toStdString()))) << key.toStdString();
        for (const QString& key : setsBefore)
            if (!c.sets.contains(key)) {
                EXPECT_FALSE(std::filesystem::exists(fresh.data.PlayerSetPath(key.toStdString()))) << key.toStdString();
                EXPECT_FALSE(std::filesystem::exists(history::HistoryPath(fresh.data, key.toStdString()))) << key.toStdString();
            }
        QStringList listed;
        for (int i = 0; i < fresh.screen->sets->count(); ++i) listed << fresh.screen->sets->itemText(i);
        EXPECT_EQ(listed, c.sets);
        EXPECT_EQ(fresh.screen->sets->currentText(), c.shown);
        EXPECT_EQ(fresh.screen->SelectedRow(), 0) << "the Round selected before";
        EXPECT_EQ(fresh.screen->table->rowCount(), 2);
        EXPECT_EQ(NoticeOf(*fresh.screen), c.notice);
        EXPECT_EQ(fresh.changes, 1);

        // Ctrl+Z here takes it back in every Player Set: the one on show back
        // under its old key with the same Round selected, the files as before.
        fresh.screen->activateWindow();
        ASSERT_TRUE(testing::WaitActive(fresh.screen.get()));
        QTest::keyClick(fresh.screen->table, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Differences(WithoutHistories(before), WithoutHistories(FilesUnder(fresh.data.Data()))), "");
        EXPECT_EQ(PlayerSetKeys(fresh.data), setsBefore);
        EXPECT_EQ(fresh.screen->sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
        EXPECT_EQ(fresh.screen->SelectedRow(), 0);
        EXPECT_EQ(fresh.changes, 2);
    }
}

// A rename that joins Bob&Ann(Easy) with Rob&Ann(Easy): the Round selected
// stays selected under its new number, and after Ctrl+Z under its old one.
TEST(RenameOnScreen, AJoinKeepsTheSelectedRoundSelectedThroughItsUndo) {
    OnScreen fresh;
    fresh.Open();
    if (::testing::Test::HasFatalFailure()) return;
    // Played between Bob's two Rounds with Ann.
    ASSERT_TRUE(fresh.keeper.RecordRound(MakeRound("Rob", "Ann", "Easy", 50, 60), "2026-11-01 20:10:30").ok());
    fresh.screen->table->selectRow(1);
    const Seen seen = fresh.Rename(1, QStringLiteral("Rob"), true);
    ASSERT_EQ(seen.questions.size(), 1);
    EXPECT_TRUE(seen.questions[0].contains(QStringLiteral("Bob&Ann(Easy) → Rob&Ann(Easy), joined")))
        << seen.questions[0].toStdString();
    EXPECT_EQ(fresh.screen->sets->currentText(), QStringLiteral("Rob&Ann(Easy)"));
    EXPECT_EQ(fresh.screen->table->rowCount(), 3);
    EXPECT_EQ(fresh.screen->SelectedRow(), 2) << "Bob's second Round, now the third";
    EXPECT_EQ(NoticeOf(*fresh.screen),
              QStringLiteral("Renamed Bob to Rob in 2 Player Sets; Bob&Ann(Easy) is joined with Rob&Ann(Easy) "
                             "(Ctrl+Z takes it back)"));

    fresh.screen->activateWindow();
    ASSERT_TRUE(testing::WaitActive(fresh.screen.get()));
    QTest::keyClick(fresh.screen->table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(fresh.screen->sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
    EXPECT_EQ(fresh.screen->table->rowCount(), 2);
    EXPECT_EQ(fresh.screen->SelectedRow(), 1);
    // Both listed again, in the order their first Rounds were played.
    EXPECT_EQ(PlayerSetKeys(fresh.data),
              (QStringList{QStringLiteral("Bob&Ann(Easy)"), QStringLiteral("Rob&Ann(Easy)"), QStringLiteral("Bob&Cy(Hard)"),
                           QStringLiteral("Rob&Tom(Easy)")}));
}

TEST(RenameOnScreen, TheQuestionBeforeJoiningNamesSaysWhichPlayerSetsAreJoined) {
    history::RenamePlan plan;
    plan.from = "Bob";
    plan.to = "Rob";
    plan.sets = {{"Bob&Ann(Easy)", "Rob&Ann(Easy)"}, {"Bob&Cy(Hard)", "Rob&Cy(Hard)"}};
    plan.joins = {"Bob&Ann(Easy)"};
    const QString question = JoinQuestion(plan);
    EXPECT_TRUE(question.contains(QStringLiteral("\n\nBob&Ann(Easy) → Rob&Ann(Easy), joined\nBob&Cy(Hard) → Rob&Cy(Hard)\n\n")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("the Rounds of both become one Player Set, in the order they were played.")))
        << question.toStdString();
    plan.joins.clear();
    EXPECT_FALSE(JoinQuestion(plan).contains(QStringLiteral("joined")));
}

// From the main window's menu, as the person goes: History, Rename Player...,
// Bob to Bill; then File > Undo names the rename and brings every file back.
TEST(RenameFromTheMenu, FileUndoBringsTheFilesBack) {
    testing::Harness h;
    RecordThreeSets(h.Data());
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    QAction* historyItem = form->findChild<QAction*>(QStringLiteral("mnuFileHistory"));
    QAction* undo = form->findChild<QAction*>(QStringLiteral("mnuFileUndo"));
    ASSERT_TRUE(historyItem && undo);
    const FolderFiles before = FilesUnder(h.Data().Data());

    RenameDriver driver(1, QStringLiteral("Bill"), false, true);
    historyItem->trigger();
    ASSERT_TRUE(driver.closed);
    EXPECT_EQ(driver.seen.key, QStringLiteral("Bill&Ann(Easy)"));
    EXPECT_EQ(driver.seen.selectedRow, 0);
    EXPECT_EQ(driver.seen.notice, QStringLiteral("Renamed Bob to Bill in 2 Player Sets (Ctrl+Z takes it back)"));
    EXPECT_EQ(PlayerFiles(h.Data()), (QStringList{QStringLiteral("Bill&Ann(Easy)"), QStringLiteral("Bill&Cy(Hard)"),
                                                  QStringLiteral("Rob&Tom(Easy)")}));

    form->activateWindow();
    ASSERT_TRUE(testing::WaitActive(form));
    EXPECT_EQ(undo->text().toStdString(), "&Undo Rename of Bob to Bill");
    undo->trigger();
    EXPECT_EQ(Differences(WithoutHistories(before), WithoutHistories(FilesUnder(h.Data().Data()))), "");
    for (const char* key : {"Bob&Ann(Easy)", "Bob&Cy(Hard)"})
        EXPECT_TRUE(std::filesystem::exists(history::HistoryPath(h.Data(), key))) << key;
    for (const char* key : {"Bill&Ann(Easy)", "Bill&Cy(Hard)"})
        EXPECT_FALSE(std::filesystem::exists(history::HistoryPath(h.Data(), key))) << key;
    EXPECT_TRUE(NoticeOf(*form).startsWith(QStringLiteral("Undone: Rename of Bob to Bill"))) << NoticeOf(*form).toStdString();
}

}  // namespace
}  // namespace tt::ui
