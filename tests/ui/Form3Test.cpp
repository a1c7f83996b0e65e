// The main window: first run, load and activation, the menu, Picture9 and the
// return to the home page, the music switch, the hand-over to the entry screen.

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QApplication>
#include <atomic>
#include <functional>
#include <filesystem>
#include <thread>
#include <fstream>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Keeper.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/FaultHook.h"
#include "support/Rounds.h"
#include "support/TempFolder.h"
#include "ui/kit/Resources.h"
#include "ui/screens/Form2.h"

namespace tt::ui {
namespace {

using testing::FlushDeletes;
using testing::Harness;
using testing::WindowWatch;
namespace fs = std::filesystem;

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

TEST(Form3Test, FirstRunInAnEmptyFolderCreatesTheFoldersAndAnEmptyList) {
    Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);

    // Each of the three folders must exist after the start, and the streamed name tells which one
    // is missing.
    for (const char* folder : {"Data", "Data/Players", "Data/Setup"}) EXPECT_TRUE(fs::is_directory(h.Folder() / folder)) << folder;
    const auto list = store::ReadLines(h.Folder() / "Data/Setup/List");
    ASSERT_TRUE(list.ok());
    // The new setup list holds two lines, each "0", and names no Player Set, which is why Combo2
    // is empty below.
    EXPECT_EQ(*list, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(form->Combo2->count(), 0);
    EXPECT_EQ(Items(form->Combo1), (QStringList{"Ranking", "Tourney", "Current", "Round", "Wumpa", "Crystal", "Nitro",
                                                "Tolvek"}));
    // The text shown is not one of the eight entries above, so the prompt is checked apart from
    // the item list.
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Record Set"));
    EXPECT_EQ(form->Combo2->currentText(), QStringLiteral("Select Player Set"));
    // A clean first run puts up no message box at all.
    EXPECT_TRUE(h.messages.shown.empty());

    // The home page.
    EXPECT_EQ(form->Caption(), QStringLiteral(" Tolvek Tourney"));
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG3"));
    EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("INSTRUCTIONS"));
    EXPECT_EQ(form->Picture7->PictureName(), QStringLiteral("PIC"));
    EXPECT_EQ(form->ForeColor(), BgrColor(0xFFC0C0));
    // Every control in this list is hidden on the home page; the streamed object name tells which
    // one is not.
    for (QWidget* w : std::initializer_list<QWidget*>{form->Combo1, form->Combo2, form->Command2, form->Picture6,
                                                      form->Picture7, form->Picture10, form->Picture11,
                                                      form->Picture12, form->Line1})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(form->Picture9->isVisible());
    EXPECT_TRUE(form->Picture101->isVisible());
    EXPECT_EQ(form->Label101->text(), QStringLiteral("0"));

    // The inner area holds the whole background and every control.
    const QSize inner = form->Surface()->size();
    // The inner surface must be at least the natural size of FLAG3 in both directions, so the
    // background is not clipped.
    EXPECT_GE(inner.width(), NaturalSize(QStringLiteral("FLAG3")).width());
    EXPECT_GE(inner.height(), NaturalSize(QStringLiteral("FLAG3")).height());
    // Only direct children are checked; each one's geometry must lie inside the rectangle from the
    // origin to the inner size, and the class name tells which child spills over.
    for (QWidget* child : form->Surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(QRect(QPoint(0, 0), inner).contains(child->geometry())) << child->metaObject()->className();
    EXPECT_EQ(form->Picture9->cursor().shape(), HandCursor().shape());
}

// Two entries are appended with Zed before Ann, and the combo must keep that order, so the listing
// follows the file and does not sort by name.
TEST(Form3Test, ALoadListsThePlayerSetsInFileOrder) {
    Harness h;
    const store::DataFolder& data = h.Data();
    ASSERT_TRUE(data.EnsureFolders().ok());
    ASSERT_TRUE(store::AppendEntry(data, store::SetupList::Keys, "Zed&Amy(Hard)").ok());
    ASSERT_TRUE(store::AppendEntry(data, store::SetupList::Keys, "Ann&Bob(Easy)").ok());
    Form3* form = h.Start();
    EXPECT_EQ(Items(form->Combo2), (QStringList{"Zed&Amy(Hard)", "Ann&Bob(Easy)"}));
    EXPECT_EQ(form->Combo2->currentText(), QStringLiteral("Select Player Set"));
}

// A first Round whose history line went in and whose file and list entry a
// crash cut off: the start completes it (on its worker thread) before the
// Player Sets are listed, and the window then takes input.
TEST(Form3Test, AFirstRoundCutShortIsCompletedBeforeThePlayerSetsAreListed) {
    // The harness starts from its own empty folder, so the history, list and Player Set file below
    // are the only data the start finds.
    Harness h;
    const store::DataFolder& data = h.Data();
    ASSERT_TRUE(data.EnsureFolders().ok());
    ASSERT_TRUE(store::EnsureSetList(data).ok());
    // The list bytes are saved before the Round is recorded so they can be written back after it,
    // dropping the list entry the recording adds.
    const std::string list = testing_support::ReadBytes(data.SetupFile("List"));
    // Recording writes the history line, the Player Set file and its list entry; the next two
    // steps undo the last two, leaving only the history line as a crash would.
    ASSERT_TRUE(history::Keeper(data).RecordRound(testing_support::MakeRound("Cy", "Dee", "Hard", 70, 60), "2026-06-02 12:00:00").ok());
    std::filesystem::remove(data.PlayerSetPath("Cy&Dee(Hard)"));
    testing_support::WriteBytes(data.SetupFile("List"), list);

    // The worker thread is held at its first write until the window is seen.
    std::atomic<bool> release = false;
    const auto windowThread = std::this_thread::get_id();
    // The hook runs at each file step; on any thread but the window's it blocks until release
    // turns true, so the reconciling worker stops at its first write while the window thread goes
    // on.
    testing_support::FaultHook hold([&](store::FileStep, const std::filesystem::path&) {
        if (std::this_thread::get_id() != windowThread) release.wait(false);
        return 0;
    });
    // The manager is started directly here, and the window must be exposed while reconciling is
    // still running, which the held worker ensures.
    h.manager->Start();
    Form3* form = h.manager->Main();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(testing::WaitExposed(form));
    ASSERT_TRUE(h.manager->Reconciling());
    // While reconciling, the window takes no input and lists no Player Set.
    EXPECT_FALSE(form->isEnabled()) << "takes input while the histories are reconciled";
    EXPECT_EQ(form->Combo2->count(), 0) << "listed before the histories were reconciled";
    for (auto key : {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::CTRL | Qt::Key_Z), QKeyCombination(Qt::CTRL | Qt::Key_I)}) {
        QTest::keyClick(form, key.key(), key.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(h.manager->Entry(), nullptr) << "a shortcut reached the entry screen";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a shortcut opened a window";
        EXPECT_TRUE(h.messages.shown.empty()) << "a shortcut put up a message";
    }
    // Setting release and then notifying wakes the worker blocked in wait(false); without
    // notify_all it would stay asleep.
    release = true;
    release.notify_all();
    // Once reconciling ends, the rebuilt Player Set is listed, the window is enabled again, and
    // its file counts one Round played.
    h.WaitForReconciling();
    EXPECT_EQ(Items(form->Combo2), QStringList{"Cy&Dee(Hard)"});
    EXPECT_TRUE(form->isEnabled());
    auto file = store::LoadPlayerSet(data, "Cy&Dee(Hard)");
    ASSERT_TRUE(file.ok() && file->has_value());
    EXPECT_EQ((*file)->roundsPlayed, 1);
}

// A plain file named Data stands where the folder must be made, so the start has to report it with
// one exclamation message.
TEST(Form3Test, ADataFolderThatCannotBeMadeIsReportedOnceARun) {
    Harness h;
    std::ofstream(h.Folder() / "Data") << "a file where the folder should be";
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].flags, kMbExclamation);
    EXPECT_TRUE(h.messages.shown[0].text.contains(QStringLiteral("no Round can be recorded")));

    // Unloading and showing the main window again in the same run must not repeat the message, so
    // the count stays at one.
    h.manager->UnloadMain();
    FlushDeletes();
    h.manager->ShowMain();
    EXPECT_EQ(h.messages.shown.size(), 1u);
}

TEST(Form3Test, TheMusicSwitchRestartsPieceOneExceptRightAfterTheSplash) {
    Harness h;
    Form3* form = h.Start();
    // After one step of the harness clock Timer3 is off, and the calls show a stop followed by a
    // looping play of Mid/1.Mid under the test folder.
    h.clock.Advance(1);
    EXPECT_FALSE(form->Timer3->Enabled());
    const std::string piece1 = (h.Folder() / "Mid" / "1.Mid").string();
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"stop", "play " + piece1 + " loop"}));

    // Coming back with Mid = 1, as after the splash: the piece plays on.
    h.music.calls.clear();
    h.manager->UnloadMain();
    FlushDeletes();
    // Setting Mid to 1 before showing again stands for the return from the splash; ShowMain resets
    // it to 0 and leaves the music alone, so even twenty clock steps give no call.
    h.manager->State().Mid = 1;
    form = h.manager->ShowMain();
    EXPECT_FALSE(form->Timer3->Enabled());
    EXPECT_EQ(h.manager->State().Mid, 0);
    h.clock.Advance(20);
    EXPECT_TRUE(h.music.calls.empty());
}

// Fixture for tests that need the main window started and active, since the keyboard shortcuts
// sent to it need activation first.
class Form3MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = h.Start();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(testing::WaitActive(form));
    }
    Harness h;
    Form3* form = nullptr;
};

TEST_F(Form3MenuTest, TheMenuHoldsItsEntriesAndShortcuts) {
    // The menu bar holds exactly two menus, File first.
    ASSERT_EQ(form->MenuBar()->actions().size(), 2);  // File, then Help (AboutTest)
    EXPECT_EQ(form->mnuFile->title(), QStringLiteral("&File")) << "shown as File, opened by Alt+F";
    QStringList entries;
    for (QAction* a : form->mnuFile->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char('|') + a->shortcut().toString());
    EXPECT_EQ(entries, (QStringList{"Up&Date|F1", "&Statistics|Ctrl+S", "&Music|", "-", "&Undo|Ctrl+Z", "Red&o|Ctrl+Shift+Z",
                                    "&History...|Ctrl+H", "&Rivalry...|Ctrl+R", "Re&port...|Ctrl+P", "&Export...|Ctrl+E",
                                    "&Import...|Ctrl+I", "&Keep in Step...|Ctrl+K",
                                    "-", "E&xit|Ctrl+X"}));
    EXPECT_TRUE(form->mnuFileMusic->isCheckable());
    EXPECT_TRUE(form->mnuFileMusic->isChecked()) << "music is on by default";
}

// Triggers `item` (which returns once the window it opens is closed) and
// looks at that window with `look` before closing it.
void LookAtWhatOpens(QAction* item, const std::function<void(QWidget*)>& look) {
    // looked makes sure only the first modal window seen is passed to look and closed.
    bool looked = false;
    WindowWatch watch([&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || looked) return;
        looked = true;
        look(modal);
        modal->close();
    });
    // trigger returns only after the opened window is closed, so the watch callback has to close
    // it.
    item->trigger();
}

// File > "Rivalry..." loads the screen from its module beside the program
// (the program itself carries no Qt Charts) and shows it over the window.
TEST_F(Form3MenuTest, RivalryOpensItsScreenFromItsModule) {
    // The action is found by its object name, so its menu text and accelerator do not matter here.
    auto* rivalry = form->mnuFile->findChild<QAction*>(QStringLiteral("mnuFileRivalry"));
    ASSERT_NE(rivalry, nullptr);
    QString title;
    // charts starts at -1 so a window that never opened is told apart from one holding no charts.
    int charts = -1;
    LookAtWhatOpens(rivalry, [&](QWidget* modal) {
        title = modal->windowTitle();
        charts = 0;
        for (const QWidget* child : modal->findChildren<QWidget*>())
            if (child->inherits("QChartView")) ++charts;
    });
    EXPECT_EQ(title, QStringLiteral("Rivalry"));
    // Six chart views in all are expected on the Rivalry screen.
    EXPECT_EQ(charts, 6);  // Rounds has two: the totals and the share won
}

// File > "Report..." asks for the Player Set and period from the same module.
TEST_F(Form3MenuTest, ReportOpensItsDialogFromItsModule) {
    auto* report = form->mnuFile->findChild<QAction*>(QStringLiteral("mnuFileReport"));
    ASSERT_NE(report, nullptr);
    QString title, button;
    LookAtWhatOpens(report, [&](QWidget* modal) {
        title = modal->windowTitle();
        for (const QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->isDefault()) button = b->text();
    });
    EXPECT_EQ(title, QStringLiteral("Season Report"));
    // The default button of the dialog is the one that saves the report.
    EXPECT_EQ(button, QStringLiteral("&Save Report..."));
}

// File > "Music" off: the music stops, no screen tries to play (so no music
// message can come), and the next run starts with it off. On again: the main
// window's piece plays.
TEST_F(Form3MenuTest, MusicOffStopsItForThisAndLaterRunsAndOnPlaysPieceOneAgain) {
    // One clock step lets Timer3 start piece one before the switch is tried.
    h.clock.Advance(1);
    ASSERT_FALSE(form->Timer3->Enabled());
    h.music.calls.clear();
    form->mnuFileMusic->trigger();
    EXPECT_FALSE(form->mnuFileMusic->isChecked());
    // Turning music off gives exactly one call, a stop, and stores Off in the Music setup file.
    EXPECT_EQ(h.music.calls, std::vector<std::string>{"stop"});
    auto kept = store::ReadLines(h.Data().SetupFile("Music"));
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(*kept, std::vector<std::string>{"Off"});
    // Of the four list files only List may exist, so the switch creates none of the others.
    for (const char* list : {"List", "Lista", "Listb", "Listc"}) {
        SCOPED_TRACE(list);
        EXPECT_EQ(fs::exists(h.Data().SetupFile(list)), std::string(list) == "List") << "the Parts' files stay as they are";
    }

    // A later run, and a screen change in it: nothing is played.
    Harness next;
    std::filesystem::copy(h.Folder() / "Data", next.Folder() / "Data", std::filesystem::copy_options::recursive);
    // This Screens set-up points at next's clock, so the new manager's timers run on next.clock,
    // and each end it reports is counted in next.ends.
    Screens onItsClock;
    onItsClock.clock = &next.clock;
    next.manager = std::make_unique<ScreenManager>(next.Folder(), next.music, next.messages, onItsClock,
                                                   [&next] { ++next.ends; });
    Form3* later = next.Start();
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->mnuFileMusic->isChecked());
    next.clock.Advance(1);
    ASSERT_FALSE(later->Timer3->Enabled());
    // rfind at position 0 tests whether a call starts with "play"; no call may.
    for (const std::string& call : next.music.calls) EXPECT_EQ(call.rfind("play", 0), std::string::npos) << call;

    // Switching back on, then one clock step, must end in a looping play of MusicFile(1), and the
    // stored setting becomes On.
    later->mnuFileMusic->trigger();
    next.clock.Advance(1);
    ASSERT_FALSE(later->Timer3->Enabled());
    EXPECT_EQ(next.music.calls.back(), "play " + next.manager->MusicFile(1) + " loop");
    auto on = store::ReadLines(next.Data().SetupFile("Music"));
    ASSERT_TRUE(on.ok());
    EXPECT_EQ(*on, std::vector<std::string>{"On"});
}

TEST_F(Form3MenuTest, ControlSOpensTheStatisticsScreen) {
    // Ctrl+S moves the form to view state 3: the selection page with FLAG1 and START1, its prompt
    // printed, and its controls shown and enabled.
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->ViewState(), 3);
    EXPECT_EQ(form->Caption(), QStringLiteral(" Select..."));
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG1"));
    EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("START1"));
    EXPECT_EQ(testing::PrintedTexts(*form), (std::vector<std::string>{"Select Record & Player Sets..."}));
    for (QWidget* w : std::initializer_list<QWidget*>{form->Combo1, form->Combo2, form->Command2, form->Line1})
        EXPECT_TRUE(w->isVisible() && w->isEnabled());
    EXPECT_FALSE(form->Picture101->isVisible());
    EXPECT_FALSE(form->Label102->isVisible());
    EXPECT_FALSE(form->Timer4->Enabled());
}

TEST_F(Form3MenuTest, ControlXExitsWithTheMusicStoppedEvenFromAnEditBox) {
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    // Focus moves into Combo1's edit box, where Ctrl+X would otherwise cut the text.
    form->Combo1->lineEdit()->setFocus();
    QCoreApplication::processEvents();  // the events that follow, in turn
    ASSERT_TRUE(form->Combo1->lineEdit()->hasFocus());
    h.music.calls.clear();
    QTest::keyClick(form->Combo1->lineEdit(), Qt::Key_X, Qt::ControlModifier);
    // The key reaches the Exit action instead: one end is counted, the music only stops, and the
    // edit text is left as it was.
    EXPECT_EQ(h.ends, 1);
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Record Set")) << "Control+X cut the text instead";
}

TEST_F(Form3MenuTest, AWindowManagerCloseIsTakenAsExit) {
    // Closing the window directly takes the same exit path: one end is counted and the last music
    // call is a stop.
    form->close();
    EXPECT_EQ(h.ends, 1);
    EXPECT_EQ(h.music.calls.back(), "stop");
}

TEST_F(Form3MenuTest, F1HandsOverToTheEntryScreen) {
    // The QPointer turns null once FlushDeletes lets the deferred delete run; form is cleared
    // afterwards so the fixture keeps no dangling pointer.
    QPointer<Form3> main(form);
    QTest::keyClick(form, Qt::Key_F1);
    FlushDeletes();
    EXPECT_TRUE(main.isNull()) << "the main window stayed loaded beside the entry screen";
    EXPECT_NE(dynamic_cast<Form2*>(h.manager->Entry()), nullptr);
    form = nullptr;
}

TEST_F(Form3MenuTest, Picture9LeadsToTheWelcomePageAndBackToAFreshRace) {
    // The first click goes to view state 1 with START and no background picture; if Timer2 is
    // still on after one clock step, the welcome page never came.
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(form->ViewState(), 1);
    EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("START"));
    EXPECT_TRUE(form->PictureName().isEmpty());
    h.clock.Advance(1);
    EXPECT_FALSE(form->Timer2->Enabled()) << "the welcome page never came";

    // Label101 is set to 4 so that the return home can be seen resetting it to 0.
    form->Label101->setText(QStringLiteral("4"));
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(form->ViewState(), 0);
    EXPECT_EQ(form->Page(), 0);
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG3"));
    EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("INSTRUCTIONS"));
    EXPECT_EQ(form->Label101->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->Picture101->isVisible());
    EXPECT_TRUE(form->Printed().empty());
}

TEST_F(Form3MenuTest, StatisticsOnAWelcomePageThenPicture9ReturnsHome) {
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    // Combo1's edit text is changed so that the return home can be seen restoring both prompt
    // texts and hiding and disabling the combos.
    form->Combo1->setEditText(QStringLiteral("Round"));
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(form->ViewState(), 0);
    EXPECT_EQ(form->Caption(), QStringLiteral(" Tolvek Tourney"));
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Record Set"));
    EXPECT_EQ(form->Combo2->currentText(), QStringLiteral("Select Player Set"));
    for (QWidget* w : std::initializer_list<QWidget*>{form->Combo1, form->Combo2, form->Command2})
        EXPECT_FALSE(w->isVisible() || w->isEnabled());
    EXPECT_FALSE(form->Line1->isVisible());
    EXPECT_TRUE(form->Printed().empty());
}

TEST(Form3HandOverTest, UpDateHandsOverToTheEntryScreenAndReturnLoadsTheMainWindowAfresh) {
    Harness h;
    QPointer<Form3> first = h.Start();
    h.clock.Advance(1);
    ASSERT_FALSE(first->Timer3->Enabled());
    // Up Date makes the main window go once deferred deletes run, and a Form2 becomes the entry
    // screen.
    first->mnuFileUpDate->trigger();
    FlushDeletes();
    EXPECT_TRUE(first.isNull()) << "the main window stayed loaded beside the entry screen";
    auto* entry = dynamic_cast<Form2*>(h.manager->Entry());
    ASSERT_NE(entry, nullptr);

    // Ten clock steps let the entry screen's Timer1 run and turn off.
    h.clock.Advance(10);
    ASSERT_FALSE(entry->Timer1->Enabled()) << "the entry screen's piece";

    // A Player Set recorded meanwhile shows in the fresh main window.
    ASSERT_TRUE(store::AppendEntry(h.Data(), store::SetupList::Keys, "Ann&Bob(Easy)").ok());
    h.music.calls.clear();
    // Return removes the entry screen and builds a new main window, which reads the list again, so
    // the Player Set appended meanwhile is listed.
    entry->Return();
    FlushDeletes();
    EXPECT_EQ(h.manager->Entry(), nullptr);
    Form3* second = h.manager->Main();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Combo1->count(), 8);
    EXPECT_EQ(Items(second->Combo2), QStringList{"Ann&Bob(Easy)"});
    h.clock.Advance(1);
    EXPECT_FALSE(second->Timer3->Enabled());
    // Exactly two music calls after one clock step show that piece one was started again from its
    // beginning.
    EXPECT_EQ(h.music.calls.size(), 2u) << "piece 1 should start again from its beginning";
}

}  // namespace
}  // namespace tt::ui
