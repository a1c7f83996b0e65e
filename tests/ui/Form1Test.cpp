// The splash: its window, its cards, the music it starts with Mid, the
// hand-over to the main window, which lets that music play on, and the skip
// that brings the hand-over forward.

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/kit/Resources.h"
#include "ui/screens/Form1.h"

namespace tt::ui {
namespace {

using testing::FlushDeletes;
using testing::Harness;

// Builds a Screens set with only the splash factory filled in. Each call of that factory makes a
// new Form1 for the given manager, so Start shows a Form1 and nothing else.
Screens WithSplash() {
    Screens screens;
    screens.splash = [](ScreenManager& m) -> std::unique_ptr<Form> { return std::make_unique<Form1>(m); };
    return screens;
}

// Each test starts the manager and waits for reconciling. SetUp then checks that the splash is a
// Form1 and that no main window is loaded yet, so every test begins at time zero of the splash.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.manager->Start();
        h.WaitForReconciling();
        // qobject_cast gives null if the splash is some other Form type, and the assertion below
        // turns that into a failure.
        splash = qobject_cast<Form1*>(h.manager->Splash());
        ASSERT_NE(splash, nullptr);
        ASSERT_EQ(h.manager->Main(), nullptr);
    }
    // Builds the path the music fake should get for piece 1 from the harness folder, so the
    // comparison holds wherever that folder lies.
    std::string Piece1() const { return (h.Folder() / "Mid" / "1.Mid").string(); }

    Harness h{WithSplash()};
    Form1* splash = nullptr;
};

TEST_F(SplashTest, ABorderlessCentredWindowWithTheFlagAndTheFirstCard) {
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->windowType(), Qt::SplashScreen) << "kept out of the task bar";
    EXPECT_EQ(splash->Surface()->size(), QSize(441, 436));
    EXPECT_EQ(splash->size(), QSize(441, 436)) << "nothing around the flag";
    const QRect area = splash->screen()->availableGeometry();
    // Allows up to 2 pixels of Manhattan distance between the window centre and the available-area
    // centre, to cover rounding.
    EXPECT_LE((splash->frameGeometry().center() - area.center()).manhattanLength(), 2);

    EXPECT_EQ(splash->PictureName(), QStringLiteral("FLAG"));
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR1"));
    EXPECT_EQ(splash->Picture1->geometry(), QRect(Px(1882), Px(1703), 190, 209));

    // Timer1 and Timer3 run from the start, while Timer2 stays off. Timer2 is only switched on by
    // the second card at 3000 ms, which puts the hand-over at 3000 + 3000 = 6000 ms.
    EXPECT_TRUE(splash->Timer1->Enabled());
    EXPECT_EQ(splash->Timer1->Interval(), 3000);
    EXPECT_FALSE(splash->Timer2->Enabled());
    EXPECT_EQ(splash->Timer2->Interval(), 3000);
    EXPECT_TRUE(splash->Timer3->Enabled());
    EXPECT_EQ(splash->Timer3->Interval(), 4300);
    EXPECT_TRUE(h.music.calls.empty());
    EXPECT_EQ(h.manager->State().Mid, 0);
}

TEST_F(SplashTest, TheSecondCardStartsTheHandOverClockOnce) {
    // Emitting Tick calls the handler directly, so the harness clock stays at zero until it is
    // advanced below.
    Q_EMIT splash->Timer1->Tick();
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR2"));
    EXPECT_EQ(splash->Picture1->size(), QSize(190, 209));
    EXPECT_TRUE(splash->Timer1->Enabled()) << "Timer1 runs on";
    ASSERT_TRUE(splash->Timer2->Enabled());
    h.clock.Advance(100);
    Q_EMIT splash->Timer1->Tick();
    // Timer2 started at clock 0 with 3000 ms, so after 100 ms it has 2900 ms left. A restart by
    // the second Timer1 tick would show 3000 instead.
    EXPECT_EQ(splash->Timer2->RemainingMs(), 2900) << "a later tick of Timer1 restarted the hand-over";
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR2"));
}

TEST_F(SplashTest, TheMusicStartsOnceWithMidSet) {
    // One Timer3 tick sets Mid to 1, asks for a single looping play of piece 1 and turns Timer3
    // off, so the music starts only once.
    Q_EMIT splash->Timer3->Tick();
    EXPECT_EQ(h.manager->State().Mid, 1);
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"play " + Piece1() + " loop"}));
    EXPECT_FALSE(splash->Timer3->Enabled());
}

// At 6000 ms Timer1 and Timer2 are both due; either order ends with the main
// window up, the splash gone, and the splash's piece playing on.
class SplashHandOverTest : public SplashTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SplashHandOverTest, TheMainWindowTakesOverAndLetsThePiecePlayOn) {
    const bool timer1First = GetParam();
    // These two ticks replay the timeline up to 4300 ms. Clearing the calls afterwards leaves only
    // what the hand-over itself asks of the music.
    Q_EMIT splash->Timer1->Tick();  // 3000 ms
    Q_EMIT splash->Timer3->Tick();  // 4300 ms
    h.music.calls.clear();
    // The QPointer turns null once the splash is deleted. It guards the late Timer1 tick and shows
    // the unload after FlushDeletes.
    QPointer<Form1> old(splash);
    if (timer1First) Q_EMIT splash->Timer1->Tick();
    Q_EMIT splash->Timer2->Tick();
    // If Timer2 already unloaded the splash, old is null and the tick is skipped. Otherwise the
    // tick reaches a splash whose deletion is still pending.
    if (!timer1First && old) Q_EMIT old->Timer1->Tick();

    Form3* main = h.manager->Main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(h.manager->Splash(), nullptr);
    EXPECT_EQ(h.manager->State().Mid, 0);
    // The main window shown at hand-over keeps its Timer3 off, so the piece started by the splash
    // is neither stopped nor replayed.
    EXPECT_FALSE(main->Timer3->Enabled()) << "the main window would restart the music";
    FlushDeletes();
    EXPECT_TRUE(old.isNull()) << "the splash is unloaded";
    // 50 ms gives any timer the main window started a chance to fire. An empty call list shows
    // there was no stop and no play.
    h.clock.Advance(50);
    EXPECT_TRUE(h.music.calls.empty());
    EXPECT_EQ(h.manager->Main(), main) << "shown once";

    // Every later activation restarts piece 1.
    for (int round = 0; round < 2; ++round) {
        h.music.calls.clear();
        // Each round unloads the main window and shows a new one. A main window shown after the
        // splash stops the music and plays piece 1 again, unlike the first one at hand-over.
        h.manager->UnloadMain();
        FlushDeletes();
        main = h.manager->ShowMain();
        h.clock.Advance(1);
        EXPECT_FALSE(main->Timer3->Enabled());
        EXPECT_EQ(h.music.calls, (std::vector<std::string>{"stop", "play " + Piece1() + " loop"})) << round;
    }
}

// Runs the hand-over test twice and names each run after the timer that ticks first.
INSTANTIATE_TEST_SUITE_P(EitherOrder, SplashHandOverTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Timer1First" : "Timer2First"; });

// The whole start-up, millisecond by millisecond where something happens.
TEST_F(SplashTest, TheTimeline) {
    // Each event is approached to 1 ms short and then reached. The card changes at 3000 ms, the
    // music starts at 3000 + 1299 + 1 = 4300 ms, and the hand-over comes at 4300 + 1699 + 1 = 6000
    // ms.
    h.clock.Advance(2999);
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR1"));
    h.clock.Advance(1);  // 3000 ms
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR2"));
    EXPECT_TRUE(h.music.calls.empty());

    h.clock.Advance(1299);
    EXPECT_TRUE(h.music.calls.empty());
    EXPECT_EQ(h.manager->State().Mid, 0);
    h.clock.Advance(1);  // 4300 ms
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"play " + Piece1() + " loop"}));
    EXPECT_EQ(h.manager->State().Mid, 1);

    h.clock.Advance(1699);
    EXPECT_EQ(h.manager->Main(), nullptr);
    EXPECT_EQ(h.manager->Splash(), splash);
    h.clock.Advance(1);  // 6000 ms
    ASSERT_NE(h.manager->Main(), nullptr);
    EXPECT_TRUE(h.manager->Main()->isVisible());
    EXPECT_EQ(h.manager->Splash(), nullptr);
    h.clock.Advance(100);
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"play " + Piece1() + " loop"})) << "the piece plays on";
}

// Escape or a click, at any moment of the splash, brings on the main window as
// the whole splash would have: piece 1 started once and playing on, Mid back
// at 0, the splash gone and its timers with it.
TEST_F(SplashTest, EscapeOrAClickSkipsToTheMainWindowWithThePieceAsAfterTheSplash) {
    enum class Way { Escape, ClickOnTheCard, ClickOnTheFlag, RightClick };
    struct Case {
        const char* name;
        int atMs;
        Way way;
    };
    // The times run from 0 to 5999 ms, on both sides of the music start at 4300 ms. The cases use
    // Escape, left clicks on the card or the flag, and a right click.
    const Case cases[] = {
        {"Escape at once", 0, Way::Escape},
        {"click on the first card", 1000, Way::ClickOnTheCard},
        {"click on the flag beside the second card", 3500, Way::ClickOnTheFlag},
        {"right click", 4000, Way::RightClick},
        {"Escape with the music playing", 5000, Way::Escape},
        {"click a moment before the hand-over", 5999, Way::ClickOnTheCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own harness, so the clock, music fake and manager start fresh instead
        // of reusing the fixture's.
        Harness each{WithSplash()};
        each.manager->Start();
        each.WaitForReconciling();
        QPointer<Form1> form(qobject_cast<Form1*>(each.manager->Splash()));
        ASSERT_FALSE(form.isNull());
        each.clock.Advance(c.atMs);
        const std::vector<std::string> before = each.music.calls;
        // Clicks as the window gets them, to whatever lies under the pointer.
        QWindow* window = form->windowHandle();
        // Maps the card's centre into the splash's own coordinates so the window routes the click
        // to the card. The point (20, 20) serves as a spot on the flag.
        const QPoint card = form->Picture1->mapTo(form.data(), form->Picture1->rect().center());
        const QPoint flag(20, 20);
        switch (c.way) {
            case Way::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
            case Way::ClickOnTheCard: QTest::mouseClick(window, Qt::LeftButton, {}, card); break;
            case Way::ClickOnTheFlag: QTest::mouseClick(window, Qt::LeftButton, {}, flag); break;
            case Way::RightClick: QTest::mouseClick(window, Qt::RightButton, {}, flag); break;
        }
        Form3* main = each.manager->Main();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(each.manager->Splash(), nullptr);
        EXPECT_EQ(each.manager->State().Mid, 0);
        const std::string piece1 = "play " + (each.Folder() / "Mid" / "1.Mid").string() + " loop";
        EXPECT_EQ(each.music.calls, std::vector<std::string>{piece1}) << "the piece started once, before or now";
        // Each case ends with exactly one play. An empty list before the skip means the skip
        // itself started the piece, which is what happens in every case earlier than 4300 ms.
        EXPECT_EQ(before.empty(), c.atMs < 4300);
        FlushDeletes();
        EXPECT_TRUE(form.isNull()) << "the splash is unloaded";

        // 7000 ms passes every splash due time, the latest being 6000 ms. A timer that outlived
        // the skip would show up as a second play or a second main window.
        each.clock.Advance(7000);
        EXPECT_EQ(each.music.calls, std::vector<std::string>{piece1}) << "the piece plays on";
        EXPECT_EQ(each.manager->Main(), main) << "shown once";
    }
}

TEST_F(SplashTest, OtherKeysLeaveTheSplashUp) {
    // Return, Space, Q and Ctrl+Escape each reach the splash window, and none of them skips, so
    // only Escape without modifiers does.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Q}) QTest::keyClick(splash->windowHandle(), key);
    QTest::keyClick(splash->windowHandle(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(h.manager->Splash(), splash);
    EXPECT_EQ(h.manager->Main(), nullptr);
    EXPECT_TRUE(h.music.calls.empty());
    EXPECT_EQ(splash->Picture1->PictureName(), QStringLiteral("TTR1"));
}

}  // namespace
}  // namespace tt::ui
