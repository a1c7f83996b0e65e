// The windows added beside the program's three fixed screens open within the
// screen's available area: the window with its frame, and every part of it,
// with a scroll bar only where the screen had no room to show the part whole.
// Run on a 1280x800 and a 1024x768 screen at scale factors 1 and 2
// (tests/ui/CMakeLists.txt); at 2 the room is 640x400 and 512x384.

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QInputDialog>
#include <QtCharts/QChartView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "rivalry/ReadSets.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/history/ExportSince.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/MergePreview.h"
#include "ui/history/RenamePlayer.h"
#include "ui/kit/ScreenFit.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"
#include "ui/screens/AboutBox.h"
#include "ui/screens/Form3.h"
#include "ui/screens/Help.h"
#include "ui/sync/KeepInStepDialog.h"
#include "ui/sync/KeepInStepRunner.h"
#include "support/ManualClock.h"
#include "sync/KeepInStep.h"

namespace tt::ui {
namespace {

// What the frame takes beside a window, which ScreenFit leaves room for.
constexpr int kFrameWidth = 24, kFrameHeight = 48;

std::string Shown(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

std::string Named(const QWidget* w) {
    const QString name = !w->accessibleName().isEmpty() ? w->accessibleName() : w->objectName();
    return std::string(w->metaObject()->className()) + " \"" + name.toStdString() + "\"";
}

// Whether `w` is drawn in a scrolled part (the viewport of a scroll area),
// where it may lie outside the window until scrolled to.
bool Scrolled(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) return true;
    return false;
}

// How many pixels of what `area` shows are scrolled out of sight, one way.
int Hidden(const QAbstractScrollArea& area, Qt::Orientation way) {
    const QScrollBar* bar = way == Qt::Horizontal ? area.horizontalScrollBar() : area.verticalScrollBar();
    const int steps = bar->maximum() - bar->minimum();
    // An item view may scroll an item a step: the step is then about an item's size.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(&area)) {
        const bool perItem = (way == Qt::Horizontal ? view->horizontalScrollMode() : view->verticalScrollMode()) ==
                             QAbstractItemView::ScrollPerItem;
        if (perItem) {
            const int item = way == Qt::Horizontal ? view->sizeHintForColumn(0) : view->sizeHintForRow(0);
            return steps * std::max(item, 1);
        }
    }
    return steps;
}

// Checks a shown `window`: it, with room for its frame, lies within the
// available area of its screen; every part of it not in a scrolled area lies
// within the window, none cut at its edge; a scroll bar shows only where the
// window is as large as the screen lets it be that way. `buttonsAtLeast`:
// how many buttons it shows, so that the parts were looked for.
void ExpectFits(QWidget& window, int buttonsAtLeast = 3) {
    const QRect room = window.screen()->availableGeometry();
    const std::string title = window.windowTitle().toStdString();
    // The frame's size; where no frame is drawn (offscreen), the room ScreenFit leaves for one.
    QSize frame = window.frameGeometry().size();
    if (window.frameGeometry() == window.geometry()) frame += QSize(kFrameWidth, kFrameHeight);
    EXPECT_TRUE(room.contains(window.frameGeometry())) << title << ": " << Shown(window.frameGeometry()) << " on " << Shown(room);
    EXPECT_LE(frame.width(), room.width()) << title << ": with its frame, wider than the screen";
    EXPECT_LE(frame.height(), room.height()) << title << ": with its frame, taller than the screen";
    int buttons = 0;
    for (QWidget* part : window.findChildren<QWidget*>()) {
        if (!part->isVisible() || part->window() != &window || Scrolled(part, &window)) continue;
        if (qobject_cast<QPushButton*>(part)) ++buttons;
        const QRect at(part->mapTo(&window, QPoint(0, 0)), part->size());
        EXPECT_TRUE(window.rect().contains(at)) << title << ", " << Named(part) << ": " << Shown(at) << " in " << Shown(window.rect());
        // A button's or a label's text narrower than the least it needs is cut.
        const auto* button = qobject_cast<const QAbstractButton*>(part);
        const auto* label = qobject_cast<const QLabel*>(part);
        if ((button && !button->text().isEmpty()) || (label && !label->wordWrap() && !label->text().isEmpty())) {
            EXPECT_GE(part->width(), part->minimumSizeHint().width()) << title << ", " << Named(part) << ": cut at " << part->width();
        }
    }
    EXPECT_GE(buttons, buttonsAtLeast) << title << ": the buttons were looked for";
    // A part scrolls only when the window, grown by what the part hides,
    // would not fit on the screen: else the window is as large as the screen
    // lets it be that way.
    for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible() || area->window() != &window || Scrolled(area, &window)) continue;
        if (area->horizontalScrollBar()->isVisible()) {
            EXPECT_TRUE(frame.width() >= room.width() - 2 || frame.width() + Hidden(*area, Qt::Horizontal) > room.width())
                << title << ", " << Named(area) << ": scrolls sideways with room to spare";
        }
        if (area->verticalScrollBar()->isVisible()) {
            EXPECT_TRUE(frame.height() >= room.height() - 2 || frame.height() + Hidden(*area, Qt::Vertical) > room.height())
                << title << ", " << Named(area) << ": scrolls down with room to spare";
        }
    }
}

// Shows `window` and checks it as ExpectFits does.
void ExpectWithinScreen(QWidget& window, int buttonsAtLeast = 3) {
    window.show();
    ASSERT_TRUE(testing::WaitExposed(&window));
    QApplication::processEvents();
    ExpectFits(window, buttonsAtLeast);
}

// Runs `open`, which opens modal windows one after another, checking each
// as it comes up before `answer` closes it or leads on to the next. Gives
// the titles of the windows seen.
QStringList CheckEachModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer) {
    return testing::AnswerEachModal(open, [&](QWidget* modal) {
        ExpectFits(*modal, 1);
        answer(modal);
    });
}

struct TempFolderData {
    QTemporaryDir dir;
    store::DataFolder data{dir.path().toStdString()};
    TempFolderData() { (void)data.EnsureFolders(), (void)store::EnsureSetList(data); }
};

class WindowFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(data).ok());
        int minute = 10;
        for (auto [a, b] : {std::pair{80, 64}, {64, 90}, {70, 71}, {90, 40}})
            ASSERT_TRUE(history::Keeper(data).RecordRound(testing_support::MakeRound("Bob", "Ann", "Easy", a, b),
                                                 "2026-11-01 20:" + std::to_string(minute++) + ":00")
                            .ok());
    }

    QTemporaryDir dir;
    store::DataFolder data{dir.path().toStdString()};
};

TEST_F(WindowFitTest, TheHistoryScreen) {
    history::Keeper keeper(data);
    HistoryScreen screen(nullptr, keeper, [] {});
    ExpectWithinScreen(screen);
}

TEST_F(WindowFitTest, TheRenamePlayerDialog) {
    history::Keeper keeper(data);
    RenamePlayerDialog dialog(nullptr, keeper, QStringLiteral("Bob&Ann(Easy)"));
    ExpectWithinScreen(dialog, 2);
}

// Keep in Step with every line its status can hold: this machine's file,
// another machine's file read, one refused, a syncing tool's copy, a machine
// of a long name.
TEST_F(WindowFitTest, TheKeepInStepDialogWithEveryKindOfStatusLine) {
    QTemporaryDir shared;
    const std::filesystem::path folder = shared.path().toStdString();
    ASSERT_TRUE(sync::WriteOwnFile(data, {folder, "Bob's PC in the room upstairs, the one by the window"}).ok());
    for (const char* name : {"Eve.tolvek-tourney.csv", "Bob (conflicted copy).tolvek-tourney.csv"}) {
        QFile file(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Player Sex\r\n");
    }
    TempFolderData here;
    testing_support::ManualClock clock;
    QWidget host;
    KeepInStepRunner runner(here.data, clock, [&host] { return &host; }, [] { return std::string("2026-12-14 12:04:00"); });
    runner.Start(sync::SharedFolder{folder, "Ann's laptop"});
    runner.FinishWritesForTesting();
    QCoreApplication::processEvents();  // what the writer told
    ASSERT_EQ(runner.MachineLines().size(), 3);
    KeepInStepDialog dialog(nullptr, here.data, runner);
    ExpectWithinScreen(dialog, 4);
}

TEST_F(WindowFitTest, TheRivalryScreenOnEveryTab) {
    RivalryScreen screen(nullptr, rivalry::ReadSets(data));
    ASSERT_EQ(screen.sets->count(), 1);
    for (int tab = 0; tab < screen.tabs->count(); ++tab) {
        SCOPED_TRACE(screen.tabs->tabText(tab).toStdString());
        screen.tabs->setCurrentIndex(tab);
        ExpectWithinScreen(screen);
    }
}

// Another Player Set chosen after opening on one of a single Round: 300
// Rounds (an export of them, imported) whose Tracks table needs wider columns.
// The window grows where the screen has room, rather than scrolling
// sideways, and stays within the screen on every tab.
TEST(WindowFit, TheRivalryScreenAfterChoosingALargerPlayerSet) {
    TempFolderData first, second;
    ASSERT_TRUE(history::Keeper(first.data)
                    .RecordRound(testing_support::MakeRound("Cy", "Dee", "Hard", 51, 62), "2025-01-01 19:00:00")
                    .ok());
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    auto imported = history::ImportCsv(second.data, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    auto sets = rivalry::ReadSets(first.data);
    for (auto& s : rivalry::ReadSets(second.data)) sets.push_back(std::move(s));
    RivalryScreen screen(nullptr, std::move(sets));
    ASSERT_EQ(screen.sets->count(), 2);
    screen.show();
    ASSERT_TRUE(testing::WaitExposed(&screen));
    // The Tracks tab on show while the other Player Set is chosen, as a
    // person compares the two.
    screen.tabs->setCurrentIndex(2);
    QApplication::processEvents();
    screen.sets->setCurrentIndex(1);
    ExpectWithinScreen(screen);
    // Every track's name is drawn whole beside its bars, not cut to "...".
    int names = 0;
    for (QGraphicsItem* item : screen.tracksChart->scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible()) continue;
        const QString shown = text->toPlainText();
        if (shown == QStringLiteral("Tolvek Cove") || shown == QStringLiteral("Slide Coliseum") ||
            shown == QStringLiteral("Sewer Speedway"))
            ++names;
        EXPECT_FALSE(shown.endsWith(QStringLiteral("...")) || shown.endsWith(QChar(0x2026))) << shown.toStdString();
    }
    EXPECT_EQ(names, 3);
    for (int tab = 0; tab < screen.tabs->count(); ++tab) {
        SCOPED_TRACE(screen.tabs->tabText(tab).toStdString());
        screen.tabs->setCurrentIndex(tab);
        ExpectWithinScreen(screen);
    }
}

// What a window holds asks for more room, deep inside it (a table in a
// splitter in tabs in the scroll area), as another Player Set's wider columns
// do: the window grows at once, before the layouts have heard of it.
TEST(WindowFit, GrowsAtOnceWhenADeepPartAsksForMore) {
    QWidget window;
    auto* tabs = new QTabWidget;
    auto* split = new QSplitter;
    auto* left = new QWidget;
    auto* right = new QWidget;
    left->setMinimumWidth(300);
    right->setMinimumWidth(200);
    split->addWidget(left);
    split->addWidget(right);
    tabs->addTab(split, QStringLiteral("One"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(Scrolling(tabs, &window));
    FitToScreen(window, {400, 300});
    window.show();
    ASSERT_TRUE(testing::WaitExposed(&window));
    QApplication::processEvents();
    const int before = window.width();
    right->setMinimumWidth(500);
    GrowToFit(window);
    const int room = window.screen()->availableGeometry().width() - 24;
    EXPECT_GE(window.width(), std::min(before + 300, room));
    ExpectWithinScreen(window, 0);
}

// Hundreds of Player Sets: the list takes the screen's height and scrolls.
TEST(WindowFit, TheMergePreviewOfHundredsOfPlayerSets) {
    history::MergePlan plan;
    plan.merges = true;
    for (int i = 0; i < 300; ++i) {
        history::SetMergeSummary s;
        s.key = "P" + std::to_string(i) + "&Q(Easy)";
        s.added = i % 3;
        if (i % 7 == 0) s.conflicts = {"A Round corrected on both sides: the later correction, made there, stands."};
        plan.sets.push_back(std::move(s));
    }
    MergePreview preview(nullptr, plan);
    ExpectWithinScreen(preview, 2);
    EXPECT_GT(preview.sets->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(preview.frameGeometry().height(), preview.screen()->availableGeometry().height() - 48 - 2)
        << "scrolls down with room to spare";
}

TEST(WindowFit, ExportsQuestion) {
    ExportSinceDialog what(nullptr, QStringLiteral("TolvekTourney.csv"), "2026-11-01 20:10:00");
    ExpectWithinScreen(what, 2);
}

TEST(WindowFit, TheManual) {
    ManualWindow manual;
    ExpectWithinScreen(manual, 1);
}

TEST(WindowFit, TheKeyboardShortcutsWithALongList) {
    QList<ShortcutRow> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QStringLiteral("Main window"), QStringLiteral("File"), QStringLiteral("Something to do number %1").arg(i), QStringLiteral("Ctrl+Shift+%1").arg(i)});
    ShortcutsBox box(rows);
    ExpectWithinScreen(box, 1);
}

// Every period, on every tab: the number of Rounds or the two dates go below
// the period where there is no room beside it, rather than widening the
// window past the screen; where there is room the window grows rather than
// scroll. The dates, chosen last, are where the next Rivalry screen starts.
TEST_F(WindowFitTest, TheRivalryScreenWithEachPeriod) {
    {
        RivalryScreen screen(nullptr, rivalry::ReadSets(data));
        screen.show();
        ASSERT_TRUE(testing::WaitExposed(&screen));
        ASSERT_EQ(screen.period->count(), 5);
        for (int choice = 0; choice < screen.period->count(); ++choice) {
            SCOPED_TRACE(screen.period->itemText(choice).toStdString());
            screen.period->setCurrentIndex(choice);
            for (int tab = 0; tab < screen.tabs->count(); ++tab) {
                SCOPED_TRACE(screen.tabs->tabText(tab).toStdString());
                screen.tabs->setCurrentIndex(tab);
                ExpectWithinScreen(screen);
            }
        }
        EXPECT_TRUE(screen.toDate->isVisible());
    }
    RivalryScreen next(nullptr, rivalry::ReadSets(data));
    EXPECT_EQ(next.period->currentIndex(), 4);
    ExpectWithinScreen(next);
    next.period->setCurrentIndex(0);  // the next windows of the run start on all Rounds again
}

TEST_F(WindowFitTest, TheSeasonReportWithEachPeriod) {
    ReportDialog report(nullptr, rivalry::ReadSets(data));
    for (int choice = 0; choice < report.period->period->count(); ++choice) {
        SCOPED_TRACE(report.period->period->itemText(choice).toStdString());
        report.period->period->setCurrentIndex(choice);
        ExpectWithinScreen(report, 2);
    }
    report.period->period->setCurrentIndex(0);
}

void Cancel(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

// The file dialogs the Rivalry screen and the season report open, each
// titled by what it saves.
TEST_F(WindowFitTest, TheFileDialogsOfTheRivalryScreenAndTheReport) {
    RivalryScreen screen(nullptr, rivalry::ReadSets(data));
    screen.show();
    ASSERT_TRUE(testing::WaitExposed(&screen));
    EXPECT_EQ(CheckEachModal([&] { screen.savePng->click(); }, Cancel), QStringList{QStringLiteral("Save View as PNG Picture")});
    EXPECT_EQ(CheckEachModal([&] { screen.savePdf->click(); }, Cancel), QStringList{QStringLiteral("Save View as PDF Page")});
    ReportDialog report(nullptr, rivalry::ReadSets(data));
    report.show();
    ASSERT_TRUE(testing::WaitExposed(&report));
    EXPECT_EQ(CheckEachModal([&] { report.save->click(); }, Cancel), QStringList{QStringLiteral("Save Season Report")});
}

// From the main window: Export (which Player Sets, then the file), Import's
// file, the keyboard shortcuts as the program lists them, and About.
TEST(WindowFit, TheMainWindowsFileDialogsAndHelp) {
    testing::Harness h;
    Form3* form = h.Start();
    ASSERT_NE(form, nullptr);
    auto item = [form](const char* name) { return form->findChild<QAction*>(QLatin1String(name)); };
    const QStringList exported = CheckEachModal([&] { item("mnuFileExport")->trigger(); }, [](QWidget* modal) {
        if (auto* chooser = qobject_cast<QInputDialog*>(modal)) chooser->accept();
        else Cancel(modal);
    });
    EXPECT_EQ(exported, (QStringList{QStringLiteral("Export Results"), QStringLiteral("Export to CSV File")}));
    EXPECT_EQ(CheckEachModal([&] { item("mnuFileImport")->trigger(); }, Cancel), QStringList{QStringLiteral("Import CSV File")});
    EXPECT_EQ(CheckEachModal([&] { item("mnuHelpShortcuts")->trigger(); }, Cancel), QStringList{QStringLiteral("Keyboard Shortcuts")});
    const QStringList about = CheckEachModal([&] { item("mnuHelpAbout")->trigger(); }, Cancel);
    ASSERT_EQ(about.size(), 1);
    EXPECT_TRUE(about[0].startsWith(QStringLiteral("About"))) << about[0].toStdString();
}

// Parts of a wrapping row go on in the next line where the room is too
// narrow, never beyond it; hidden parts take no room.
TEST(WrappingRowTest, PartsGoOnInTheNextLineWhereTheRoomIsTooNarrow) {
    QWidget holder;
    auto* row = new WrappingRow(&holder);
    row->setSpacing(10);
    QList<QWidget*> parts;
    for (int i = 0; i < 4; ++i) {
        auto* part = new QWidget;
        part->setFixedSize(100, 20);
        row->addWidget(part);
        parts << part;
    }
    EXPECT_EQ(row->sizeHint(), QSize(4 * 100 + 3 * 10, 20)) << "one line where there is room";
    EXPECT_EQ(row->minimumSize(), QSize(100, 20)) << "the widest part";
    const struct {
        int width;
        int lines;
    } cases[] = {{430, 1}, {429, 2}, {210, 2}, {209, 4}, {50, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(row->heightForWidth(c.width), c.lines * 20 + (c.lines - 1) * 10);
        row->setGeometry(QRect(0, 0, c.width, row->heightForWidth(c.width)));
        for (QWidget* part : parts) {
            if (c.width >= 100) {
                EXPECT_LE(part->geometry().right(), c.width - 1) << "past the right edge";
            }
        }
    }
    parts[1]->hide();
    parts[2]->hide();
    EXPECT_EQ(row->sizeHint(), QSize(2 * 100 + 10, 20)) << "hidden parts take room";
    EXPECT_EQ(row->heightForWidth(210), 20);
}

}  // namespace
}  // namespace tt::ui
