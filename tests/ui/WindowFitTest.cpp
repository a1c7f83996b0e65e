// The windows added beside the program's three fixed screens open within the
// screen's available area: the window with its frame, and every button on it.
// Run again on a 1280x800 screen at scale factors 1 and 2 (tests/ui/CMakeLists.txt);
// at 2 the room is 640x400.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsTextItem>
#include <QtCharts/QChartView>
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
#include <gtest/gtest.h>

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
#include "ui/rivalry/RivalryScreen.h"
#include "ui/screens/Help.h"

namespace tt::ui {
namespace {

std::string Shown(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// Shows `window` and checks that it and every button it shows lie within the
// available area of its screen.
void ExpectWithinScreen(QWidget& window, int buttonsAtLeast = 3) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QRect room = window.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window.frameGeometry()))
        << window.windowTitle().toStdString() << ": " << Shown(window.frameGeometry()) << " on " << Shown(room);
    int buttons = 0;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        ++buttons;
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(room.contains(at)) << window.windowTitle().toStdString() << ", "
                                       << button->text().toStdString() << ": " << Shown(at) << " on " << Shown(room);
    }
    EXPECT_GE(buttons, buttonsAtLeast) << "the buttons were looked for";
    // A part scrolls only when the screen has no room to show it whole: the
    // window is then as large as the screen lets it be that way.
    for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
        if (area->horizontalScrollBar()->isVisible()) {
            EXPECT_GE(window.frameGeometry().width(), room.width() - 24 - 2) << "scrolls sideways with room to spare";
        }
        if (area->verticalScrollBar()->isVisible()) {
            EXPECT_GE(window.frameGeometry().height(), room.height() - 48 - 2) << "scrolls down with room to spare";
        }
    }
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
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
        rows.push_back({QStringLiteral("File"), QStringLiteral("Something to do number %1").arg(i), QStringLiteral("Ctrl+Shift+%1").arg(i)});
    ShortcutsBox box(rows);
    ExpectWithinScreen(box, 1);
}

}  // namespace
}  // namespace tt::ui
