// The menus by keyboard (access keys and shortcuts), Help's shortcuts list and
// manual, the counts the newer messages print, the Export chooser, and the
// data folder's path when no file manager opens it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <map>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Keeper.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/RenamePlayer.h"
#include "ui/kit/Plural.h"
#include "ui/screens/AboutBox.h"
#include "ui/screens/Help.h"

namespace tt::ui {
namespace {

using testing::Harness;

// The letter after a single "&" (lower case), or a null character.
QChar AccessKey(const QString& text) {
    // The loop stops one short of the end because an & needs a letter after it. A doubled && is a
    // literal ampersand and is skipped, so "Rock && Roll" has no key while "Up&Date" gives d.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i;
    }
    // A null QChar means the text has no access key.
    return QChar();
}

// What is wrong with the access keys of the texts of one menu, menu bar or
// window: a text without one, or two sharing one.
QStringList AccessKeyFaults(const QStringList& texts) {
    QStringList faults;
    // taken maps each key to the first text that claimed it, so a later text on the same key names
    // that first one in its fault.
    std::map<QChar, QString> taken;
    for (const QString& text : texts) {
        const QChar key = AccessKey(text);
        if (key.isNull()) {
            faults << text + QStringLiteral(" has no access key");
        } else if (auto [it, fresh] = taken.emplace(key, text); !fresh) {
            faults << text + QStringLiteral(" shares its access key with ") + it->second;
        }
    }
    return faults;
}

QStringList AccessKeyFaults(const QList<QAction*>& items) {
    QStringList texts;
    for (const QAction* a : items)
        if (!a->isSeparator()) texts << a->text();
    return AccessKeyFaults(texts);
}

// The same, of the buttons with a text and the labels of boxes that `window` shows.
QStringList AccessKeyFaultsOfWindow(const QWidget& window) {
    QStringList texts;
    // Hidden buttons and buttons without text are left out.
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty()) texts << b->text();
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (l->isVisible() && l->buddy()) texts << l->text();
    QStringList faults;
    // Each fault is prefixed with the window title, so results gathered from several windows can
    // be told apart.
    for (const QString& fault : AccessKeyFaults(texts)) faults << window.windowTitle() + QStringLiteral(": ") + fault;
    return faults;
}

// Every menu bar and menu of every window open now.
QStringList AccessKeyFaultsOfEveryMenu() {
    QStringList faults;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Each menu bar and each menu is checked on its own, so the same letter may be used in two
        // different menus.
        for (QMenuBar* bar : window->findChildren<QMenuBar*>()) faults << AccessKeyFaults(bar->actions());
        for (QMenu* menu : window->findChildren<QMenu*>()) faults << AccessKeyFaults(menu->actions());
    }
    return faults;
}

TEST(AccessKeyTest, TheCheckFindsAMissingOrSharedKey) {
    QMenu menu;
    menu.addAction(QStringLiteral("&Undo"));
    menu.addAction(QStringLiteral("Up&Date"));
    menu.addSeparator();
    // The separator is not reported, &Undo takes u and Up&Date takes d, so there is no fault yet.
    EXPECT_TRUE(AccessKeyFaults(menu.actions()).isEmpty());
    menu.addAction(QStringLiteral("&Update"));
    menu.addAction(QStringLiteral("Rock && Roll"));
    // Faults follow the order of the texts: first &Update clashing with the earlier &Undo, then
    // Rock && Roll, which holds only a literal ampersand.
    EXPECT_EQ(AccessKeyFaults(menu.actions()),
              (QStringList{"&Update shares its access key with &Undo", "Rock && Roll has no access key"}));
}

TEST(AccessKeyTest, NoMenuOfAnyWindowHasTwoItemsOnOneKey) {
    Harness h;
    ASSERT_NE(h.Start(), nullptr);
    // The check runs first with the main window as Start leaves it, then again after the entry
    // screen has taken its place.
    EXPECT_EQ(AccessKeyFaultsOfEveryMenu(), QStringList());
    ASSERT_NE(h.manager->ShowEntry(), nullptr);  // the entry screen, in the main window's place
    EXPECT_EQ(AccessKeyFaultsOfEveryMenu(), QStringList());
}

// The windows of Export, Import, History and Rename: every button, and every
// box's label, has an access key of its own.
TEST(AccessKeyTest, EveryButtonOfExportImportHistoryAndRenameHasItsOwnKey) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    // A Round is on record before Export is asked for.
    ASSERT_TRUE(history::Keeper(h.Data())
                    .RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-11-01 20:10:00")
                    .ok());
    QTemporaryDir dir;
    QStringList faults;
    int fileDialogs = 0;
    // answer is handed each modal as it opens and checks its keys. It accepts an input dialog,
    // gives the first file dialog a path in the temporary folder and accepts it, and rejects any
    // other dialog.
    const auto answer = [&](QWidget* modal) {
        faults << AccessKeyFaultsOfWindow(*modal);
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (qobject_cast<QInputDialog*>(modal)) {
            dialog->accept();
        } else if (qobject_cast<QFileDialog*>(modal) && name && fileDialogs++ == 0) {
            name->setText(dir.filePath(QStringLiteral("out.csv")));  // on to what is to be written
            dialog->accept();
        } else if (dialog) {
            dialog->reject();
        }
    };
    // Export shows three modals in turn: its chooser, the file dialog, and then a second window
    // with the chooser's title.
    EXPECT_EQ(testing::AnswerEachModal([&] { form->findChild<QAction*>(QStringLiteral("mnuFileExport"))->trigger(); }, answer),
              (QStringList{QStringLiteral("Export Results"), QStringLiteral("Export to CSV File"), QStringLiteral("Export Results")}));
    // Import's file dialog is rejected, so that is the only window it shows.
    EXPECT_EQ(testing::AnswerEachModal([&] { form->findChild<QAction*>(QStringLiteral("mnuFileImport"))->trigger(); }, answer),
              QStringList{QStringLiteral("Import CSV File")});
    history::Keeper keeper(h.Data());
    // The history screen and rename dialog are built directly on the same data, then shown,
    // because only visible buttons and labels are checked.
    HistoryScreen history(nullptr, keeper, [] {});
    RenamePlayerDialog rename(nullptr, keeper, QStringLiteral("Bob&Ann(Easy)"));
    for (QDialog* window : {static_cast<QDialog*>(&history), static_cast<QDialog*>(&rename)}) {
        window->show();
        ASSERT_TRUE(testing::WaitExposed(window));
        faults << AccessKeyFaultsOfWindow(*window);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Alt and the menu's letter open it; the item's letter chooses the item. The
// window's handlers are taken off the items first, so that nothing they do
// happens here.
TEST(AccessKeyTest, EveryItemIsReachedByItsKeysAndHasItsShortcut) {
    Harness h;
    {
        // Two Rounds, one of them undone: Undo and Redo both have something to do.
        ASSERT_TRUE(h.Data().EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
        history::Keeper keeper(h.Data());
        ASSERT_TRUE(keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-11-01 20:10:00").ok());
        ASSERT_TRUE(keeper.RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 64, 90), "2026-11-01 20:11:00").ok());
        ASSERT_TRUE(keeper.Revert("Bob&Ann(Easy)", "2026-11-01 20:12:00").ok());
    }
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    // Key clicks reach the menus only once the form is the active window.
    ASSERT_TRUE(testing::WaitActive(form));
    struct Item {
        Qt::Key menu;
        Qt::Key key;
        const char* name;
        const char* shortcut;
    };
    const Item items[] = {
        {Qt::Key_F, Qt::Key_D, "mnuFileUpDate", "F1"},       {Qt::Key_F, Qt::Key_S, "mnuFileStatistics", "Ctrl+S"},
        {Qt::Key_F, Qt::Key_M, "mnuFileMusic", ""},          {Qt::Key_F, Qt::Key_U, "mnuFileUndo", "Ctrl+Z"},
        {Qt::Key_F, Qt::Key_O, "mnuFileRedo", "Ctrl+Shift+Z"},
        {Qt::Key_F, Qt::Key_H, "mnuFileHistory", "Ctrl+H"},  {Qt::Key_F, Qt::Key_R, "mnuFileRivalry", "Ctrl+R"},
        {Qt::Key_F, Qt::Key_P, "mnuFileReport", "Ctrl+P"},
        {Qt::Key_F, Qt::Key_E, "mnuFileExport", "Ctrl+E"},   {Qt::Key_F, Qt::Key_I, "mnuFileImport", "Ctrl+I"},
        {Qt::Key_F, Qt::Key_X, "mnuFileExit", "Ctrl+X"},     {Qt::Key_H, Qt::Key_U, "mnuHelpManual", ""},
        {Qt::Key_H, Qt::Key_K, "mnuHelpShortcuts", ""},      {Qt::Key_H, Qt::Key_A, "mnuHelpAbout", ""},
    };
    // Only connections whose receiver is the form are cut, so the actions still emit triggered for
    // the single-shot connection below.
    for (QAction* a : form->findChildren<QAction*>()) QObject::disconnect(a, nullptr, form, nullptr);
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        // Alt with the menu's letter opens that menu as the active popup.
        QTest::keyClick(form, item.menu, Qt::AltModifier);
        QMenu* open = nullptr;
        QCoreApplication::processEvents();  // the events that follow, in turn
        ASSERT_TRUE((open = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* chosen = nullptr;
        // A single-shot connection records the action the key chooses, then disconnects itself so
        // the next item starts fresh.
        QObject::connect(open, &QMenu::triggered, open, [&](QAction* a) { chosen = a; }, Qt::SingleShotConnection);
        QTest::keyClick(open, item.key);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->objectName(), QLatin1String(item.name));
        // An empty string here means the item has no shortcut.
        EXPECT_EQ(chosen->shortcut().toString(), QLatin1String(item.shortcut));
        // Choosing an item closes its menu, so the next Alt key starts again from the window.
        EXPECT_FALSE(open->isVisible());
    }
}

TEST(ShortcutsTest, TheListHoldsEveryShortcutOfTheWindow) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    auto* item = form->findChild<QAction*>(QStringLiteral("mnuHelpShortcuts"));
    ASSERT_NE(item, nullptr);
    QStringList shown;
    // The shortcuts box is modal, so a zero-delay timer reads it from inside its event loop, joins
    // each row as window|menu|item|keys, and then closes the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<ShortcutsBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        for (int r = 0; r < box->table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < box->table->columnCount(); ++c) cells << box->table->item(r, c)->text();
            shown << cells.join(QLatin1Char('|'));
        }
        box->reject();
    });
    item->trigger();
    ASSERT_FALSE(shown.isEmpty());
    int actions = 0;
    for (const QAction* a : form->findChildren<QAction*>()) {
        // Each key of an action is checked on its own, since an action can carry several; Redo,
        // for one, is listed with both Ctrl+Shift+Z and Ctrl+Y.
        for (const QKeySequence& key : a->shortcuts()) {
            ++actions;
            const QString keys = key.toString(QKeySequence::NativeText);
            // A row lists the action if it holds the action's iconText and its keys column
            // (section 3 onward, split on ", ") contains this key sequence in native text.
            const bool listed = std::any_of(shown.begin(), shown.end(), [&](const QString& row) {
                return row.contains(a->iconText()) && row.section(QLatin1Char('|'), 3).split(QStringLiteral(", ")).contains(keys);
            });
            EXPECT_TRUE(listed) << a->text().toStdString() << " " << keys.toStdString();
        }
    }
    // At least 8 shortcut keys must have been checked, so an empty search of the actions cannot
    // pass.
    EXPECT_GE(actions, 8);
    // These exact rows pin the column layout and the joining of several keys with ", ".
    for (const char* row : {"Main window|File|History|Ctrl+H", "Main window|File|Undo|Ctrl+Z", "Main window|File|Redo|Ctrl+Shift+Z, Ctrl+Y",
                            "Main window|File|UpDate|F1", "Main window|Window|Next page|PgDown, Right",
                            "Main window|Window|Back to the start page|Esc"})
        EXPECT_TRUE(shown.contains(QLatin1String(row))) << row << "\n" << shown.join(QLatin1Char('\n')).toStdString();
}

TEST(ManualTest, HelpOpensTheManualWithItsLinksAndFindBox) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    form->findChild<QAction*>(QStringLiteral("mnuHelpManual"))->trigger();
    // The manual is found by type among the main form's children.
    auto* manual = form->findChild<ManualWindow*>();
    ASSERT_NE(manual, nullptr);
    EXPECT_TRUE(manual->isVisible());
    EXPECT_EQ(manual->windowTitle(), QStringLiteral("Using Tolvek Tourney"));
    const QString text = manual->text->toPlainText();
    for (const char* heading : {"Entering a score sheet", "The statistics pages", "History and correcting a Round",
                                "Undo and redo", "Rivalry", "Export and import", "Where your data lives"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    // The manual's text gives the data folder's path.
    EXPECT_TRUE(text.contains(QStringLiteral("~/.local/share/tolvek-tourney/Data")));

    // A link in the contents leads to its section.
    manual->text->setSource(QUrl(QStringLiteral("#export")));
    EXPECT_EQ(manual->text->source().fragment(), QStringLiteral("export"));

    // The find box finds a word, goes round at the end, and says when a word is nowhere.
    manual->find->setText(QStringLiteral("Ctrl+I"));
    QTest::keyClick(manual->find, Qt::Key_Return);
    // Return in the find box selects the next match.
    EXPECT_EQ(manual->text->textCursor().selectedText(), QStringLiteral("Ctrl+I"));
    auto* status = manual->findChild<QLabel*>(QStringLiteral("FindStatus"));
    // FindStatus stays empty when a match is found and says Not found otherwise.
    EXPECT_TRUE(status->text().isEmpty());
    manual->find->setText(QStringLiteral("zebra crossing"));
    QTest::keyClick(manual->find, Qt::Key_Return);
    EXPECT_EQ(status->text(), QStringLiteral("Not found"));

    // Asked for again, the same window comes forward.
    form->findChild<QAction*>(QStringLiteral("mnuHelpManual"))->trigger();
    // A second trigger must reuse the window rather than add another ManualWindow child.
    EXPECT_EQ(form->findChildren<ManualWindow*>().size(), 1);
}

// Through the program's English translation, as the program and these tests load it.
TEST(PluralTest, EveryCountSaysOneOrMany) {
    struct Case {
        const char* phrase;
        const char* zero;
        const char* one;
        const char* two;
    };
    const Case cases[] = {
        {kRounds, "0 Rounds", "1 Round", "2 Rounds"},
        {kPlayerSets, "0 Player Sets", "1 Player Set", "2 Player Sets"},
        {kTourneys, "0 Tourneys", "1 Tourney", "2 Tourneys"},
        {kPoints, "0 points", "1 point", "2 points"},
        {kEarlyCloses, "0 early closes", "1 early close", "2 early closes"},
    };
    // cases must cover every phrase in kCountPhrases, so a phrase added without its cases fails
    // here.
    ASSERT_EQ(std::size(cases), kCountPhrases.size()) << "a phrase without its cases";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        // Zero takes the plural form, as every count other than one does.
        EXPECT_EQ(Counted(0, c.phrase), QLatin1String(c.zero));
        EXPECT_EQ(Counted(1, c.phrase), QLatin1String(c.one));
        EXPECT_EQ(Counted(2, c.phrase), QLatin1String(c.two));
    }
}

// The chooser's title is whole and its button says what it does.
TEST(DialogTest, TheExportChooserHasAWholeTitleAndAnExportButton) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    QString title, button;
    int width = 0, titleWidth = 0;
    // QInputDialog blocks in its own event loop, so a zero-delay timer inside that loop reads its
    // title, button text and widths, then rejects it.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr) return;
        title = chooser->windowTitle();
        button = chooser->okButtonText();
        width = chooser->width();
        titleWidth = chooser->fontMetrics().horizontalAdvance(title);
        chooser->reject();
    });
    form->findChild<QAction*>(QStringLiteral("mnuFileExport"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Export Results"));
    EXPECT_EQ(button, QStringLiteral("&Export"));
    // Twice the title's text width leaves room for the title beside the window frame's buttons.
    EXPECT_GT(width, titleWidth * 2) << "room for the title beside the frame's buttons";
}

// Offscreen no file manager is registered: the box gives the path to copy.
TEST(AboutTest, WithoutAFileManagerTheBoxGivesThePathToCopy) {
    QTemporaryDir tmp;
    // The Data folder sits in a temporary place, so the path the box reports is known in advance.
    const std::filesystem::path data = std::filesystem::path(tmp.path().toStdString()) / "Data";
    std::filesystem::create_directories(data);
    const QString path = QString::fromStdString(data.string());
    // The clipboard starts empty, so the final check can pass only if CopyPath put the path there.
    QGuiApplication::clipboard()->clear();
    AboutBox about(data);
    QString told, detail;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        told = box->text();
        detail = box->informativeText();
        // The box's texts are read first; CopyPath, if the box has it, is then clicked to copy the
        // shown path.
        if (auto* copy = box->findChild<QPushButton*>(QStringLiteral("CopyPath"))) copy->click();
    });
    // OpenDataFolder returns the About box's button; clicking it opens no file manager here, so
    // the message box read above is shown instead.
    about.OpenDataFolder()->click();
    EXPECT_EQ(told, QStringLiteral("No file manager could open the data folder. It is:"));
    EXPECT_EQ(detail, path);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
}

}  // namespace
}  // namespace tt::ui
