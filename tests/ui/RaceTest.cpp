// The race on the main window: the cars and counters follow the race, stay on
// the track's grey, only the cars' pixels are repainted, and the timers,
// stop and restart reach the widgets.

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/kit/Resources.h"
#include "ui/screens/Race.h"

namespace tt::ui {
namespace {

using testing::Harness;

class RaceFixture : public ::testing::Test {
protected:
    // draw is captured by pointer, so each raceDraw call reads its current value; a test can
    // change draw after the harness is built.
    static Screens WithRace(int* draw) {
        Screens screens;
        screens.raceDraw = [draw] { return *draw; };
        return screens;
    }

    void SetUp() override {
        form = h.Start();
        ASSERT_NE(form, nullptr);
    }

    // Model is only reachable through the concrete Race, hence the cast from what Race() returns.
    const RaceModel& Model() { return static_cast<Race&>(form->Race()).Model(); }

    // Ticks Timer4 by hand until a car has won.
    void TickToWin() {
        // Manual ticks stop as soon as Timer4 is disabled, which marks a win; the bound keeps a
        // race that never ends from hanging the test.
        for (int i = 0; i < 10000 && form->Timer4->Enabled(); ++i) Q_EMIT form->Timer4->Tick();
        ASSERT_FALSE(form->Timer4->Enabled());
    }

    std::vector<Timer*> AllRaceTimers() const {
        return {form->Timer4, form->Timer5, form->Timer6, form->Timer7, form->Timer8, form->Timer9, form->Timer10};
    }

    // draw is declared before h, so it already holds 1 when h is built with its address.
    int draw = 1;
    Harness h{WithRace(&draw)};
    Form3* form = nullptr;
};

TEST_F(RaceFixture, TheLoadedHomePageShowsBothCarsAtTheStartAndTheFirstRaceComing) {
    EXPECT_EQ(form->Picture101->PictureName(), QStringLiteral("1A"));
    EXPECT_EQ(form->Picture101->pos(), QPoint(Px(2050), Px(4280)));
    EXPECT_EQ(form->Picture102->PictureName(), QStringLiteral("2A"));
    EXPECT_EQ(form->Picture102->pos(), QPoint(Px(3070), Px(4410)));
    const RaceCar& car1 = Model().Car(1);
    const RaceCar& car2 = Model().Car(2);
    // Comparing one vector reports every mismatched field together: positions in twips, stride,
    // legs and crossings.
    EXPECT_EQ((std::vector<int>{car1.pos, car2.pos, Model().Stride(), car1.leg, car2.leg, car1.cross, car2.cross}),
              (std::vector<int>{2050, 3070, 2, 1, 1, 0, 0}));
    for (Timer* t : {form->Timer4, form->Timer5, form->Timer6, form->Timer7}) {
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(t->Interval(), 1000);
    }
    EXPECT_FALSE(form->Timer8->Enabled());
    EXPECT_FALSE(form->Timer9->Enabled());
    EXPECT_FALSE(form->Timer10->Enabled());

    // The counters: "0" in Small Fonts 5.25 pt, light enough to read on the grey.
    const QColor grey(0x8C, 0x8C, 0x8C);
    for (QLabel* counter : {form->Label101, form->Label102}) {
        EXPECT_EQ(counter->text(), QStringLiteral("0"));
        EXPECT_TRUE(counter->isVisible());
        EXPECT_EQ(counter->font().pixelSize(), 7);
        const QColor ink = counter->palette().color(QPalette::WindowText);
        // Lightness is HSL lightness from 0 to 255; the ink must be more than 90 above the grey's.
        EXPECT_GT(ink.lightness() - grey.lightness(), 90) << ink.name().toStdString();
    }
    // Each counter sits 110 twips right of its car and 50 (car 1) or 45 (car 2) twips above it.
    EXPECT_EQ(form->Label101->pos(), QPoint(Px(2160), Px(4230)));
    EXPECT_EQ(form->Label102->pos(), QPoint(Px(3180), Px(4365)));
}

// Every pixel under a car, all the way round, is the track's grey (or the
// finish line the cars drive over).
class RaceOnTrackTest : public RaceFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RaceOnTrackTest, EveryPlaceOfTheCarIsOnTheGreyBand) {
    const int car = GetParam();
    // draw 1 makes car 1 win and 10 makes car 2 win, as the counter checks below confirm, so the
    // car under test runs its full path to the finish.
    draw = car == 1 ? 1 : 10;
    // RGB32 at scale 1.0 gives one image pixel per window pixel, so flag.pixel(x, y) can be
    // compared with qRgb directly.
    const QImage flag = Picture(QStringLiteral("FLAG3"), 1.0).toImage().convertToFormat(QImage::Format_RGB32);
    PictureBox* picture = car == 1 ? form->Picture101 : form->Picture102;
    const QRgb grey = qRgb(0x8C, 0x8C, 0x8C);
    int places = 0;
    QPoint last(-1, -1);
    for (int tick = 0; tick < 10000 && form->Timer4->Enabled(); ++tick) {
        Q_EMIT form->Timer4->Tick();
        const QRect r = picture->geometry();
        // Ticks on which the car does not move are skipped, so places counts distinct positions
        // and each is scanned once.
        if (r.topLeft() == last) continue;
        last = r.topLeft();
        ++places;
        // The car's picture changes as it goes round, so the box must match the natural size of
        // whichever picture it now shows.
        EXPECT_EQ(r.size(), NaturalSize(picture->PictureName()));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // Columns 293 to 296 are the finish line, which is not grey.
                const bool finishLine = x >= 293 && x <= 296;
                if (!finishLine && flag.pixel(x, y) != grey) {
                    ADD_FAILURE() << "car " << car << " at " << r.x() << "," << r.y() << " covers " << x << "," << y;
                    // The first stray pixel ends the test, so one bad place does not produce
                    // thousands of failures.
                    return;
                }
            }
    }
    EXPECT_GT(places, 900) << "a lap and a bit, pixel by pixel";
    EXPECT_EQ((car == 1 ? form->Label101 : form->Label102)->text(), QStringLiteral("1"));
    EXPECT_EQ((car == 1 ? form->Label102 : form->Label101)->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(BothCars, RaceOnTrackTest, ::testing::Values(1, 2));

TEST_F(RaceFixture, AWinIsShownAtOnceAndTheControllerTakesOver) {
    draw = 10;
    TickToWin();
    EXPECT_EQ(form->Label102->text(), QStringLiteral("1"));
    // Car 2 is left at 4420 twips with two crossings, and its counter reads 1 straight away,
    // before any pause.
    EXPECT_EQ(form->Picture102->Left(), 4420);
    EXPECT_EQ(Model().Car(2).cross, 2);
    for (Timer* t : {form->Timer4, form->Timer5, form->Timer6, form->Timer7, form->Timer8, form->Timer9})
        EXPECT_FALSE(t->Enabled());
    EXPECT_TRUE(form->Timer10->Enabled());
    EXPECT_EQ(form->Timer10->Interval(), 1500);

    // The first Timer10 tick ends the 1500 ms pause: car 2 is back at its start picture and place,
    // its counter still reads 1, and the timer switches to 1000 ms.
    Q_EMIT form->Timer10->Tick();
    EXPECT_EQ(form->Picture102->pos(), QPoint(Px(3070), Px(4410)));
    EXPECT_EQ(form->Picture102->PictureName(), QStringLiteral("2A"));
    EXPECT_EQ(form->Label102->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Timer10->Interval(), 1000);
    EXPECT_TRUE(form->Timer10->Enabled());

    // The second Timer10 tick hands over: it stops itself and starts the race timers again.
    Q_EMIT form->Timer10->Tick();
    EXPECT_FALSE(form->Timer10->Enabled());
    for (Timer* t : {form->Timer4, form->Timer5, form->Timer6, form->Timer7, form->Timer8})
        EXPECT_TRUE(t->Enabled());
    EXPECT_EQ(form->Timer4->Interval(), Race::kStepTickMs) << "Timer4 ran the last race and ticks fast";
    EXPECT_EQ(form->Timer8->Interval(), 1000);
}

TEST_F(RaceFixture, TheTimersRunTheRaceAndOnlyTheCarsArePainted) {
    struct PaintLog : QObject {
        std::vector<QRegion> regions;
        // Returning false lets each paint go through; the filter only records the region it
        // covers.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
            return false;
        }
    } log;
    // Processing events before the filter is installed keeps the full first paint out of the log,
    // which would fail the area check.
    QCoreApplication::processEvents();  // the first paint of the whole window
    form->Surface()->installEventFilter(&log);
    draw = 1;
    // Frame by frame, each painted before the next, up to two seconds.
    for (int ms = 0; ms < 2000 && Model().Car(1).pos <= 2050 + 40 * 2; ms += Race::kStepTickMs) {
        h.clock.Advance(Race::kStepTickMs);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(Model().Car(1).pos, 2050 + 40 * 2) << "the race never ran";
    form->Surface()->removeEventFilter(&log);
    EXPECT_GT(form->Timer4->Interval(), 1) << "a step timer that ticks every millisecond";
    EXPECT_LT(form->Timer4->Interval(), 40) << "too slow to look smooth";
    ASSERT_FALSE(log.regions.empty());
    for (const QRegion& region : log.regions) {
        int area = 0;
        for (const QRect& r : region) area += r.width() * r.height();
        // Sixty pixels in total, summed over the rectangles of one paint region, is the most a
        // paint may cover.
        EXPECT_LE(area, 4 * 15) << "a paint bigger than the cars' old and new places";
    }
}

TEST_F(RaceFixture, StopDuringThePauseThenRestartFromThePages) {
    draw = 1;
    TickToWin();
    ASSERT_EQ(form->Label101->text(), QStringLiteral("1"));
    // Opening Statistics during the post-win pause must hide and disable the cars and counters and
    // stop all seven timers, while keeping the counters' values.
    form->OpenStatistics();
    for (QWidget* w : std::initializer_list<QWidget*>{form->Picture101, form->Picture102, form->Label101,
                                                      form->Label102})
        EXPECT_FALSE(w->isVisible() || w->isEnabled());
    for (Timer* t : AllRaceTimers()) EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(form->Label101->text(), QStringLiteral("1")) << "a stop resets nothing";

    // Going back to the home page resets counter and car, and arms Timer10 at 10 ms; advancing the
    // clock 10 ms fires it, which starts the step timers with a full 1000 ms to go.
    form->Picture9Click();  // back to the home page
    EXPECT_EQ(form->Label101->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Picture101->pos(), QPoint(Px(2050), Px(4280)));
    for (QWidget* w : std::initializer_list<QWidget*>{form->Picture101, form->Picture102, form->Label101,
                                                      form->Label102})
        EXPECT_TRUE(w->isVisible() && w->isEnabled());
    EXPECT_TRUE(form->Timer10->Enabled());
    EXPECT_EQ(form->Timer10->Interval(), 10);
    h.clock.Advance(10);
    EXPECT_FALSE(form->Timer10->Enabled());
    for (Timer* t : {form->Timer4, form->Timer5, form->Timer6, form->Timer7, form->Timer8}) {
        EXPECT_TRUE(t->Enabled());
        EXPECT_EQ(t->Interval(), 1000);
        EXPECT_EQ(t->RemainingMs(), 1000) << "the first step comes 1000 ms after the start";
    }
}

}  // namespace
}  // namespace tt::ui
