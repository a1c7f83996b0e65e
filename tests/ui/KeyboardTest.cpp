// The main window with the keyboard alone: every button is reached by Tab and
// pressed by Enter or Space, the pages turn with Left/Right and Page Up/Page
// Down, Escape goes back to the start page, Alt+F opens File, and every control
// that takes the focus has a name a screen reader can say.

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "recording/Recording.h"
#include "store/SetupLists.h"
#include "support/Rounds.h"
#include "ui/screens/Race.h"
#include "ui/screens/Welcome.h"

namespace tt::ui {
namespace {

using testing::Harness;

const std::string kSet = "Ashley&Brooke(Easy)";

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

class KeyboardTest : public ::testing::Test {
protected:

    void Record(int rounds, int total1, int total2) {
        ASSERT_TRUE(h.Data().EnsureFolders().ok());
        ASSERT_TRUE(store::EnsureSetList(h.Data()).ok());
        for (int i = 0; i < rounds; ++i)
            ASSERT_TRUE(
                recording::RecordRound(h.Data(), testing_support::MakeRound("Ashley", "Brooke", "Easy", total1, total2))
                    .ok());
    }

    void Open() {
        form = h.Start();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(testing::WaitActive(form));
    }

    // A key as the window gets it, then the draw or page step it started.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form->windowHandle(), key, modifiers);
        h.clock.Advance(2);  // a draw or a page step comes after 1 or 2 ms
        EXPECT_FALSE(form->Timer1->Enabled() || form->Timer2->Enabled());
    }

    std::string FocusName() const {
        QWidget* w = QApplication::focusWidget();
        if (w && w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w ? w->objectName().toStdString() : "(none)";
    }

    AppState& State() { return h.manager->State(); }
    const viewer::StatisticsViewer& Viewer() const { return form->Statistics(); }

    Harness h;
    Form3* form = nullptr;
};

// One walk through the window, key by key: the key, the control that must
// answer it, and what must follow.
TEST_F(KeyboardTest, EveryScreenOfTheMainWindowAnswersTheKeyboardAlone) {
    Record(1, 90, 50);
    Open();

    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"Tab on the home page reaches Instructions", Qt::Key_Tab, {},
         [&] { EXPECT_EQ(FocusName(), "Picture9"); }},
        {"Enter on Instructions opens welcome page 1", Qt::Key_Return, {},
         [&] { EXPECT_EQ(form->Page(), 1); }},
        {"Right turns to page 2", Qt::Key_Right, {}, [&] { EXPECT_EQ(form->Page(), 2); }},
        {"Page Up turns back to page 1", Qt::Key_PageUp, {}, [&] { EXPECT_EQ(form->Page(), 1); }},
        {"Tab reaches Proceed", Qt::Key_Tab, {}, [&] { EXPECT_EQ(FocusName(), "Picture6"); }},
        {"Space on Proceed turns to page 2", Qt::Key_Space, {}, [&] { EXPECT_EQ(form->Page(), 2); }},
        {"Escape goes back to the start page", Qt::Key_Escape, {},
         [&] {
             EXPECT_EQ(form->ViewState(), 0);
             EXPECT_EQ(form->Picture9->PictureName(), QStringLiteral("INSTRUCTIONS"));
         }},
        {"Control+S opens the statistics with the focus in the Record Set list", Qt::Key_S, Qt::ControlModifier,
         [&] {
             EXPECT_EQ(FocusName(), "Combo1");
             form->Combo1->setEditText(QStringLiteral("Ranking"));  // the choice, typed
             form->Combo2->setEditText(QString::fromStdString(kSet));
         }},
        {"Tab reaches the Player Set list", Qt::Key_Tab, {}, [&] { EXPECT_EQ(FocusName(), "Combo2"); }},
        {"Page Down in a list turns no page yet: none is drawn", Qt::Key_PageDown, {},
         [&] {
             EXPECT_EQ(Viewer().RecordSetIndex(), 0);
             EXPECT_EQ(form->Combo2->currentText(), QString::fromStdString(kSet));
         }},
        {"Tab reaches Go", Qt::Key_Tab, {}, [&] { EXPECT_EQ(FocusName(), "Command2"); }},
        {"Enter on Go draws the page", Qt::Key_Return, {},
         [&] {
             EXPECT_EQ(Viewer().RecordSetIndex(), 1);
             EXPECT_EQ(form->Caption(), QStringLiteral(" Ranking"));
         }},
        {"Page Down turns to the next record set", Qt::Key_PageDown, {},
         [&] { EXPECT_EQ(Viewer().RecordSetIndex(), 2); }},
        {"Right turns to the next", Qt::Key_Right, {}, [&] { EXPECT_EQ(Viewer().RecordSetIndex(), 3); }},
        {"Left turns back", Qt::Key_Left, {}, [&] { EXPECT_EQ(Viewer().RecordSetIndex(), 2); }},
        {"Tab reaches the left arrow", Qt::Key_Tab, {}, [&] { EXPECT_EQ(FocusName(), "Picture11"); }},
        {"Space on the left arrow turns back", Qt::Key_Space, {},
         [&] { EXPECT_EQ(Viewer().RecordSetIndex(), 1); }},
        {"Tab reaches the right arrow", Qt::Key_Tab, {}, [&] { EXPECT_EQ(FocusName(), "Picture12"); }},
        {"Enter on the right arrow turns on", Qt::Key_Enter, {},
         [&] { EXPECT_EQ(Viewer().RecordSetIndex(), 2); }},
        {"Tab passes the hidden Restart and reaches Return to start page", Qt::Key_Tab, {},
         [&] { EXPECT_EQ(FocusName(), "Picture9"); }},
        {"Escape goes back to the start page", Qt::Key_Escape, {},
         [&] {
             EXPECT_EQ(form->ViewState(), 0);
             EXPECT_FALSE(form->Combo1->isVisible());
         }},
        {"Alt+F opens File", Qt::Key_F, Qt::AltModifier,
         [&] {
             QCoreApplication::processEvents();  // the events that follow, in turn
             EXPECT_TRUE(form->mnuFile->isVisible());
             form->mnuFile->close();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Press(step.key, step.modifiers);
        step.check();
    }
}

TEST_F(KeyboardTest, RestartTourneyIsReachedByTabAndPressedByEnter) {
    Record(6, 90, 50);  // decided with four Rounds to play
    Open();
    Press(Qt::Key_S, Qt::ControlModifier);
    form->Combo1->setEditText(QStringLiteral("Current"));
    form->Combo2->setEditText(QString::fromStdString(kSet));
    form->Command2->setFocus();
    Press(Qt::Key_Return);
    ASSERT_EQ(form->Picture10->PictureName(), QStringLiteral("RESTART"));
    for (int i = 0; i < 3; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "Picture10");
    EXPECT_EQ(AccessibleName(form->Picture10), QStringLiteral("Restart Tourney"));
    Press(Qt::Key_Return);
    EXPECT_EQ(form->Picture10->PictureName(), QStringLiteral("SUCCESS"));
    EXPECT_EQ(Viewer().Current().currentRounds, "0") << "the Current page drawn again after the close";
}

// Every control the focus can reach, on every screen of the main window, has
// a name to be read out.
TEST_F(KeyboardTest, EveryFocusableControlHasAnAccessibleName) {
    Record(1, 90, 50);
    Open();
    auto check = [&](const char* screen) {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
            if (w->window() != form) continue;  // the lists' drop-downs and the menu are windows of their own
            EXPECT_FALSE(AccessibleName(w).isEmpty()) << screen << ": " << w->objectName().toStdString() << " ("
                                                     << w->metaObject()->className() << ")";
        }
    };
    check("home page");
    EXPECT_EQ(AccessibleName(form->Picture9), QStringLiteral("Instructions"));
    Press(Qt::Key_S, Qt::ControlModifier);
    check("statistics");
    EXPECT_EQ(AccessibleName(form->Picture9), QStringLiteral("Return to start page"));
    EXPECT_EQ(AccessibleName(form->Combo1), QStringLiteral("Record Set"));
}

}  // namespace
}  // namespace tt::ui
