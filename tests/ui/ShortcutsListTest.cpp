// Help > Keyboard Shortcuts knows every key: each window the program opens
// is opened here, and every key it binds (its actions' and shortcuts' keys)
// must be in the list under that window.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "history/Keeper.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/history/HistoryScreen.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"
#include "ui/screens/Form3.h"
#include "ui/screens/Help.h"

namespace tt::ui {
namespace {

// Every key bound in `window`: its own actions', its parts' actions' and its shortcuts'.
QStringList BoundKeys(const QWidget& window) {
    QList<QKeySequence> keys;
    QList<QAction*> actions = window.actions();
    actions += window.findChildren<QAction*>();
    for (const QAction* a : actions) keys += a->shortcuts();
    for (const QShortcut* s : window.findChildren<QShortcut*>()) keys += s->keys();
    QStringList shown;
    for (const QKeySequence& k : keys) shown << KeysText({k});
    shown.removeDuplicates();
    return shown;
}

// The keys the list gives `window`, one by one.
QStringList ListedKeys(const QList<ShortcutRow>& rows, const QString& window) {
    QStringList keys;
    for (const ShortcutRow& row : rows)
        if (row.window == window) keys += row.keys.split(QStringLiteral(", "));
    return keys;
}

void ExpectListed(const QWidget& window, const QString& name, const QList<ShortcutRow>& rows, int boundAtLeast) {
    SCOPED_TRACE(name.toStdString());
    const QStringList bound = BoundKeys(window);
    EXPECT_GE(bound.size(), boundAtLeast) << "the keys were looked for";
    const QStringList listed = ListedKeys(rows, name);
    for (const QString& key : bound) EXPECT_TRUE(listed.contains(key)) << key.toStdString() << " is bound but not listed";
}

TEST(ShortcutsListTest, EveryKeyAWindowBindsIsListedUnderIt) {
    testing::Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(history::Keeper(h.Data())
                    .RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", 80, 64), "2026-11-01 20:10:00")
                    .ok());
    const QList<ShortcutRow> rows = ProgramShortcuts(*form);
    ExpectListed(*form, QStringLiteral("Main window"), rows, 10);

    // The windows the main window opens, each listed under its title.
    QStringList names;
    for (const WindowKeys& w : OtherWindowsKeys()) names << QString::fromLatin1(w.window);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Entry screen"), QStringLiteral("History"), QStringLiteral("Rivalry"),
                                  QStringLiteral("Season Report"), QStringLiteral("Using Tolvek Tourney")}));
    history::Keeper keeper(h.Data());
    HistoryScreen history(nullptr, keeper, [] {});
    EXPECT_EQ(history.windowTitle(), QStringLiteral("History"));
    ExpectListed(history, history.windowTitle(), rows, 5);
    RivalryScreen rivalry(nullptr, rivalry::ReadSets(h.Data()));
    EXPECT_EQ(rivalry.windowTitle(), QStringLiteral("Rivalry"));
    ExpectListed(rivalry, rivalry.windowTitle(), rows, 2);
    ReportDialog report(nullptr, rivalry::ReadSets(h.Data()));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Season Report"));
    ExpectListed(report, report.windowTitle(), rows, 0);
    auto* manual = new ManualWindow;  // deletes itself on close
    EXPECT_EQ(manual->windowTitle(), QStringLiteral("Using Tolvek Tourney"));
    ExpectListed(*manual, manual->windowTitle(), rows, 0);
    manual->close();
    Form* entry = h.manager->ShowEntry();
    ASSERT_NE(entry, nullptr);
    ExpectListed(*entry, QStringLiteral("Entry screen"), rows, 2);
}

// The keys people looked for in the list and did not find there.
TEST(ShortcutsListTest, TheListNamesTheKeysOfEveryWindow) {
    testing::Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    const QList<ShortcutRow> rows = ProgramShortcuts(*form);
    const struct {
        const char* window;
        const char* key;
    } wanted[] = {
        {"Entry screen", "Ctrl+Return"}, {"History", "Del"},  {"History", "Ctrl+F"},  {"Rivalry", "Ctrl+Tab"},
        {"Rivalry", "Ctrl+Shift+Tab"},   {"Rivalry", "Left"}, {"Rivalry", "Right"},   {"Rivalry", "Home"},
        {"Rivalry", "End"},              {"Main window", "Ctrl+H"},
    };
    for (const auto& w : wanted)
        EXPECT_TRUE(ListedKeys(rows, QLatin1String(w.window)).contains(QLatin1String(w.key))) << w.window << ": " << w.key;
}

// The manual names every key the list gives, as a person says it.
TEST(ShortcutsListTest, TheManualNamesEveryKey) {
    testing::Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    QFile file(ManualSource().mid(3));  // "qrc:/help/..." is ":/help/..."
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QTextDocument manual;
    manual.setHtml(QString::fromUtf8(file.readAll()));
    const QString text = manual.toPlainText();
    // The keys' names in the list as the manual says them.
    const QHash<QString, QString> said = {{QStringLiteral("Del"), QStringLiteral("Delete")},
                                          {QStringLiteral("Esc"), QStringLiteral("Escape")},
                                          {QStringLiteral("PgDown"), QStringLiteral("Page Down")},
                                          {QStringLiteral("PgUp"), QStringLiteral("Page Up")},
                                          {QStringLiteral("Return"), QStringLiteral("Enter")}};
    int keys = 0;
    for (const ShortcutRow& row : ProgramShortcuts(*form)) {
        for (const QString& key : row.keys.split(QStringLiteral(", "))) {
            ++keys;
            const QString name = said.value(key, key);
            EXPECT_TRUE(text.contains(name)) << row.window.toStdString() << ", " << row.what.toStdString() << ": " << name.toStdString();
        }
    }
    EXPECT_GE(keys, 30);
}

}  // namespace
}  // namespace tt::ui
