// The statistics screen: Go and the arrows, the deferred draw, what a typed
// Player Set may open, the trophy, every page on screen, and the early close
// of a decided Tourney from the Current page.

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "records/RecordSets.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "store/TextFiles.h"
#include "support/Rounds.h"
#include "UiHarness.h"

namespace tt::ui {
namespace {

using testing::Harness;
using testing::PrintedTexts;
namespace fs = std::filesystem;

// The key of the Player Set that Record fills with its default players, Ashley and Brooke on Easy;
// the tests choose it as the listed set that has a file.
const std::string kSet = "Ashley&Brooke(Easy)";
// All that PrintedTexts holds when only the frame is drawn, so comparing against it tells a
// frame-only draw from a page.
const std::vector<std::string> kFrame = {"Select Record & Player Sets..."};

// Each test owns a Harness and works in order: Record writes Rounds before the program starts,
// Open reaches the statistics screen, Choose types the names, and Go, Previous and Next click a
// control and run any draw it scheduled on the harness clock.
class StatisticsTest : public ::testing::Test {
protected:
    // Makes sure the folders and the set list exist before each Round, so it can be called any
    // number of times; an ASSERT here leaves only this helper, and gtest still marks the test as
    // failed.
    void Record(int total1, int total2, const std::string& p1 = "Ashley", const std::string& p2 = "Brooke") {
        ASSERT_TRUE(h.Data().EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
        auto line = recording::RecordRound(h.Data(), testing_support::MakeRound(p1, p2, "Easy", total1, total2));
        ASSERT_TRUE(line.ok()) << line.error().message;
    }

    // The window must be active before Ctrl+S, or the key click would not reach it; ViewState 3 is
    // the state the tests expect straight after Ctrl+S.
    void Open() {
        form = h.Start();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(testing::WaitActive(form));
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(form->ViewState(), 3);
    }

    // Sets the edit text rather than picking an item, so names that neither list holds, odd
    // spellings included, reach Go exactly as typed.
    void Choose(const QString& recordSet, const std::string& playerSet) {
        form->Combo1->setEditText(recordSet);
        form->Combo2->setEditText(QString::fromStdString(playerSet));
    }

    // Clicks and lets a draw it schedules run; tells whether one ran.
    bool ClickAndDraw(QWidget* target) {
        // A draw is scheduled when Timer1 is enabled after the click.
        QTest::mouseClick(target, Qt::LeftButton);
        const bool scheduled = form->Timer1->Enabled();
        if (scheduled) {
            // Advancing the fake clock by the timer's interval fires the draw, and the timer must
            // then be off, so each click draws at most once.
            h.clock.Advance(form->Timer1->Interval());
            EXPECT_FALSE(form->Timer1->Enabled());
        }
        // Five more units let anything queued just after the draw run before the caller checks the
        // screen; the result says only whether the click scheduled a draw.
        h.clock.Advance(5);
        return scheduled;
    }

    bool Go() { return ClickAndDraw(form->Command2); }
    bool Previous() { return ClickAndDraw(form->Picture11); }
    bool Next() { return ClickAndDraw(form->Picture12); }

    AppState& State() { return h.manager->State(); }
    const viewer::StatisticsViewer& Viewer() const { return form->Statistics(); }
    // A missing or unreadable file records a failure but gives an empty list, so callers that
    // compare sizes fail instead of crashing.
    std::vector<std::string> FileLines(const std::string& key) {
        auto lines = store::ReadLines(h.Data().PlayerSetPath(key));
        EXPECT_TRUE(lines.ok());
        return lines.ok() ? *lines : std::vector<std::string>{};
    }

    Harness h;
    Form3* form = nullptr;
};

TEST_F(StatisticsTest, GoDrawsOnlyAListedRecordSetAndPlayerSet) {
    Record(90, 50);
    Open();
    struct Case {
        const char* recordSet;
        std::string playerSet;
    };
    // Each case misses an exact listed name: the Record Set placeholder, a lower-case Record Set,
    // the Player Set placeholder, a Player Set with the wrong case, and one with a trailing space.
    for (const Case& c : {Case{"Record Set", kSet}, Case{"ranking", kSet}, Case{"Ranking", "Select Player Set"},
                          Case{"Ranking", "Ashley&Brooke(easy)"}, Case{"Ranking", "Ashley&Brooke(Easy) "}}) {
        Choose(QString::fromLatin1(c.recordSet), c.playerSet);
        EXPECT_FALSE(Go()) << c.recordSet << " / " << c.playerSet;
        EXPECT_EQ(PrintedTexts(*form), kFrame);
        EXPECT_FALSE(form->Picture11->isVisible());
    }

    Choose(QStringLiteral("Ranking"), kSet);
    EXPECT_TRUE(Go());
    EXPECT_EQ(form->Caption(), QStringLiteral(" Ranking"));
    // Ranking is Record Set 1; the captions below carry a leading space.
    EXPECT_EQ(Viewer().RecordSetIndex(), 1);
    EXPECT_EQ(Viewer().DrawnSetKey(), kSet);
    EXPECT_TRUE(Viewer().RankingShown());
    EXPECT_TRUE(form->Line3->isVisible());
    EXPECT_TRUE(form->PictureName().isEmpty());
    for (PictureBox* arrow : {form->Picture11, form->Picture12}) {
        EXPECT_TRUE(arrow->isVisible() && arrow->isEnabled());
        // 5400 is also the bottom limit that the fit tests give printed lines, so the arrows sit
        // below every line of a page.
        EXPECT_EQ(arrow->Top(), 5400);
    }
    // The page on screen is exactly the drawing of the logic.
    const records::PageDrawing page = records::DrawRecordSet(1, FileLines(kSet));
    ASSERT_EQ(form->Printed().size(), page.lines.size());
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const PrintedRun& run = form->Printed()[i];
        EXPECT_EQ(run.text.toStdString(), page.lines[i].text);
        EXPECT_EQ(run.x, page.lines[i].x);
        EXPECT_EQ(run.y, page.lines[i].y);
        EXPECT_EQ(run.font.points, page.lines[i].fontSize);
        EXPECT_EQ(run.font.underline, page.lines[i].underline);
        EXPECT_EQ(run.font.name.toLower(), QStringLiteral("ms sans serif"));
        EXPECT_EQ(run.color, BgrColor(0xFFC0C0));
    }
    // Each leader mark in the drawing must be a visible SMILEY picture placed at the mark's
    // coordinates.
    for (const records::LeaderMark& mark : page.marks) {
        PictureBox* p = form->LeaderMark(mark.picture);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->PictureName(), QStringLiteral("SMILEY"));
        EXPECT_EQ(QPoint(p->Left(), p->Top()), QPoint(mark.x, mark.y));
    }
}

TEST_F(StatisticsTest, TheArrowsStepThroughTheRecordSetsAndStopAtBothEnds) {
    Record(90, 50);
    Open();
    Choose(QStringLiteral("Ranking"), kSet);
    ASSERT_TRUE(Go());
    // On Record Set 1 Previous schedules no draw and the screen stays in ViewState 3.
    EXPECT_FALSE(Previous()) << "Previous on the Ranking page";
    EXPECT_EQ(form->ViewState(), 3);

    // Indexed by RecordSetIndex minus one, so captions[0] is the Ranking caption that no Next
    // reaches.
    const char* captions[] = {" Ranking", " Tourney", " Current", " Round", " Wumpa Cup", " Crystal Cup", " Nitro Cup",
                              " Tolvek Cup"};
    // Each Next moves one Record Set forward, puts the screen in ViewState 1 and makes Combo1
    // follow, up to Record Set 8.
    for (int index = 2; index <= 8; ++index) {
        ASSERT_TRUE(Next());
        EXPECT_EQ(Viewer().RecordSetIndex(), index);
        EXPECT_EQ(form->ViewState(), 1);
        EXPECT_EQ(form->Caption().toStdString(), captions[index - 1]);
        EXPECT_EQ(form->Combo1->currentText().toStdString(), std::string(records::RecordSetItem(index)));
    }
    EXPECT_FALSE(Next()) << "Next on the Tolvek page";
    EXPECT_EQ(Viewer().RecordSetIndex(), 8);

    // Tourney is Record Set 2, so one Previous lands on Ranking and updates both Combo1 and the
    // caption.
    Choose(QStringLiteral("Tourney"), kSet);
    ASSERT_TRUE(Go());
    ASSERT_TRUE(Previous());
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Ranking"));
    EXPECT_EQ(form->Caption(), QStringLiteral(" Ranking"));
}

TEST_F(StatisticsTest, ATypedPlayerSetOpensOnlyAPlainFileInsidePlayers) {
    Record(90, 50);
    // A file of exactly the typed name that the list does not hold.
    fs::copy_file(h.Data().PlayerSetPath(kSet), h.Data().PlayerSetPath("Unlisted&Copy(Easy)"));
    Open();
    Choose(QStringLiteral("Round"), kSet);
    ASSERT_TRUE(Go());

    Choose(QStringLiteral("Round"), "Unlisted&Copy(Easy)");
    EXPECT_FALSE(Go()) << "Go drew a Player Set that is not in List";
    ASSERT_TRUE(Next());  // the arrows do not look at the list
    EXPECT_EQ(form->Caption(), QStringLiteral(" Wumpa Cup"));
    EXPECT_EQ(Viewer().DrawnSetKey(), "Unlisted&Copy(Easy)");
    EXPECT_GT(form->Printed().size(), 1u);

    // Names that are not plain file names inside Data/Players draw the frame
    // only, even where a file of that path exists.
    for (const std::string& typed :
         std::vector<std::string>{"../Setup/List", "..", ".", (h.Data().Setup() / "List").string(), "",
                                  "Players/" + kSet, "Nobody&Here(Easy)"}) {
        // Drawing Record Set 5 from kSet each time means the Previous below always starts from
        // Wumpa, whatever the last name did.
        Choose(QStringLiteral("Wumpa"), kSet);  // record set 5 drawn last
        ASSERT_TRUE(Go()) << typed;
        ASSERT_EQ(Viewer().RecordSetIndex(), 5);
        Choose(QStringLiteral("Wumpa"), typed);
        // The arrow still schedules a draw for a refused name, but that draw prints only the
        // frame.
        ASSERT_TRUE(Previous()) << typed;
        EXPECT_EQ(PrintedTexts(*form), kFrame) << typed;
        EXPECT_EQ(Viewer().DrawnSetKey(), typed);
        EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Round"));
        EXPECT_EQ(form->Caption(), QStringLiteral(" Wumpa Cup")) << "a frame-only draw keeps the caption";
        // Index and Combo1 move back to Round while the caption stays on Wumpa Cup.
        EXPECT_EQ(Viewer().RecordSetIndex(), 4);  // the arrow moved it, no page confirmed it
    }
}

TEST_F(StatisticsTest, AListedPlayerSetWhoseFileWasDeletedDrawsTheFrameAndKeepsTheArrowsWorking) {
    Record(90, 50);
    Open();
    // The set stays in the list while its file is gone.
    fs::remove(h.Data().PlayerSetPath(kSet));
    Choose(QStringLiteral("Current"), kSet);
    ASSERT_TRUE(Go());
    EXPECT_EQ(PrintedTexts(*form), kFrame);
    EXPECT_TRUE(form->Picture12->isVisible());
    // After this frame-only Go the viewer reports index 0, and Next still goes on from there to 1
    // while Combo1 keeps showing Current.
    EXPECT_EQ(Viewer().RecordSetIndex(), 0);
    ASSERT_TRUE(Next());
    EXPECT_EQ(Viewer().RecordSetIndex(), 1);
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Current"));
}

TEST_F(StatisticsTest, GoOnTheRankingPagePlacesTheTrophyWithoutRedrawing) {
    Record(90, 50);
    // Three Rounds of kSet, two of them won by Ashley, and one Round of another listed set for the
    // switch below.
    Record(100, 40);
    Record(30, 110);
    Record(80, 60, "Cyrus", "Dana");
    Open();
    Choose(QStringLiteral("Ranking"), kSet);
    ASSERT_TRUE(Go());
    EXPECT_FALSE(form->Picture5->isVisible());
    const auto page = PrintedTexts(*form);

    // The expected place comes from the logic, fed the scores the viewer kept from the Ranking
    // draw.
    const records::TrophyPlace place = records::PlaceTrophy(Viewer().Ranking().p1RankScore, Viewer().Ranking().p2RankScore);
    ASSERT_TRUE(place.shown);
    EXPECT_EQ(place.y, 1600) << "Ashley won two Rounds of three";
    form->Combo2->setEditText(QStringLiteral("Cyrus&Dana(Easy)"));  // changed meanwhile
    // With Ranking still chosen, Go schedules no draw: it only shows the trophy and leaves the
    // printed page as it was.
    EXPECT_FALSE(Go());
    EXPECT_TRUE(form->Picture5->isVisible());
    EXPECT_EQ(form->Picture5->PictureName(), QStringLiteral("TROPHY"));
    EXPECT_EQ(QPoint(form->Picture5->Left(), form->Picture5->Top()), QPoint(place.x, place.y));
    EXPECT_EQ(PrintedTexts(*form), page);

    // Another Record Set chosen first: Go draws again, and the trophy goes.
    Choose(QStringLiteral("Round"), "Cyrus&Dana(Easy)");
    ASSERT_TRUE(Go());
    EXPECT_FALSE(form->Picture5->isVisible());
    EXPECT_FALSE(Viewer().RankingShown());
}

// The statistics screen opened again over a Ranking page, directly or after a
// trip to the entry screen (a fresh main window): the page is gone, so "Go"
// with "Ranking" draws it again instead of placing a lone trophy.
TEST_F(StatisticsTest, GoWithRankingDrawsThePageAfterTheScreenWasOpenedAgain) {
    Record(90, 50);
    Record(100, 40);
    struct Case {
        const char* name;
        bool freshWindow;
    };
    // The fresh-window case must not leave the old window behind: UnloadMain followed by
    // FlushDeletes removes it before ShowMain builds a new one.
    for (const Case& c : {Case{"Control+S again", false}, Case{"back from the entry screen", true}}) {
        SCOPED_TRACE(c.name);
        Open();
        Choose(QStringLiteral("Ranking"), kSet);
        ASSERT_TRUE(Go());
        ASSERT_TRUE(Viewer().RankingShown());
        const auto page = PrintedTexts(*form);
        if (c.freshWindow) {
            h.manager->UnloadMain();
            testing::FlushDeletes();
            form = h.manager->ShowMain();
            ASSERT_TRUE(testing::WaitActive(form));
        }
        // Ctrl+S forgets the Ranking page and resets its scores to 0, so the next Go must draw the
        // page and cannot place a trophy alone.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(Viewer().RankingShown());
        EXPECT_EQ(Viewer().Ranking().p1RankScore, 0);
        Choose(QStringLiteral("Ranking"), kSet);
        EXPECT_TRUE(Go()) << "Go did not draw";
        EXPECT_EQ(PrintedTexts(*form), page);
        EXPECT_EQ(form->Caption(), QStringLiteral(" Ranking"));
        EXPECT_FALSE(form->Picture5->isVisible()) << "a trophy without its page";
        EXPECT_TRUE(form->Picture11->isVisible() && form->Picture12->isVisible());
        // Each case ends with the main window unloaded and deleted, so the next case's Open starts
        // the program again.
        h.manager->UnloadMain();
        testing::FlushDeletes();
    }
}

TEST_F(StatisticsTest, ReopeningTheScreenFromAPageClearsItAndKeepsTheArrows) {
    Record(90, 50);
    Open();
    Choose(QStringLiteral("Wumpa"), kSet);
    ASSERT_TRUE(Go());
    // Ctrl+S from a drawn page goes back to the frame with the arrows still shown.
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(PrintedTexts(*form), kFrame);
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG1"));
    EXPECT_EQ(form->Caption(), QStringLiteral(" Select..."));
    EXPECT_FALSE(form->Line2->isVisible());
    EXPECT_TRUE(form->Picture11->isVisible());

    // And Picture9 goes home: arrows, lists and texts put away.
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(form->ViewState(), 0);
    EXPECT_FALSE(form->Picture11->isVisible() || form->Picture12->isVisible() || form->Combo1->isVisible());
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Record Set"));
    EXPECT_EQ(form->PictureName(), QStringLiteral("FLAG3"));
}

// Every page of a Player Set with a closed Tourney: each printed line lies
// inside the window and above the bottom button row.
TEST_F(StatisticsTest, EveryPageFitsTheWindow) {
    // Twelve Rounds, enough for the closed Tourney that gives every page figures.
    const int totals[][2] = {{100, 80}, {60, 110}, {120, 40}, {70, 70}, {90, 89},  {88, 100},
                             {91, 60},  {110, 20}, {40, 50},  {99, 98}, {75, 100}, {100, 101}};
    for (const auto& t : totals) Record(t[0], t[1]);
    Open();
    Choose(QStringLiteral("Ranking"), kSet);
    ASSERT_TRUE(Go());
    // Positions are in the units Px converts to pixels; the bottom limit Px(5400) is the arrows'
    // Top, so every line stays above the button row.
    const QSize inner = form->Surface()->size();
    for (int index = 1; index <= 8; ++index) {
        if (index > 1) {
            ASSERT_TRUE(Next());
        }
        ASSERT_EQ(Viewer().RecordSetIndex(), index);
        EXPECT_GT(form->Printed().size(), 3u) << "page " << index;
        for (const PrintedRun& run : form->Printed()) {
            const int right = Px(run.x) + TextWidth(run.font, run.text);
            const int bottom = Px(run.y) + LineHeight(run.font);
            EXPECT_LE(right, inner.width()) << "page " << index << ": " << run.text.toStdString();
            EXPECT_LE(bottom, Px(5400)) << "page " << index << ": " << run.text.toStdString();
        }
    }
}

// Names of 20 characters: every line of every page stays inside the window,
// clear of the lines beside and below it, and each name is still there, at
// least by its start.
TEST_F(StatisticsTest, LongNamesKeepEveryPageInsideTheWindow) {
    const std::string p1 = "BartholomewAlexandra";
    const std::string p2 = "AlexandrinaMaximilia";
    // Only p1 is checked; p2 has the same length.
    ASSERT_EQ(p1.size(), 20u);
    const int totals[][2] = {{100, 80}, {60, 110}, {120, 40}, {70, 70}, {90, 89},  {88, 100},
                             {91, 60},  {110, 20}, {40, 50},  {99, 98}, {75, 100}, {100, 101}};
    for (const auto& t : totals) Record(t[0], t[1], p1, p2);  // a closed Tourney, so every page has figures
    Open();
    Choose(QStringLiteral("Ranking"), p1 + "&" + p2 + "(Easy)");
    ASSERT_TRUE(Go());
    const QSize inner = form->Surface()->size();
    for (int index = 1; index <= 8; ++index) {
        if (index > 1) {
            ASSERT_TRUE(Next());
        }
        ASSERT_EQ(Viewer().RecordSetIndex(), index);
        std::vector<QRect> boxes;
        bool named = false;
        for (const PrintedRun& run : form->Printed()) {
            const QRect box(Px(run.x), Px(run.y), TextWidth(run.font, run.text), LineHeight(run.font));
            // Each run must also stay 60 units clear of the window's right edge.
            EXPECT_LE(box.right(), inner.width() - Px(60)) << "page " << index << ": " << run.text.toStdString();
            EXPECT_LE(box.bottom(), Px(5400)) << "page " << index << ": " << run.text.toStdString();
            // Every run is checked against all earlier runs on the same page, so no two printed
            // boxes may overlap anywhere.
            for (const QRect& other : boxes)
                EXPECT_FALSE(box.intersects(other)) << "page " << index << ": " << run.text.toStdString();
            boxes.push_back(box);
            // Matching only the first eight letters accepts a name that was cut short, as long as
            // its start is still printed.
            named = named || run.text.contains(QStringLiteral("Bartholo"));
        }
        EXPECT_TRUE(named) << "page " << index;
    }
}

// Each test starts on the Current page of a Tourney that Ashley has already decided, with Restart
// shown and enabled.
class EarlyCloseTest : public StatisticsTest {
protected:
    // Six Rounds won by Ashley, 540 to 300 points: decided with four to play.
    void SetUp() override {
        // Six wins of 90 to 50 give Ashley 540 points to Brooke's 300.
        for (int i = 0; i < 6; ++i) Record(90, 50);
        Open();
        Choose(QStringLiteral("Current"), kSet);
        ASSERT_TRUE(Go());
        ASSERT_TRUE(form->Picture10->isVisible() && form->Picture10->isEnabled());
        ASSERT_EQ(form->Picture10->PictureName(), QStringLiteral("RESTART"));
    }
};

TEST_F(EarlyCloseTest, RestartClosesTheTourneyOnceAndRedrawsTheCurrentPageWithTheNote) {
    QTest::mouseClick(form->Picture10, Qt::LeftButton);
    // At once: the notice, no second click, and the draw asked for with the marker.
    EXPECT_FALSE(form->Picture10->isEnabled());
    EXPECT_EQ(form->Picture10->PictureName(), QStringLiteral("SUCCESS"));
    EXPECT_EQ(form->Combo1->currentText(), QStringLiteral("Current"));
    // The close itself waits for the timer, here set to interval 2.
    EXPECT_EQ(form->Timer1->Interval(), 2);
    EXPECT_TRUE(form->Timer1->Enabled());
    // This second click must change nothing; the file checks after the timer show that the Tourney
    // was closed only once.
    QTest::mouseClick(form->Picture10, Qt::LeftButton);

    h.clock.Advance(form->Timer1->Interval());
    ASSERT_FALSE(form->Timer1->Enabled());
    const auto lines = FileLines(kSet);
    ASSERT_EQ(lines.size(), 136u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 13),
              (std::vector<std::string>{"1", "1", "0", "100", "900", "900", "900", "0", "500", "500", "500"}));
    for (int line = 14; line <= 54; ++line) EXPECT_EQ(lines[static_cast<std::size_t>(line - 1)], "0") << line;

    EXPECT_EQ(form->Timer1->Interval(), 1);
    EXPECT_EQ(form->Caption(), QStringLiteral(" Current"));
    // The heading reports 0 Rounds played, as the redraw after the close must show.
    const PrintedRun* heading = form->FindPrinted(QStringLiteral("Rounds Played = 0"));
    ASSERT_NE(heading, nullptr);
    // The three note lines share x 1750 and sit 300 units apart.
    for (const auto& [text, y] : {std::pair{"Tourney points have been obtained by current", 4400},
                                  std::pair{"scores divided by Rounds and then Multiplied", 4700},
                                  std::pair{"by 10.", 5000}}) {
        const PrintedRun* run = form->FindPrinted(QString::fromLatin1(text));
        ASSERT_NE(run, nullptr) << text;
        EXPECT_EQ(QPoint(run->x, run->y), QPoint(1750, y));
    }
    EXPECT_TRUE(form->Picture10->isVisible());
    EXPECT_FALSE(form->Picture10->isEnabled());
    EXPECT_EQ(form->Picture10->PictureName(), QStringLiteral("SUCCESS"));

    // Any later draw puts the notice away; so does the home page.
    ASSERT_TRUE(Go());
    EXPECT_FALSE(form->Picture10->isVisible());
    EXPECT_EQ(form->FindPrinted(QStringLiteral("by 10.")), nullptr);
    QTest::mouseClick(form->Picture9, Qt::LeftButton);
    EXPECT_EQ(form->ViewState(), 0);
    EXPECT_FALSE(form->Picture10->isVisible());
}

TEST_F(EarlyCloseTest, AFailedCloseShowsWhyAndWritesNothing) {
    // Recording another Round after the page was drawn makes the page out of date, so the close
    // must refuse.
    Record(90, 50);  // the Tourney moved on since the page was drawn
    const auto before = FileLines(kSet);
    QTest::mouseClick(form->Picture10, Qt::LeftButton);
    // A refused close schedules no draw and leaves the file byte for byte as it was.
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(FileLines(kSet), before);
    EXPECT_FALSE(form->Picture10->isVisible());
    // The frame, then the reason, wrapped to the window.
    const auto texts = PrintedTexts(*form);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], kFrame[0]);
    std::string reason;
    // Joining the lines after the frame with spaces rebuilds the reason however it was wrapped.
    for (std::size_t i = 1; i < texts.size(); ++i) reason += (i > 1 ? " " : "") + texts[i];
    EXPECT_EQ(reason, "The Tourney was not closed: it has changed since the page was drawn.");
    // Each wrapped line must end inside the surface's width.
    for (const PrintedRun& run : form->Printed())
        EXPECT_LE(Px(run.x) + TextWidth(run.font, run.text), form->Surface()->width());
}


TEST_F(EarlyCloseTest, ACopyThatMayNotWriteClosesNothing) {
    // What a second copy on the same Data folder is told at start.
    State().RecordingBlocked = "another copy of Tolvek Tourney is using this Data folder.";
    const auto before = FileLines(kSet);
    QTest::mouseClick(form->Picture10, Qt::LeftButton);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(FileLines(kSet), before);
    std::string reason;
    const auto texts = PrintedTexts(*form);
    for (std::size_t i = 1; i < texts.size(); ++i) reason += (i > 1 ? " " : "") + texts[i];
    EXPECT_EQ(reason, "The Tourney was not closed: another copy of Tolvek Tourney is using this Data folder.");
}

}  // namespace
}  // namespace tt::ui
