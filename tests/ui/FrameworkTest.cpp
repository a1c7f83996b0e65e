// The screen services: timers, notices, printing, picture buttons, named pictures and
// cursors, fonts.

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <vector>
#include <QFontInfo>
#include <QLabel>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "support/ManualClock.h"
#include "ui/kit/Controls.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Form.h"
#include "ui/kit/Notice.h"
#include "ui/kit/PictureRender.h"
#include "ui/kit/Resources.h"
#include "ui/kit/TextWrap.h"

namespace tt::ui {
namespace {

// ---- Timer

using testing_support::ManualClock;

TEST(TimerTest, EnablingARunningTimerKeepsItsCountButANewIntervalCountsFromTheChange) {
    ManualClock clock;
    QObject owner;
    Timer timer(&owner, clock, 10000, true);
    // Sixty of the 10000 ms have passed, leaving 9940; SetEnabled(true) on a timer that already
    // runs must not restart that count.
    clock.Advance(60);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.RemainingMs(), 9940) << "enabling again restarted the count";
    // The interval set is the same 10000 as before, yet the count starts over from here, so
    // RemainingMs is back to the full 10000.
    timer.SetInterval(10000);
    EXPECT_EQ(timer.RemainingMs(), 10000) << "a changed interval must count from the change";
    timer.Stop();
    // A stopped timer reports -1, the value the group tests below also read as not running.
    EXPECT_EQ(timer.RemainingMs(), -1);
}

TEST(TimerTest, ATickMayStopItsOwnTimer) {
    ManualClock clock;
    QObject owner;
    // At a 1 ms interval, the 50 ms advanced below would bring 50 ticks if the handler's Stop did
    // not take effect at once.
    Timer timer(&owner, clock, 1, true);
    int ticks = 0;
    QObject::connect(&timer, &Timer::Tick, [&] {
        ++ticks;
        timer.Stop();
    });
    clock.Advance(50);
    EXPECT_EQ(ticks, 1);
    // Stop inside the handler leaves the timer disabled, not merely skipped for one tick.
    EXPECT_FALSE(timer.Enabled());
}

TEST(TimerTest, AHandlerStillRunningIsNotEnteredAgain) {
    ManualClock clock;
    QObject owner;
    Timer timer(&owner, clock, 1, true);
    int ticks = 0;
    // depth counts handlers running at once and deepest keeps its peak, so a re-entry during the
    // nested advance would raise it to 2.
    int depth = 0;
    int deepest = 0;
    QObject::connect(&timer, &Timer::Tick, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        // The first tick lets 80 ms pass inside its handler, as a message box's own event loop does.
        if (ticks == 1) clock.Advance(80);
        --depth;
    });
    clock.Advance(200);
    EXPECT_EQ(deepest, 1);
    // The first tick fires at 1 ms and its handler carries the clock to 81. The ticks due in
    // between are dropped, not queued. After the handler returns, one tick comes for each ms from
    // 82 to 200, so there are 1 + 119 = 120 ticks in all.
    EXPECT_EQ(ticks, 1 + (200 - 81)) << "the timer goes on ticking once its handler has returned";
}

TEST(TimerTest, IntervalZeroNeverTicks) {
    ManualClock clock;
    QObject owner;
    // Interval 0 with the timer enabled: it counts as switched on but has nothing to count down.
    Timer timer(&owner, clock, 0, true);
    int ticks = 0;
    QObject::connect(&timer, &Timer::Tick, [&] { ++ticks; });
    clock.Advance(30);
    EXPECT_EQ(ticks, 0);
    // The timer was never disabled, so giving it interval 1 starts it at once, and 30 ms bring one
    // tick per ms, 30 in all.
    timer.SetInterval(1);
    clock.Advance(30);
    EXPECT_EQ(ticks, 30);
}

// The timers of the program run on Qt's event loop.
TEST(TimerTest, OnTheRealClockATimerTicksUntilStopped) {
    // QtClock drives the timer from real time instead of a ManualClock, so tick times are not
    // exact here and the checks below use bounds.
    QtClock clock;
    QObject owner;
    Timer timer(&owner, clock, 1, true);
    int ticks = 0;
    QObject::connect(&timer, &Timer::Tick, [&] {
        if (++ticks == 2) timer.Stop();
    });
    // A running timer reports 0 or more; only a stopped one gives -1.
    EXPECT_GE(timer.RemainingMs(), 0);
    // However long the ticks take to come: the loop waits for them, with no
    // deadline of its own (a timer that never ticks is the test's timeout).
    testing::RunEventsUntil([&] { return ticks >= 2; });
    EXPECT_EQ(timer.RemainingMs(), -1);
    // One more pass of the event loop lets any tick still queued arrive; the count must stay at 2
    // because the handler stopped the timer.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 2);
    timer.SetInterval(10000);
    // since starts just before Start, so its elapsed time bounds from above how much of the new
    // interval can have passed when RemainingMs is read.
    QElapsedTimer since;
    since.start();
    timer.Start();
    const int remaining = timer.RemainingMs();
    EXPECT_LE(remaining, 10000);
    // The extra 1 ms leaves slack for millisecond rounding between the two clocks.
    EXPECT_GE(remaining, 10000 - since.elapsed() - 1) << "a new interval counts from its start";
}

// ---- Notice

// A notice stays kNoticeMs after it was last said, then fades and is gone;
// saying it again while it shows counts afresh.
TEST(NoticeTest, ANoticeStaysItsTimeFromTheLastSayingThenFadesAway) {
    // NoticeClock is the ManualClock that notices take their time from, so Advance moves their
    // stay forward without real waiting.
    ManualClock& clock = testing::NoticeClock();
    QWidget window;
    window.resize(400, 300);
    window.show();
    QLabel* notice = ShowNotice(&window, QStringLiteral("Undone: Round 2"));
    // The fade is an animation owned by the notice label; it stays Stopped for the whole stay and
    // runs only once the stay is over.
    auto* fade = notice->findChild<QPropertyAnimation*>();
    ASSERT_NE(fade, nullptr);
    // One ms short of kNoticeMs, the notice still shows and has not begun to fade.
    clock.Advance(kNoticeMs - 1);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    // Saying a new text while the first one shows reuses the same label rather than making a
    // second, and restarts its stay.
    ASSERT_EQ(ShowNotice(&window, QStringLiteral("Redone: Round 2")), notice);
    // This is kNoticeMs - 1 after the second saying and 2 * kNoticeMs - 2 after the first, well
    // past the first stay. Only a restarted count explains that the notice still shows.
    clock.Advance(kNoticeMs - 1);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Redone: Round 2"));
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped) << "the second notice did not count afresh";
    // Exactly kNoticeMs after the second saying, the fade begins.
    clock.Advance(1);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    fade->setCurrentTime(fade->duration());  // the fade's end, without waiting for it
    EXPECT_FALSE(notice->isVisible());
    // Ten more stays' worth of time must not start a second fade on a notice already hidden.
    clock.Advance(10 * kNoticeMs);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped) << "a notice gone began to fade again";
}

TEST(TimerGroupTest, TimersAtTheGroupsIntervalTickTogetherInTheirOrderAndOthersOnTheirOwn) {
    ManualClock clock;
    QObject owner;
    // The group's own interval is 5 ms; a member ticks with it only while its interval is also 5
    // and it is running.
    TimerGroup group(&owner, clock, 5);
    // first and second are created stopped at the group's interval; slow runs at 10000 ms, which
    // the group does not share.
    Timer first(&owner, clock, 5, false), second(&owner, clock, 5, false), slow(&owner, clock, 10000, true);
    // Members are added first, second, slow; that order, not the order they are started in, is the
    // order they tick in.
    for (Timer* t : {&first, &second, &slow}) t->SetGroup(&group);
    std::vector<int> ticks;
    QObject::connect(&first, &Timer::Tick, [&] { ticks.push_back(1); });
    QObject::connect(&second, &Timer::Tick, [&] {
        ticks.push_back(2);
        // second stops itself once the record holds 6 entries, which happens during the third
        // group tick.
        if (ticks.size() >= 6) second.Stop();
    });
    QObject::connect(&slow, &Timer::Tick, [&] { ticks.push_back(3); });
    EXPECT_EQ(group.RemainingMs(), -1) << "no member runs at the group's interval yet";
    EXPECT_EQ(slow.RemainingMs(), 10000) << "a member at another interval keeps its own count";
    // second is started before first, yet the record below still has 1 before 2 on each tick.
    second.Start();
    first.Start();
    EXPECT_EQ(first.RemainingMs(), 5);
    // first's remaining time is the group's, since a member at the group's interval waits on the
    // group's alarm rather than its own.
    EXPECT_EQ(first.RemainingMs(), group.RemainingMs()) << "both wait for the same clock";
    // 25 ms make five group ticks. Ticks one to three give 1,2 each, and second stops on reaching
    // 6 entries. Ticks four and five give only 1, and slow, at 10000 ms, has not come due.
    clock.Advance(5 * 5);
    EXPECT_EQ(ticks, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 1}))
        << "each clock tick ticks the members in the order they were put in the group, "
           "and a member stopped in its tick stays stopped";
    EXPECT_EQ(clock.Running(), 2) << "one alarm for the group, one for the slow timer";
    first.Stop();
    EXPECT_EQ(group.RemainingMs(), -1) << "the clock stops with its last member";
    // An interval of 7 no longer matches the group's 5, so first leaves the group's clock and
    // keeps its own count of 7.
    first.SetInterval(7);
    first.Start();
    EXPECT_EQ(group.RemainingMs(), -1);
    EXPECT_EQ(first.RemainingMs(), 7) << "at another interval the timer runs on its own";
}

// ---- Printing

TEST(FormPrintTest, PrintComposesTheItemsAndMovesOneLineDown) {
    Form form;
    // Positions and sizes on the form are in the same units that Twips() gives, not in pixels.
    form.SetInnerSize(6495, 5850);
    form.SetFontName(QStringLiteral("ms sans serif"));
    form.SetFontSize(10);
    form.SetFontUnderline(true);
    // BgrColor reads the number with red in the low byte and blue in the high byte: 0xFFC0C0 is
    // red C0, green C0, blue FF, as the check below expects.
    form.SetForeColor(BgrColor(0xFFC0C0));
    // Each number prints with a blank before it, held for a sign, and one after. So 3 and 390
    // become " 3 " and " 390 ", and the items join into the single run checked below.
    form.PrintAt(1750, 4400, {std::string("Ann"), std::string(" has won"), std::int64_t{3}, std::string("games, and has"),
                              std::int64_t{390}, std::string("points.")});
    ASSERT_EQ(form.Printed().size(), 1u);
    const PrintedRun run = form.Printed()[0];
    EXPECT_EQ(run.text, QStringLiteral("Ann has won 3 games, and has 390 points."));
    EXPECT_EQ(run.x, 1750);
    EXPECT_EQ(run.y, 4400);
    EXPECT_EQ(run.font, (TextFont{QStringLiteral("ms sans serif"), 10, true}));
    EXPECT_EQ(run.color, QColor(0xC0, 0xC0, 0xFF));
    // After the print, the position moves to the start of the next line: x goes back to 0 and y
    // down by one line of the run's font, converted to form units by Twips.
    EXPECT_EQ(form.CurrentX(), 0);
    EXPECT_EQ(form.CurrentY(), 4400 + Twips(LineHeight(run.font)));

    // The next print without a position goes on the line below.
    form.Print(std::vector<PrintItem>{std::int64_t{-5}});
    // A negative number puts its sign where the leading blank would go, so -5 prints as "-5 " with
    // only the trailing blank.
    EXPECT_EQ(form.Printed()[1].text, QStringLiteral("-5 "));
    EXPECT_EQ(form.Printed()[1].x, 0);
    EXPECT_EQ(form.Printed()[1].y, 4400 + Twips(LineHeight(run.font)));
}

TEST(FormPrintTest, ClsErasesTheTextButKeepsTheBackground) {
    Form form;
    // FLAG3 is set as the background picture so that Cls can be seen to leave it.
    form.SetPicture(QStringLiteral("FLAG3"));
    form.PrintAt(300, 300, QStringLiteral("Select Record & Player Sets..."));
    // Cls drops every printed run and puts the print position back at 0,0.
    form.Cls();
    EXPECT_TRUE(form.Printed().empty());
    EXPECT_EQ(form.CurrentX(), 0);
    EXPECT_EQ(form.CurrentY(), 0);
    EXPECT_EQ(form.PictureName(), QStringLiteral("FLAG3"));
}

TEST(FormTest, AWindowManagerCloseIsRefusedAndReported) {
    Form form;
    form.show();
    QSignalSpy asked(&form, &Form::CloseRequested);
    // close() returns false because the close is refused; the window stays shown, and
    // CloseRequested fires once for this attempt.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(asked.count(), 1);
}

// ---- Picture buttons

TEST(PictureBoxTest, TakesItsPictureSizeAndClicksOnlyWhenShownAndEnabled) {
    Form form;
    form.SetInnerSize(6495, 5850);
    // The box is placed on the form's surface at a position given in form units.
    PictureBox box(form.Surface(), 5240, 4770);
    // A lower-case name finds the same picture as RESTART, and the box takes that picture's
    // natural size.
    box.SetPicture(QStringLiteral("restart"));
    EXPECT_EQ(box.size(), NaturalSize(QStringLiteral("RESTART")));
    EXPECT_EQ(box.Left(), 5240);
    EXPECT_EQ(box.Top(), 4770);
    // Positions convert at 15 units to a pixel: 5240 / 15 ≈ 349.3 gives 349, and 4770 / 15 gives
    // 318.
    EXPECT_EQ(box.pos(), QPoint(349, 318));
    form.show();
    // Clicks are sent only once the form is on screen, so that the box can receive mouse events.
    ASSERT_TRUE(testing::WaitExposed(&form));

    QSignalSpy clicks(&box, &PictureBox::Clicked);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    box.setEnabled(false);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "a disabled picture took a click";
    box.setEnabled(true);
    box.hide();
    // The click goes to the form's surface at the point where the box was; while hidden, the box
    // must not receive it.
    QTest::mouseClick(form.Surface(), Qt::LeftButton, {}, box.geometry().center());
    EXPECT_EQ(clicks.count(), 1) << "a hidden picture took a click";
}

// ---- List boxes and the controls switched as one

// An item added to a list box leaves the edit text as it was, placeholder,
// typed name or empty, and raises no signal: the entry screen's headings and
// model see no passing text while the lists fill.
TEST(ControlsTest, AddItemKeepsTheEditTextAndRaisesNoSignal) {
    QWidget surface;
    // The edit text is tried as a placeholder, a typed name and empty, and each must come through
    // two AddItem calls unchanged.
    for (const QString& shown : {QStringLiteral("Player1"), QStringLiteral("Cid"), QString()}) {
        SCOPED_TRACE(shown.toStdString());
        QComboBox* combo = MakeCombo(&surface, 0, 0, 1095, 315, Qt::gray, Qt::black, shown);
        // Three spies together catch any change of edit text, current text or index while the
        // items are added.
        QSignalSpy edits(combo, &QComboBox::editTextChanged);
        QSignalSpy texts(combo, &QComboBox::currentTextChanged);
        QSignalSpy indexes(combo, &QComboBox::currentIndexChanged);
        AddItem(combo, QStringLiteral("Ann"));
        AddItem(combo, QStringLiteral("Bob"));
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Ann"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Bob"));
        EXPECT_EQ(combo->currentText(), shown);
        // No item becomes current: the index stays -1 even though two items are now in the list.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(edits.count() + texts.count() + indexes.count(), 0);
    }
}

TEST(ControlsTest, ShowEnabledSwitchesBothTogether) {
    QWidget surface;
    // The surface is shown so that the child's isVisible reflects its own shown or hidden state.
    surface.show();
    QWidget button(&surface);
    // The order false, true, false checks both switching on and switching back off.
    for (bool on : {false, true, false}) {
        ShowEnabled(&button, on);
        EXPECT_EQ(button.isVisible(), on);
        EXPECT_EQ(button.isEnabled(), on);
    }
}

// ---- Named pictures and cursors

TEST(ResourcesTest, NamesIgnoreLetterCaseAndUnknownOnesPaintNothing) {
    // Lower, upper and mixed case all name the same picture.
    EXPECT_EQ(NaturalSize(QStringLiteral("flag3")), NaturalSize(QStringLiteral("FLAG3")));
    EXPECT_TRUE(HasPicture(QStringLiteral("Flag3")));
    // Equal cache keys show that both names return the same pixmap data, not two separate
    // drawings.
    EXPECT_EQ(Picture(QStringLiteral("flag3")).cacheKey(), Picture(QStringLiteral("FLAG3")).cacheKey());
    EXPECT_FALSE(HasPicture(QStringLiteral("NO SUCH PICTURE")));
    // An unknown or empty name yields a null pixmap instead of failing, so a screen naming it
    // paints nothing.
    EXPECT_TRUE(Picture(QStringLiteral("NO SUCH PICTURE")).isNull());
    EXPECT_TRUE(Picture(QString()).isNull());
}

// A picture the screens name without its SVG in resources/art is a fault.
TEST(ResourcesTest, EveryPictureTheScreensNameIsDrawn) {
    const QStringList known = KnownPictures();
    // KnownPictures lists 28 names; a change in that count must be matched here.
    ASSERT_EQ(known.size(), 28);
    for (const QString& name : known) {
        // The message names the expected SVG file, which is the picture's name in lower case.
        EXPECT_TRUE(HasPicture(name)) << name.toStdString() << ": no " << name.toLower().toStdString() << ".svg";
        EXPECT_FALSE(Picture(name).isNull()) << name.toStdString();
    }
}

TEST(ResourcesTest, PicturesRenderAtTheirSizeTimesTheDevicePixelRatio) {
    // NaturalSize is the picture's size in device-independent pixels.
    const QSize size = NaturalSize(QStringLiteral("SMILEY"));
    const QPixmap sharp = Picture(QStringLiteral("SMILEY"), 2.0);
    // At ratio 2 the pixmap holds twice as many pixels each way and carries ratio 2, so it lays
    // out at the same size as at ratio 1.
    EXPECT_EQ(sharp.size(), size * 2);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), size);
}

// Every picture that is drawn has the size the forms are laid out for.
TEST(ResourcesTest, DrawnPicturesHaveTheirExpectedSizes) {
    const char* names[] = {"FLAG",   "TTR1",   "TTR2",   "FLAG3",  "FLAG1",   "INSTRUCTIONS", "START",
                           "START1", "PROCEED", "RETURN", "PIC",   "ARROW1",  "ARROW2",       "SMILEY",
                           "TROPHY", "RESTART", "SUCCESS", "1A",   "1B",      "1C",           "1D",
                           "2A",     "2B",     "2C",     "2D"};
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        ASSERT_TRUE(HasPicture(n)) << name;
        // ExpectedSize holds the size each form is laid out for; NaturalSize is what the SVG
        // gives.
        EXPECT_EQ(NaturalSize(n), ExpectedSize(n)) << name;
    }
}

// The SVG of a picture drawn now by the program's drawing, at its own size.
QImage DrawnFromSvg(const QString& lowerName, qreal ratio) {
    // Pictures live in the resources under :/art, by lower-case name.
    QSvgRenderer svg(QStringLiteral(":/art/%1.svg").arg(lowerName));
    EXPECT_TRUE(svg.isValid()) << lowerName.toStdString();
    // RenderSvg is the program's own drawing path; called at the SVG's default size, it gives the
    // picture as the program would draw it now.
    return RenderSvg(svg, svg.defaultSize(), ratio);
}

// Same size, same alpha channel or none, and every pixel the same.
void ExpectSamePixels(const QImage& actual, const QImage& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    EXPECT_EQ(actual.hasAlphaChannel(), expected.hasAlphaChannel()) << what;
    // Both images go to one format first, so pixel() compares like values whatever format each was
    // stored in.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != e.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differing, 0) << what << ": the first at " << first.x() << "," << first.y();
}

// The build draws the splash's pictures ahead of time; each must be exactly
// what the program draws from its SVG now, or the splash would show an old
// picture after a change to the SVG or to the drawing.
TEST(ResourcesTest, PicturesDrawnAheadAreTheirSvgsPixelForPixel) {
    QStringList kept;
    QDirIterator it(QStringLiteral(":/prerendered"), QDir::Files);
    while (it.hasNext()) kept << QFileInfo(it.next()).fileName();
    kept.sort();
    EXPECT_EQ(kept, QStringList({"flag@1x.pixels", "flag@2x.pixels", "ttr1@1x.pixels", "ttr1@2x.pixels",
                                 "ttr2@1x.pixels", "ttr2@2x.pixels"}))
        << "the splash's three pictures at ratios 1 and 2";
    static const QRegularExpression named(QStringLiteral("^(.+)@(\\d+)x\\.pixels$"));
    for (const QString& file : kept) {
        const auto match = named.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        // ReadPrerendered turns a kept .pixels file into an image; a null image means it could not
        // be read.
        const QImage picture = ReadPrerendered(QStringLiteral(":/prerendered/") + file);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        ExpectSamePixels(picture, DrawnFromSvg(match.captured(1), match.captured(2).toDouble()), file.toStdString());
    }
}

// A ratio gets the picture drawn for it: the one kept for ratios 1 and 2, the
// SVG drawn there and then for any other.
TEST(ResourcesTest, TheSplashPicturesAtEachRatioAreTheirSvgsDrawing) {
    for (const char* name : {"FLAG", "TTR1", "TTR2"}) {
        // Ratios 1 and 2 come from the kept files, while 1.5 has none, so there the SVG is drawn
        // at once. All three must match a fresh drawing.
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            const std::string what = std::string(name) + " at " + std::to_string(ratio);
            const QPixmap picture = Picture(QString::fromLatin1(name), ratio);
            EXPECT_EQ(picture.devicePixelRatio(), ratio) << what;
            // At any ratio, the picture lays out at the size its form expects.
            EXPECT_EQ(picture.deviceIndependentSize().toSize(), ExpectedSize(QString::fromLatin1(name))) << what;
            ExpectSamePixels(picture.toImage(), DrawnFromSvg(QString::fromLatin1(name).toLower(), ratio), what);
        }
    }
}

TEST(ResourcesTest, TheHandCursorTakesTheHotSpotNotedInItsPicture) {
    ASSERT_TRUE(HasPicture(QStringLiteral("HAND"))) << "no hand.svg";
    const QCursor hand = HandCursor();
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    // BitmapCursor shows the cursor is built from the picture rather than from a stock shape; 11,1
    // is the hot spot it must carry.
    EXPECT_EQ(hand.hotSpot(), QPoint(11, 1));
}

// ---- Fonts

// ---- Word wrap

TEST(TextWrapTest, BreaksAtBlanksWithinTheRoomKeepingOrCollapsingBlanks) {
    // A default-constructed font, used both for measuring and for wrapping.
    const TextFont font;
    // Ten times the width of a short phrase gives room far wider than any case's text.
    const int wide = 10 * TextWidth(font, QStringLiteral("Rounds Played = 10"));
    // This room is exactly one word wide, so two copies of the word and a blank between them
    // cannot share a line.
    const int word = TextWidth(font, QStringLiteral("Bartholomew"));  // one long word, not two
    struct Case {
        const char* name;
        QString text;
        int room;
        WrapBlanks blanks;
        QStringList lines;
    };
    // AsTyped keeps blanks as entered, so the double blank survives, while Single trims the ends
    // and collapses runs. Empty text as typed gives one empty line, but blanks alone with Single
    // give no line at all.
    const Case cases[] = {
        {"fits as typed", QStringLiteral("Ann  and Bob"), wide, WrapBlanks::AsTyped, {QStringLiteral("Ann  and Bob")}},
        {"fits, blanks as one", QStringLiteral(" Ann  and Bob "), wide, WrapBlanks::Single,
         {QStringLiteral("Ann and Bob")}},
        {"empty as typed", QString(), wide, WrapBlanks::AsTyped, {QString()}},
        {"empty, blanks as one", QStringLiteral("   "), wide, WrapBlanks::Single, {}},
        {"a word a line", QStringLiteral("Bartholomew Bartholomew Ann"), word, WrapBlanks::Single,
         {QStringLiteral("Bartholomew"), QStringLiteral("Bartholomew"), QStringLiteral("Ann")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(font, c.text, c.room, c.blanks, false), c.lines) << c.name;
        // Breaking words changes nothing here, because no word is wider than its room.
        EXPECT_EQ(WrapText(font, c.text, c.room, c.blanks, true), c.lines) << c.name << ", words broken";
    }
}

TEST(TextWrapTest, AWordWiderThanTheRoomIsBrokenOnlyWhenAsked) {
    const TextFont font;
    const QString word = QStringLiteral("Bartholomew");
    // The room is only as wide as the first five letters, so the word cannot fit on one line.
    const int room = TextWidth(font, QStringLiteral("Barth"));
    // Unbroken, the word goes out whole on one line, wider than the room.
    EXPECT_EQ(WrapText(font, word, room, WrapBlanks::Single, false), QStringList{word});
    const QStringList pieces = WrapText(font, word, room, WrapBlanks::AsTyped, true);
    ASSERT_GE(pieces.size(), 2);
    // Broken, the pieces put back together give the word with nothing lost or added, and each
    // piece fits the room.
    EXPECT_EQ(pieces.join(QString()), word);
    for (const QString& piece : pieces) EXPECT_LE(TextWidth(font, piece), room) << piece.toStdString();
}

TEST(FontsTest, NamesResolveIgnoringLetterCaseWithFallbacks) {
    // The name is matched without regard to case and returned in the installed family's own
    // spelling.
    EXPECT_EQ(ResolveFamily(QStringLiteral("ms sans serif")), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(ResolveFamily(QStringLiteral("MS SANS SERIF")), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(ResolveFamily(QStringLiteral("small fonts")), QStringLiteral("Small Fonts"));
    // QFontInfo reports the face actually drawn, which for Times New Roman must be Liberation
    // Serif.
    EXPECT_EQ(QFontInfo(ToQFont({QStringLiteral("times new roman"), 12})).family(), QStringLiteral("Liberation Serif"));
    // An unknown name still resolves to a non-empty family.
    EXPECT_FALSE(ResolveFamily(QStringLiteral("No Such Face")).isEmpty());
    // Unknown names ending in Serif and in Sans resolve to different families, so the fallback
    // depends on the name.
    EXPECT_NE(ResolveFamily(QStringLiteral("No Such Serif")), ResolveFamily(QStringLiteral("No Such Sans")));
}

TEST(FontsTest, PointSizesGiveDifferentPrintedSizes) {
    const QString name = QStringLiteral("ms sans serif");
    // Line heights at 8, 10 and 14 points must strictly rise.
    const int h8 = LineHeight({name, 8});
    const int h10 = LineHeight({name, 10});
    const int h14 = LineHeight({name, 14});
    EXPECT_LT(h8, h10);
    EXPECT_LT(h10, h14);
    EXPECT_LT(TextWidth({name, 8}, QStringLiteral("Rounds Played = 7")),
              TextWidth({name, 10}, QStringLiteral("Rounds Played = 7")));
    // 14 points, which no strike of the bitmap face has, is larger than 12.
    const QString none = QStringLiteral("None Available...");
    EXPECT_LT(LineHeight({name, 12}), h14);
    EXPECT_LT(TextWidth({name, 12}, none), TextWidth({name, 14}, none));
    // At 96 pixels to the inch, 14 points is 14 * 96 / 72 ≈ 18.7 pixels, hence 19 give or take 1.
    EXPECT_NEAR(QFontInfo(ToQFont({name, 14})).pixelSize(), 19, 1);
}

}  // namespace
}  // namespace tt::ui
