// The Rivalry screen working out its figures apart: it opens at once saying
// so, is filled when they are ready, lets a later choice supersede an earlier
// one, gives a period it has worked out before at once, and may be closed
// before the figures arrive. Every wait is for the screen's "filled" signal
// or for the worker to reach a step; no verdict depends on how long the work
// took.

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>

#include "LoopWait.h"
#include "RivalryHistories.h"
#include "rivalry/ReadSets.h"
#include "ui/rivalry/RivalryScreen.h"

namespace tt::ui {
namespace {

using testing_support::RivalryFolder;
using testing_support::RivalryRounds;
using Working = RivalryScreen::Working;

// However long the worker takes: its figures come to the window's thread as
// an event (a worker that never answers is the test runner's time limit).
void WaitFilled(const QSignalSpy& filled, qsizetype count = 1) {
    testing::RunEventsUntil([&] { return filled.count() >= count; });
}

TEST(RivalryWorkingTest, OpensSayingSoAndIsFilledWithTheFiguresWhenReady) {
    RivalryFolder f;
    f.Write(RivalryRounds(2000));
    const auto sets = rivalry::ReadSets(f.data);
    RivalryScreen screen(nullptr, sets, Working::Apart);
    QSignalSpy filled(&screen, &RivalryScreen::Filled);
    // Nothing arrives before the window's thread takes it.
    EXPECT_TRUE(screen.WorkingOut());
    EXPECT_EQ(screen.pages->currentWidget(), static_cast<QWidget*>(screen.working));
    EXPECT_EQ(screen.working->text(), QStringLiteral("Working out the figures..."));
    EXPECT_FALSE(screen.savePng->isEnabled());
    EXPECT_FALSE(screen.savePdf->isEnabled());
    EXPECT_TRUE(screen.roundsChart->chart()->series().isEmpty());
    EXPECT_TRUE(screen.Shown().rounds.empty());
    screen.show();

    WaitFilled(filled);
    EXPECT_FALSE(screen.WorkingOut());
    EXPECT_EQ(screen.pages->currentWidget(), static_cast<QWidget*>(screen.tabs));
    EXPECT_TRUE(screen.savePng->isEnabled());
    const rivalry::SetRivalry alone = rivalry::Analyse(sets[0]);
    EXPECT_EQ(screen.Shown().rounds.size(), 2000u);
    EXPECT_EQ(screen.Shown().wins1, alone.wins1);
    EXPECT_EQ(screen.Shown().tourneys.size(), alone.tourneys.size());
    for (QChartView* view : screen.Charts()) EXPECT_FALSE(view->chart()->series().isEmpty()) << view->objectName().toStdString();
    EXPECT_GT(screen.ratingsTable->rowCount(), 0);
    EXPECT_GT(screen.headToHeadTable->rowCount(), 0);
    EXPECT_EQ(filled.count(), 1);
}

// The tab on show is drawn first, the others in turns of the event loop
// after it; a tab chosen before its turn is drawn as it is chosen.
TEST(RivalryWorkingTest, TheTabOnShowIsDrawnFirstAndAChosenTabAtOnce) {
    RivalryFolder f;
    f.Write(RivalryRounds(500));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data), Working::Apart);
    QSignalSpy filled(&screen, &RivalryScreen::Filled);
    std::vector<int> order;
    bool tracksAtOnce = false, tourneysLater = false;
    QObject::connect(&screen, &RivalryScreen::TabDrawn, &screen, [&](int tab) {
        order.push_back(tab);
        if (order.size() != 1) return;
        tourneysLater = screen.tourneysChart->chart()->series().isEmpty();
        screen.tabs->setCurrentWidget(screen.tracksChart->parentWidget());
        tracksAtOnce = !screen.tracksChart->chart()->series().isEmpty();
    });
    WaitFilled(filled);
    const int rounds = 0, tracks = screen.tabs->indexOf(screen.tracksChart->parentWidget());
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], rounds);
    EXPECT_EQ(order[1], tracks);
    EXPECT_TRUE(tourneysLater);
    EXPECT_TRUE(tracksAtOnce);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "every tab, once";
}

// Choices made before the first figures arrive: only the last is shown.
TEST(RivalryWorkingTest, ALaterChoiceSupersedesTheOneUnderWay) {
    const testing_support::AllRoundsAfterwards allRounds;
    RivalryFolder f;
    f.Write(RivalryRounds(2000));
    history::History small = RivalryRounds(30);
    small.key = "Bob&Ann(Hard)";
    for (auto& e : small.events) e.entry.difficulty = "Hard";
    f.Write(small);
    struct Case {
        const char* name;
        void (*choose)(RivalryScreen&);
        const char* key;
        std::size_t rounds;
    } cases[] = {
        {"another Player Set", [](RivalryScreen& s) { s.ShowPlayerSet(QStringLiteral("Bob&Ann(Hard)")); }, "Bob&Ann(Hard)", 30},
        {"another period",
         [](RivalryScreen& s) {
             s.lastRounds->setValue(25);
             s.period->setCurrentIndex(3);
         },
         "Bob&Ann(Easy)", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RivalryScreen screen(nullptr, rivalry::ReadSets(f.data), Working::Apart);
        QSignalSpy filled(&screen, &RivalryScreen::Filled);
        ASSERT_EQ(screen.sets->currentText(), QStringLiteral("Bob&Ann(Easy)"));
        ASSERT_TRUE(screen.WorkingOut());
        c.choose(screen);
        EXPECT_TRUE(screen.WorkingOut());
        WaitFilled(filled);
        EXPECT_FALSE(screen.WorkingOut());
        EXPECT_EQ(screen.ShownSet()->key, c.key);
        EXPECT_EQ(screen.Shown().rounds.size(), c.rounds);
        EXPECT_EQ(filled.count(), 1) << "the figures asked for first are never shown";
    }
}

// A period worked out before is shown again without waiting: filled before
// the call that chose it returns.
TEST(RivalryWorkingTest, APeriodWorkedOutBeforeIsShownAtOnce) {
    const testing_support::AllRoundsAfterwards allRounds;
    RivalryFolder f;
    f.Write(RivalryRounds(1000));
    RivalryScreen screen(nullptr, rivalry::ReadSets(f.data), Working::Apart);
    QSignalSpy filled(&screen, &RivalryScreen::Filled);
    WaitFilled(filled);
    screen.lastRounds->setValue(40);
    filled.clear();
    screen.period->setCurrentIndex(3);
    EXPECT_TRUE(screen.WorkingOut()) << "the last 40 Rounds are new";
    WaitFilled(filled);
    EXPECT_EQ(screen.Shown().rounds.size(), 40u);

    QSignalSpy drawn(&screen, &RivalryScreen::TabDrawn);
    for (const auto& [choice, rounds] : {std::pair{0, 1000u}, std::pair{3, 40u}}) {
        filled.clear();
        drawn.clear();
        screen.period->setCurrentIndex(choice);
        EXPECT_FALSE(screen.WorkingOut());
        ASSERT_EQ(drawn.count(), 1) << "the tab on show, before the others";
        EXPECT_EQ(drawn.at(0).at(0).toInt(), screen.tabs->currentIndex());
        EXPECT_EQ(screen.Shown().rounds.size(), rounds);
        WaitFilled(filled);
        EXPECT_EQ(drawn.count(), screen.tabs->count());
    }
}

// Closed before the figures arrived, at the worker's moments that the test
// holds it at: as it begins (the close tells it to stop, and it ends then),
// and done, with its answer posted to the window's thread but not yet taken.
// Nothing is left to reach the closed screen: run under AddressSanitizer, a
// use after the close is an error.
TEST(RivalryWorkingTest, ClosingBeforeTheFiguresArriveIsSafe) {
    using Step = RivalryScreen::WorkerStep;
    RivalryFolder f;
    f.Write(RivalryRounds(5000));
    const auto sets = rivalry::ReadSets(f.data);
    struct Case {
        const char* name;
        Step closedAt;
    } cases[] = {{"as the worker begins", Step::Begins}, {"with the answer posted", Step::Answered}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::latch reached(1);
        RivalryScreen::SetWorkerStepForTesting([&](Step step, const std::atomic<bool>& stop) {
            if (step != c.closedAt) return;
            reached.count_down();
            if (step == Step::Begins) stop.wait(false);  // until the close tells it to stop
        });
        auto* screen = new RivalryScreen(nullptr, sets, Working::Apart);
        screen->show();
        reached.wait();
        EXPECT_TRUE(screen->WorkingOut()) << "the figures were taken in before the close";
        screen->close();
        delete screen;
        QCoreApplication::processEvents();  // an answer posted to the closed screen goes nowhere
    }
    RivalryScreen::SetWorkerStepForTesting(nullptr);
    // Closed by its own button from a running dialog's loop.
    RivalryScreen screen(nullptr, sets, Working::Apart);
    ASSERT_TRUE(screen.WorkingOut());
    QMetaObject::invokeMethod(&screen, [&screen] { screen.reject(); }, Qt::QueuedConnection);
    screen.exec();
    SUCCEED();
}

}  // namespace
}  // namespace tt::ui
