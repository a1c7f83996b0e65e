// Every window as a screen reader reads it: a walk through each window's
// accessibility tree, on each of its screens, that fails on a showing object
// the focus can reach without a name or read as a mere "filler" on the
// desktop's bus, and on an object that can be pressed but offers no press
// action. Each chart is one object named by its title, and its marker's
// moves are announced.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <set>
#include <string>
#include <vector>

#include "UiHarness.h"
#include "history/Keeper.h"
#include "recording/Recording.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "history/CsvExport.h"
#include "history/CsvImport.h"
#include "history/CsvMergePlan.h"
#include "ui/history/ExportSince.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/MergePreview.h"
#include "ui/history/RenamePlayer.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"
#include "ui/screens/AboutBox.h"
#include "ui/screens/Help.h"
#include "ui/sync/KeepInStepDialog.h"
#include "ui/sync/KeepInStepRunner.h"
#include "support/ManualClock.h"
#include "sync/KeepInStep.h"
#include "ui/screens/Form1.h"
#include "ui/screens/Form2.h"

namespace tt::ui {
namespace {

using testing::FlushDeletes;
using testing::Harness;
using testing_support::MakeRound;

// Something a click presses: it says so with a clicked() signal of its own.
// (Only what the focus reaches is a control; a picture whose click the window
// takes, say, is not.)
bool Pressable(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    for (const char* signal : {"clicked()", "clicked(bool)", "Clicked()"})
        if (meta->indexOfSignal(signal) >= 0) return true;
    return false;
}

std::string Describe(QAccessibleInterface* face) {
    const QObject* object = face->object();
    std::string what = object ? object->metaObject()->className() : "(no object)";
    if (object && !object->objectName().isEmpty()) what += " " + object->objectName().toStdString();
    if (object && object->parent()) what += std::string(" in ") + object->parent()->metaObject()->className();
    return what + " [role " + std::to_string(face->role()) + "]";
}

// What a screen reader would stumble on in `window`; `seen` counts the objects read.
std::vector<std::string> Faults(QWidget* window, int& seen) {
    std::vector<std::string> faults;
    std::set<QAccessibleInterface*> visited;
    std::vector<QAccessibleInterface*> todo = {QAccessible::queryAccessibleInterface(window)};
    while (!todo.empty()) {
        QAccessibleInterface* face = todo.back();
        todo.pop_back();
        if (!face || !face->isValid() || !visited.insert(face).second) continue;
        const QAccessible::State state = face->state();
        if (state.invisible) continue;
        ++seen;
        for (int i = 0; i < face->childCount(); ++i) todo.push_back(face->child(i));
        // A table's cell is named by what it holds; a blank one is read as blank.
        if (state.focusable && face->role() != QAccessible::Cell && face->text(QAccessible::Name).trimmed().isEmpty())
            faults.push_back(Describe(face) + " has no name");
        const QAccessible::Role role = face->role();
        if (state.focusable && (role == QAccessible::Client || role == QAccessible::Whitespace || role == QAccessible::NoRole))
            faults.push_back(Describe(face) + " can have the focus but is read as a filler");
        if (state.focusable && !state.disabled && face->object() && Pressable(face->object())) {
            // A radio button or a check box is pressed by its toggle.
            const auto* button = qobject_cast<const QAbstractButton*>(face->object());
            const bool toggles = button && button->isCheckable();
            const QString press = toggles ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction();
            QAccessibleActionInterface* actions = face->actionInterface();
            if (!actions || !actions->actionNames().contains(press))
                faults.push_back(Describe(face) + (toggles ? " offers no toggle action" : " offers no press action"));
        }
    }
    return faults;
}

void ExpectReadable(QWidget* window, const char* screen, int atLeast) {
    ASSERT_NE(window, nullptr) << screen;
    int seen = 0;
    const std::vector<std::string> faults = Faults(window, seen);
    EXPECT_TRUE(faults.empty()) << screen << ":\n" << ::testing::PrintToString(faults);
    EXPECT_GE(seen, atLeast) << screen << ": the walk did not reach the window's controls";
}

QAccessibleInterface* Face(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

class AccessibilityTest : public ::testing::Test {
protected:
    // Accessibility on, as a screen reader turns it on: an offscreen
    // platform has no desktop bus to say so, so it is told.
    static void SetUpTestSuite() {
        if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) platform->setActive(true);
        QAccessible::setActive(true);
    }

    void Record(const store::DataFolder& data, int rounds, int total1, int total2) {
        ASSERT_TRUE(data.EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(data).ok());
        for (int i = 0; i < rounds; ++i)
            ASSERT_TRUE(history::Keeper(data)
                            .RecordRound(MakeRound("Bob", "Ann", "Easy", total1, total2), "2026-11-01 20:1" + std::to_string(i) + ":00")
                            .ok());
    }
};

TEST_F(AccessibilityTest, TheSplash) {
    Screens screens;
    screens.splash = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form1>(m); };
    Harness h(std::move(screens));
    h.manager->Start();
    ExpectReadable(h.manager->Splash(), "splash", 1);
}

// The home page, the two welcome pages and the statistics screen on a decided
// Current page, where "RESTART" is on show: every picture button among them is
// read as a push button that can be pressed, and pressing it through the
// screen reader does what a click does.
TEST_F(AccessibilityTest, TheMainWindowOnEveryScreen) {
    Harness h;
    Record(h.Data(), 6, 90, 50);
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    ExpectReadable(form, "home page", 10);
    QAccessibleInterface* instructions = Face(form->Picture9);
    EXPECT_EQ(instructions->role(), QAccessible::Button);
    EXPECT_EQ(instructions->text(QAccessible::Name), QStringLiteral("Instructions"));

    instructions->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    h.clock.Advance(1);
    ASSERT_EQ(form->Page(), 1) << "pressed through the screen reader as by a click";
    ExpectReadable(form, "welcome page 1", 3);
    EXPECT_EQ(Face(form->Picture6)->role(), QAccessible::Button);
    Face(form->Picture6)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    h.clock.Advance(1);
    ASSERT_EQ(form->Page(), 2);
    ExpectReadable(form, "welcome page 2", 3);
    EXPECT_EQ(Face(form->Picture7)->role(), QAccessible::Graphic) << "the sample sheet is a picture, not a button";

    form->OpenStatistics();
    h.clock.Advance(2);
    form->Combo1->setEditText(QStringLiteral("Current"));
    form->Combo2->setEditText(QStringLiteral("Bob&Ann(Easy)"));
    form->Command2->click();
    h.clock.Advance(2);
    ASSERT_TRUE(form->Picture10->isVisible()) << "RESTART is on show";
    ExpectReadable(form, "statistics, Current page", 10);
    for (PictureBox* button : {form->Picture9, form->Picture10, form->Picture11, form->Picture12}) {
        EXPECT_EQ(Face(button)->role(), QAccessible::Button) << button->objectName().toStdString();
        EXPECT_TRUE(Face(button)->state().focusable) << button->objectName().toStdString();
    }
    // The two lists' edit lines carry the lists' names.
    EXPECT_EQ(Face(form->Combo1->lineEdit())->text(QAccessible::Name), QStringLiteral("Record Set"));
    EXPECT_EQ(Face(form->Combo2->lineEdit())->text(QAccessible::Name), QStringLiteral("Player Set"));
}

TEST_F(AccessibilityTest, TheEntryScreenBeforeAndAfterUpDate) {
    Harness h;
    Form3* main = h.Start();
    ASSERT_NE(main, nullptr);
    h.manager->ShowEntry();
    FlushDeletes();
    auto* form = qobject_cast<Form2*>(h.manager->Entry());
    ASSERT_NE(form, nullptr);
    ExpectReadable(form, "entry screen", 40);
    for (auto [combo, name] : {std::pair{form->comboa, "Player 1 name"}, std::pair{form->Combob, "Player 2 name"},
                               std::pair{form->Comboc, "Difficulty"}})
        EXPECT_EQ(Face(combo->lineEdit())->text(QAccessible::Name), QString::fromLatin1(name));
    form->UpDate();
    ExpectReadable(form, "entry screen after UpDate", 40);
}

TEST_F(AccessibilityTest, TheHistoryAndRivalryScreens) {
    QTemporaryDir dir;
    store::DataFolder data(dir.path().toStdString());
    Record(data, 3, 80, 64);
    history::Keeper keeper(data);
    HistoryScreen history(nullptr, keeper, [] {});
    history.show();
    ASSERT_TRUE(testing::WaitExposed(&history));
    ExpectReadable(&history, "History", 8);
    RenamePlayerDialog rename(&history, keeper, QStringLiteral("Bob&Ann(Easy)"));
    rename.show();
    ASSERT_TRUE(testing::WaitExposed(&rename));
    ExpectReadable(&rename, "Rename Player", 6);
    rename.close();

    RivalryScreen rivalry(nullptr, rivalry::ReadSets(data));
    rivalry.show();
    ASSERT_TRUE(testing::WaitExposed(&rivalry));
    for (bool tables : {false, true}) {
        rivalry.showTables->setChecked(tables);
        for (int tab = 0; tab < rivalry.tabs->count(); ++tab) {
            rivalry.tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            ExpectReadable(&rivalry, (rivalry.tabs->tabText(tab) + (tables ? QStringLiteral(" as tables") : QString())).toStdString().c_str(), 8);
        }
    }
}

// What a screen reader is told, caught where the desktop's bus would be.
class Announcements {
public:
    Announcements() { previous_ = QAccessible::installUpdateHandler(&Announcements::Take); }
    ~Announcements() { QAccessible::installUpdateHandler(previous_); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;
    // The events of `type` about `object` since the last Clear.
    int Of(const QObject* object, QAccessible::Event type) const {
        int n = 0;
        for (const auto& [o, t] : Taken())
            n += o == object && t == type;
        return n;
    }
    void Clear() { Taken().clear(); }

private:
    static std::vector<std::pair<const QObject*, QAccessible::Event>>& Taken() {
        static std::vector<std::pair<const QObject*, QAccessible::Event>> taken;
        return taken;
    }
    static void Take(QAccessibleEvent* event) { Taken().emplace_back(event->object(), event->type()); }
    QAccessible::UpdateHandler previous_ = nullptr;
};

// Each chart is one focusable object, named by its title, described with the
// period it shows, with no drawing area of its own beneath it; moving its
// marker changes its value and tells the screen reader so.
TEST_F(AccessibilityTest, EveryChartAnnouncesItsMarker) {
    QTemporaryDir dir;
    store::DataFolder data(dir.path().toStdString());
    Record(data, 3, 80, 64);
    RivalryScreen rivalry(nullptr, rivalry::ReadSets(data));
    rivalry.show();
    ASSERT_TRUE(testing::WaitExposed(&rivalry));
    Announcements told;
    const QList<RivalryChart*> charts = rivalry.Charts();
    ASSERT_EQ(charts.size(), 6);
    for (RivalryChart* chart : charts) {
        const std::string name = chart->objectName().toStdString();
        for (int tab = 0; tab < rivalry.tabs->count(); ++tab)
            if (rivalry.tabs->widget(tab)->isAncestorOf(chart)) rivalry.tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        ASSERT_TRUE(chart->isVisible()) << name;
        QAccessibleInterface* face = Face(chart);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->role(), QAccessible::Chart) << name;
        EXPECT_TRUE(face->state().focusable) << name;
        EXPECT_EQ(face->text(QAccessible::Name), chart->chart()->title()) << name;
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << name;
        EXPECT_TRUE(face->text(QAccessible::Description).contains(rivalry.periodShown->text())) << name << ": "
                                                                                                  << face->text(QAccessible::Description).toStdString();
        EXPECT_EQ(face->childCount(), 0) << name << ": read as one object";
        chart->setFocus();
        const QString before = face->text(QAccessible::Value);
        told.Clear();
        QTest::keyClick(chart, Qt::Key_End);
        EXPECT_GE(told.Of(chart, QAccessible::ValueChanged), 1) << name << ": the move is announced";
        const QString after = face->text(QAccessible::Value);
        EXPECT_FALSE(after.isEmpty()) << name;
        EXPECT_NE(after, before) << name;
        ASSERT_NE(face->valueInterface(), nullptr) << name;
        EXPECT_EQ(face->valueInterface()->currentValue().toInt(), chart->ItemCount()) << name << ": the last item, counted from 1";
        if (chart->ItemCount() > 1) {
            told.Clear();
            QTest::keyClick(chart, Qt::Key_Home);
            EXPECT_GE(told.Of(chart, QAccessible::ValueChanged), 1) << name;
            EXPECT_NE(face->text(QAccessible::Value), after) << name;
        }
    }
}

// The windows beyond the main ones: the Season Report, the merge preview,
// Export's question, Help's two windows and About.
TEST_F(AccessibilityTest, TheDialogs) {
    QTemporaryDir here, there;
    store::DataFolder hereData(here.path().toStdString()), thereData(there.path().toStdString());
    Record(hereData, 2, 80, 64);
    auto csv = history::ExportAllCsv(hereData);
    ASSERT_TRUE(csv.ok());
    ASSERT_TRUE(thereData.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(thereData).ok());
    ASSERT_TRUE(history::ImportCsv(thereData, *csv).ok());
    ASSERT_TRUE(history::Keeper(thereData).RecordRound(MakeRound("Bob", "Ann", "Easy", 70, 61), "2026-11-02 19:00:00").ok());
    auto theirs = history::ExportAllCsv(thereData);
    ASSERT_TRUE(theirs.ok());
    auto plan = history::PlanMerge(hereData, *theirs);
    ASSERT_TRUE(plan.ok());

    ReportDialog report(nullptr, rivalry::ReadSets(hereData));
    MergePreview merge(nullptr, *plan);
    ExportSinceDialog exportSince(nullptr, QStringLiteral("results.csv"), "2026-11-01 20:10:00");
    ShortcutsBox shortcuts({{QStringLiteral("Main window"), QStringLiteral("File"), QStringLiteral("History"), QStringLiteral("Ctrl+H")}});
    ManualWindow manual;
    AboutBox about(hereData.Data());
    about.ShowKeptInStep(KeptInStepText(hereData));
    // Keep in Step with another machine's file read, and one that was not.
    QTemporaryDir shared;
    const std::filesystem::path sharedPath = shared.path().toStdString();
    ASSERT_TRUE(sync::WriteOwnFile(thereData, {sharedPath, "Bob's PC"}).ok());
    testing_support::ManualClock clock;
    QWidget host;
    KeepInStepRunner runner(hereData, clock, [&host] { return &host; }, [] { return std::string("2026-12-14 12:04:00"); });
    runner.Start(sync::SharedFolder{sharedPath, "Ann's laptop"});
    runner.FinishWritesForTesting();
    QCoreApplication::processEvents();  // what the writer told
    KeepInStepDialog keepInStep(nullptr, hereData, runner);
    struct Window {
        QWidget* window;
        const char* name;
        int atLeast;
    };
    for (const Window& w : {Window{&report, "Season Report", 6}, Window{&merge, "merge preview", 4}, Window{&exportSince, "Export since", 6},
                            Window{&shortcuts, "Keyboard Shortcuts", 3}, Window{&manual, "manual", 3}, Window{&about, "About", 3},
                            Window{&keepInStep, "Keep in Step", 6}}) {
        w.window->show();
        ASSERT_TRUE(testing::WaitExposed(w.window)) << w.name;
        ExpectReadable(w.window, w.name, w.atLeast);
        w.window->hide();
    }
}

}  // namespace
}  // namespace tt::ui
