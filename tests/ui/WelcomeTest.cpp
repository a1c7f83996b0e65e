// The welcome pages: turning, what each page prints and where, the race
// stopped meanwhile, and the return to the home page with a fresh race.

#include <QTest>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "ui/screens/Race.h"
#include "ui/screens/Welcome.h"

namespace tt::ui {
namespace {

using testing::Harness;

// One expected printed line of a welcome page: x and y as the form records them (Px turns them
// into pixels for on-screen checks), the font size in points before any shrinking to fit, whether
// it is underlined, and the exact text.
struct PageLine {
    int x;
    int y;
    double size;
    bool underline;
    const char* text;
};

// Page 1's lines in print order. WelcomeTextTest compares them index by index with Printed(), so
// this order must match the order in which the page prints them.
const std::vector<PageLine> kPage1 = {
    {300, 200, 12, true, "Welcome to Tolvek Tourney."},
    {300, 675, 12, false, "This program is dedicated to all Tolvek Team Racing fans."},
    {300, 1100, 12, false, "Have you done all that there is to be done with TTR, or maybe"},
    {300, 1400, 12, false, "looking for a new challenge, or maybe you're just curious as to"},
    {300, 1700, 12, false, "what this program is all about."},
    {300, 2100, 12, false, "This is something that the team here at Quarrow Software have been"},
    {300, 2400, 12, false, "doing between ourselves for some time now, and also was the"},
    {300, 2700, 12, false, "motivation behind creating the Tolvek Tourney program."},
    {300, 3000, 12, false, "What we have been doing is 2 players play all of the cups right"},
    {300, 3300, 12, false, "through in order from Wumpa, Crystal, Nitro, and finally Tolvek."},
    {300, 3600, 12, false, "On the way we keep a record of points achieved for each race"},
    {300, 3900, 12, false, "and cup. We call this a Round."},
    {300, 4300, 12, false, "We play 10 Rounds to see who is the most consistent. We call"},
    {300, 4600, 12, false, "this a Tourney. As you can understand, this means a lot of pages"},
    {300, 4900, 12, false, "are left lying around and getting lost."},
};

// Page 2 has two size groups: six 10-point lines in a column starting at x 2770, then full-width
// 12-point lines. FitsAt shrinks each group on its own, so a long 12-point line never changes the
// 10-point column.
const std::vector<PageLine> kPage2 = {
    {2770, 200, 10, false, "Get yourself a sheet of paper and draw up"},
    {2770, 450, 10, false, "a score sheet. While you are playing TTR,"},
    {2770, 700, 10, false, "record your scores as we have on the left"},
    {2770, 950, 10, false, "in the diagram. Have a play around in the"},
    {2770, 1200, 10, false, "UpDate screen. You can always delete the"},
    {2770, 1450, 10, false, "data files from the program folder anyway."},
    {300, 1780, 12, false, "You then go and enter this data in the UpDate screen. If you've"},
    {300, 2080, 12, false, "made a mistake just follow the prompts and re-enter the fields"},
    {300, 2380, 12, false, "that require you to. Make Player names 6 letters max."},
    {300, 2680, 12, false, "After your first update, you will have access to extensive record"},
    {300, 2980, 12, false, "sets that configure all the data to give you every record and stat"},
    {300, 3280, 12, false, "that you would like to see from all your hard racing. Their is one"},
    {300, 3580, 12, false, "exception being the Tourney sheet, as it won't become available"},
    {300, 3880, 12, false, "until after your first Tourney, (10 Rounds)."},
    {300, 4290, 12, false, "If anyone has any other ideas for this (game within a game) type"},
    {300, 4590, 12, false, "programing, feel free to drop us a line and discuss it with us."},
    {300, 4890, 12, true, "tolvek.tourney@example.com"},
};

// Each test gets a fresh Harness with the race draw hooked in and the main window already started.
// The member order matters: draw is declared before h, so it is set before the hook can read it
// and outlives the Harness.
class WelcomeFixture : public ::testing::Test {
protected:
    // The hook reads *draw on each call rather than copying it, so a test that changes draw after
    // construction changes what the race sees.
    static Screens PagesAndRace(int* draw) {
        Screens screens;
        screens.raceDraw = [draw] { return *draw; };
        return screens;
    }

    // A null form means Start found no main window; the ASSERT ends the test here, before any use
    // of form.
    void SetUp() override {
        form = h.Start();
        ASSERT_NE(form, nullptr);
    }

    // A click on a picture button, then the page tick it starts.
    void ClickAndTurn(PictureBox* button) {
        // The click only enables Timer2. Advancing the ManualClock by 1 fires it once, and the
        // test expects the page tick to switch itself off. If Timer2 is still enabled, no page was
        // drawn.
        QTest::mouseClick(button, Qt::LeftButton);
        h.clock.Advance(1);
        ASSERT_FALSE(form->Timer2->Enabled()) << "no page came";
    }
    int Page() const { return form->Page(); }

    // Fixed at 1 for every test here.
    int draw = 1;
    Harness h{PagesAndRace(&draw)};
    Form3* form = nullptr;
};

TEST_F(WelcomeFixture, PageOneFollowsTheHomePageAndPicture6TurnsThePages) {
    // From the home page (Page 0), Picture9 leads to page 1. ViewState 1 and an empty form picture
    // name mark the page view.
    ClickAndTurn(form->Picture9);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(form->ViewState(), 1);
    EXPECT_EQ(form->Picture6->PictureName(), QStringLiteral("PROCEED"));
    EXPECT_TRUE(form->Picture6->isVisible() && form->Picture6->isEnabled());
    EXPECT_EQ(form->Picture6->pos(), QPoint(Px(4270), Px(5400)));
    EXPECT_FALSE(form->Picture7->isVisible());
    EXPECT_FALSE(form->Picture10->isVisible());
    EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("START"));
    EXPECT_TRUE(form->PictureName().isEmpty());

    // On page 2, Picture6 changes to RETURN and shows Picture7 at 153 by 92 pixels. The next click
    // goes back to page 1 and hides Picture7 again.
    ClickAndTurn(form->Picture6);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(form->Picture6->PictureName(), QStringLiteral("RETURN"));
    EXPECT_TRUE(form->Picture7->isVisible());
    EXPECT_EQ(form->Picture7->PictureName(), QStringLiteral("PIC"));
    EXPECT_EQ(form->Picture7->geometry(), QRect(Px(300), Px(260), 153, 92));

    ClickAndTurn(form->Picture6);
    EXPECT_EQ(Page(), 1);
    EXPECT_FALSE(form->Picture7->isVisible());
    ClickAndTurn(form->Picture6);
    EXPECT_EQ(Page(), 2);

    // Leaving from page 2 and coming back starts again at page 1.
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    // Leaving a page by Picture9 takes effect at once, without a clock tick, unlike turning a
    // page.
    EXPECT_EQ(Page(), 0);
    ClickAndTurn(form->Picture9);
    EXPECT_EQ(Page(), 1);

    // So does a way through the statistics screen.
    ClickAndTurn(form->Picture6);
    // OpenStatistics leaves Page at 2, so getting page 1 after the return shows that coming back
    // through home resets the page.
    form->OpenStatistics();
    EXPECT_EQ(Page(), 2) << "the menu leaves Page as it is";
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    ClickAndTurn(form->Picture9);
    EXPECT_EQ(Page(), 1);
}

// Run at 1x and, as ui_fit_at_2x, at twice the scale.
class WelcomeTextTest : public WelcomeFixture, public ::testing::WithParamInterface<int> {
protected:
    // Also used by FitsAt to set where shrinking starts: any line ending past width minus 8 pixels
    // forces its size group down.
    static constexpr int kMargin = 8;  // pixels: no line ends nearer the window's edge
};

// The parameter selects the page, 1 or 2. For page 2 a second turn is made.
TEST_P(WelcomeTextTest, EveryLineAtItsPlaceInItsFontAndColour) {
    const int page = GetParam();
    ClickAndTurn(form->Picture9);
    if (page == 2) ClickAndTurn(form->Picture6);
    const std::vector<PageLine>& expected = page == 1 ? kPage1 : kPage2;
    const auto& printed = form->Printed();
    // The lines of one size on a page keep that size unless one of them would
    // come within kMargin pixels of the window's right edge; then all of them
    // come a pixel smaller at a time, no smaller than needed.
    const int edge = form->Surface()->width() - kMargin;
    // Measures every line of the given size group at the trial point size. It returns false at the
    // first line whose left edge plus width passes the edge limit.
    const auto FitsAt = [&](double given, double points) {
        for (const PageLine& e : expected) {
            if (e.size != given) continue;
            const TextFont font{QStringLiteral("times new roman"), points, e.underline};
            if (Px(e.x) + TextWidth(font, QString::fromLatin1(e.text)) > edge) return false;
        }
        return true;
    };
    // Steps down 0.75 points at a time (one pixel at 96 dots per inch) until the whole group fits.
    // For example, 12 becomes 11.25, then 10.5. A group that fits at once stays at exactly 12.
    const auto Printed = [&](double size) {
        double points = size;
        while (!FitsAt(size, points)) points -= 0.75;
        return points;
    };
    // The sizes are checked first, so indexing printed[i] in the loop stays in range.
    ASSERT_EQ(printed.size(), expected.size());
    const int width = form->Surface()->width();
    // The lowest a line may reach is the top of Picture9, so text must stay above the button row.
    const int bottom = form->Picture9->y();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PageLine& e = expected[i];
        const PrintedRun& run = printed[i];
        EXPECT_EQ(run.text.toStdString(), e.text);
        EXPECT_EQ(run.x, e.x) << e.text;
        EXPECT_EQ(run.y, e.y) << e.text;
        EXPECT_EQ(run.font.name.toLower(), QStringLiteral("times new roman")) << e.text;
        EXPECT_EQ(run.font.points, Printed(e.size)) << e.text;
        EXPECT_EQ(run.font.underline, e.underline) << e.text;
        // Page text is 0xC0C0C0. The check after the loop shows ForeColor is set back to 0xFFC0C0
        // once printing ends.
        EXPECT_EQ(run.color, BgrColor(0xC0C0C0)) << e.text;
        // Nothing cut off by the window's edge, or within kMargin pixels of it,
        // or hidden under the buttons.
        EXPECT_LE(Px(run.x) + TextWidth(run.font, run.text), width - kMargin) << e.text;
        EXPECT_GE(Px(run.x), kMargin) << e.text;
        EXPECT_LE(Px(run.y) + LineHeight(run.font), bottom) << e.text;
    }
    EXPECT_EQ(form->ForeColor(), BgrColor(0xFFC0C0)) << "the text colour goes back after a page";
}

// Runs the text test twice, once for each page.
INSTANTIATE_TEST_SUITE_P(BothPages, WelcomeTextTest, ::testing::Values(1, 2));

TEST_F(WelcomeFixture, TheRaceStopsWhileAPageIsUpAndStartsAfreshAtHome) {
    // Car 1 wins a race by hand; its counter shows 1.
    for (int i = 0; i < 10000 && form->Timer4->Enabled(); ++i) Q_EMIT form->Timer4->Tick();
    // Timer4 is ticked directly instead of through the clock. The loop runs while it stays
    // enabled, capped at 10000 ticks so a race that never ends cannot hang the test. With draw at
    // 1, the race is expected to end with Label101 at 1.
    ASSERT_EQ(form->Label101->text(), QStringLiteral("1"));

    // Opening a page must hide and disable both cars and both counters, and stop every race timer
    // from Timer4 to Timer10.
    ClickAndTurn(form->Picture9);
    for (QWidget* w : std::initializer_list<QWidget*>{form->Picture101, form->Picture102, form->Label101,
                                                      form->Label102})
        EXPECT_FALSE(w->isVisible() || w->isEnabled());
    for (Timer* t : {form->Timer4, form->Timer5, form->Timer6, form->Timer7, form->Timer8, form->Timer9,
                     form->Timer10})
        EXPECT_FALSE(t->Enabled());
    ClickAndTurn(form->Picture6);
    // Timer10 is the one the home page restarts (see the check further down), so it must stay off
    // while pages turn.
    EXPECT_FALSE(form->Timer10->Enabled()) << "turning a page does not start the race";

    // Returning home clears the printed text, restores FLAG3, and zeroes both counters. It also
    // puts both cars back at their starting positions, which is the fresh race.
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(form->Printed().empty());
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG3"));
    EXPECT_FALSE(form->Picture6->isVisible());
    EXPECT_FALSE(form->Picture7->isVisible());
    EXPECT_EQ(form->Label101->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Label102->text(), QStringLiteral("0"));
    EXPECT_EQ(form->Picture101->pos(), QPoint(Px(2050), Px(4280)));
    EXPECT_EQ(form->Picture102->pos(), QPoint(Px(3070), Px(4410)));
    for (QWidget* w : std::initializer_list<QWidget*>{form->Picture101, form->Picture102, form->Label101,
                                                      form->Label102})
        EXPECT_TRUE(w->isVisible() && w->isEnabled());
    EXPECT_TRUE(form->Timer10->Enabled());

    // A record set's screen after the pages prints in the main text colour, not underlined.
    ClickAndTurn(form->Picture9);
    ClickAndTurn(form->Picture6);
    form->OpenStatistics();
    ASSERT_EQ(form->Printed().size(), 1u);
    EXPECT_EQ(form->Printed()[0].color, BgrColor(0xFFC0C0));
    EXPECT_FALSE(form->Printed()[0].font.underline);
}

}  // namespace
}  // namespace tt::ui
