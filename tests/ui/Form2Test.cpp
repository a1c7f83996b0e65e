// The result entry screen: the check of every typed entry and the cup totals,
// the name lists and the last Player Set, the music switch, the keyboard path
// through a whole score sheet, UpDate with its red marks or its recorded Round,
// Continue, Return and the way back to the main window.

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "UiHarness.h"
#include "recording/Validation.h"
#include "store/PlayerSetFile.h"
#include "store/SetupLists.h"
#include "ui/kit/Resources.h"
#include "ui/kit/Twips.h"
#include "ui/screens/Form2.h"

namespace tt::ui {
namespace {

using testing::FlushDeletes;
using testing::Harness;
namespace fs = std::filesystem;

// The expected colours are built through BgrColor and compared exactly with the palette colours
// that labels and name boxes end up with.
const QColor kRed = BgrColor(0x0000FF);
const QColor kTeal = BgrColor(0x404000);
const QColor kBlack = BgrColor(0x000000);

// The lines as the user reads them, spelled out here so that a change of a
// word in the program shows as a failure.
const char* const kRedFieldsText = "Red Fields indicate invalid data entry. Please re-enter these fields.";

// Collects a combo box's items in order, so a whole list can be compared at once.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// What UpDate printed, its lines joined again (a long line goes on over more lines).
std::string PrintedMessage(const Form& form) {
    // Joins the printed runs with single spaces, so a message wrapped over several runs compares
    // as one line. No runs give an empty string.
    QStringList lines;
    for (const auto& run : form.Printed()) lines << run.text;
    return lines.join(QLatin1Char(' ')).toStdString();
}

// Reads the Description a screen reader would get, or an empty string if the widget has no
// accessible interface.
QString AccessibleDescription(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

// The name boxes are editable combo boxes, so their text colour is read from the palette of the
// edit line.
QColor NameColor(const QComboBox* combo) { return combo->lineEdit()->palette().color(QPalette::Text); }
QColor LabelColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Equal shapes are enough unless both cursors are bitmaps. A bitmap shape says nothing about the
// image, so hot spot and pixels are compared too.
bool SameCursor(const QCursor& a, const QCursor& b) {
    if (a.shape() != b.shape()) return false;
    if (a.shape() != Qt::BitmapCursor) return true;
    return a.hotSpot() == b.hotSpot() && a.pixmap().toImage() == b.pixmap().toImage();
}

// One score sheet, race by race: Ann 89 points, Bob 72 points.
constexpr std::array<int, kRaces> kAnn = {9, 6, 9, 3, 1, 9, 6, 0, 9, 9, 3, 6, 0, 1, 9, 9};
// Player 1's column sums to 89 and player 2's to 72, a margin of 17, as the recorded line states.
// No race has two equal entries, so the sheet passes the "twice in one race" check.
constexpr std::array<int, kRaces> kBob = {6, 9, 3, 1, 0, 6, 9, 1, 6, 3, 9, 0, 9, 6, 3, 1};

// The entry of box 1..32 in the sheet above.
int SheetEntry(int box) {
    // Boxes come in groups of four. Even groups belong to player 1, odd groups to player 2, group
    // / 2 + 1 is the cup, and (box - 1) % 4 + 1 is the place in the cup. For example, box 6 is
    // group 1, so player 2, cup 1, place 2.
    const int group = (box - 1) / 4;
    const int race = RaceNumber(group / 2 + 1, (box - 1) % 4 + 1);
    const auto& column = group % 2 == 0 ? kAnn : kBob;
    return column[static_cast<std::size_t>(race - 1)];
}

class Form2Test : public ::testing::Test {
protected:

    // Opens the entry screen from the main window with F1, as a user does.
    Form2* Open() {
        // Reuses a loaded main window or starts one. Advancing 1 ms lets that window's Timer3 run
        // first. Activating it and waiting means F1 goes to it, and clearing the calls leaves only
        // the entry screen's music.
        Form3* main = h.manager->Main() ? h.manager->Main() : h.Start();
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        h.clock.Advance(1);
        EXPECT_FALSE(main->Timer3->Enabled());
        main->activateWindow();
        EXPECT_TRUE(testing::WaitActive(main));
        h.music.calls.clear();
        QTest::keyClick(main->windowHandle(), Qt::Key_F1);
        // The main window is deleted later, so FlushDeletes runs that deletion before the manager
        // is asked about the screens.
        FlushDeletes();
        form = qobject_cast<Form2*>(h.manager->Entry());
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_TRUE(testing::WaitActive(form));
        return form;
    }

    // Keys as the window gets them: they go to whatever has the focus.
    void Press(Qt::Key key) { QTest::keyClick(form->windowHandle(), key); }
    void Type(const std::string& keys) {
        for (char c : keys) {
            // A '\b' in the keys is sent as the Backspace key. Every other character is sent as
            // its own key click.
            if (c == '\b')
                Press(Qt::Key_Backspace);
            else
                QTest::keyClick(form->windowHandle(), c);
        }
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    std::string FocusName() const {
        QWidget* w = Focus();
        if (!w) return "(none)";
        // An editable list box keeps the focus itself; its edit line stands for it.
        if (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
        return w->objectName().toStdString();
    }

    // Types a name or difficulty into the focused box (its text selected) and moves on.
    void TypeTopRow(const std::string& player1, const std::string& player2, const std::string& difficulty) {
        // Starting from comboa, three texts each followed by Tab leave the focus on Combo1.
        for (const std::string* text : {&player1, &player2, &difficulty}) {
            Type(*text);
            Press(Qt::Key_Tab);
        }
    }

    Harness h;
    Form2* form = nullptr;
};

// ---- the check of an entry box

struct TypingCase {
    const char* name;
    std::string keys;   // typed into an empty Combo1; '\b' is Backspace
    QString text;       // what the box shows then
    int value;          // RacePoints(1)
    // Gives gtest the case name to print instead of the raw bytes of the struct.
    friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

class Form2TypingTest : public Form2Test, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Form2TypingTest, EveryChangeIsCheckedAndTheCupTotalFollows) {
    const TypingCase& c = GetParam();
    ASSERT_NE(Open(), nullptr);
    // Combo2 and Combo3 hold 6 and 3 and Combo4 is empty, counting 0. Label 21 therefore reads 9
    // plus the value of Combo1, for example 18 for "Nine".
    form->Combo(2)->setText(QStringLiteral("6"));
    form->Combo(3)->setText(QStringLiteral("3"));
    form->Combo(1)->setFocus();
    // Lets the focus change arrive before any key is typed, so the keys go to Combo1.
    QCoreApplication::processEvents();  // the events that follow, in turn
    ASSERT_TRUE(form->Combo(1)->hasFocus());

    Type(c.keys);
    EXPECT_EQ(form->Combo(1)->text(), c.text);
    EXPECT_EQ(form->RacePoints(1), c.value);
    EXPECT_EQ(form->Label(21)->text(), QString::number(9 + c.value)) << "the total is the sum of the other boxes";
    // Label 22 belongs to boxes 5 to 8, which no case touches, so it stays blank.
    EXPECT_EQ(form->Label(22)->text(), QString()) << "an untouched group shows no total";
}

// Single keys 0, 1 and 9 are kept. Two characters, or a value such as 2 or 10, give "?" counting
// 0. A rejected first key leaves "?" selected, so " 9" ends as "9" and "-1" ends as "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, Form2TypingTest,
    ::testing::Values(TypingCase{"Nine", "9", "9", 9}, TypingCase{"Zero", "0", "0", 0},
                      TypingCase{"One", "1", "1", 1}, TypingCase{"LeadingZero", "09", "?", 0},
                      // A first key that is no entry gives "?", which the next key replaces.
                      TypingCase{"LeadingBlank", " 9", "9", 9}, TypingCase{"TrailingBlank", "9 ", "?", 0},
                      TypingCase{"NineThenSix", "96", "?", 0}, TypingCase{"Ten", "10", "?", 0},
                      TypingCase{"Two", "2", "?", 0}, TypingCase{"Minus", "-1", "1", 1},
                      TypingCase{"Letter", "x", "?", 0}, TypingCase{"Deleted", "9\b", "?", 0},
                      // The "?" stays selected: the next key replaces it, Backspace included.
                      TypingCase{"AfterAQuestionMark", "2" "9", "9", 9},
                      TypingCase{"AfterTwoCharacters", "96" "3", "3", 3},
                      TypingCase{"BackspaceThenADigit", "x\b\b6", "6", 6}),
    [](const ::testing::TestParamInfo<TypingCase>& param) { return std::string(param.param.name); });

TEST_F(Form2Test, ARejectedEntryBecomesAQuestionMarkOnceAndTheChainEnds) {
    ASSERT_NE(Open(), nullptr);
    // The spy counts textChanged on box 17, to show that replacing a rejected text with "?" does
    // not start a further round of checks.
    QSignalSpy changes(form->Combo(17), &QLineEdit::textChanged);
    form->Combo(17)->setText(QStringLiteral("x"));
    EXPECT_EQ(form->Combo(17)->text(), QStringLiteral("?"));
    EXPECT_EQ(changes.count(), 2) << "\"x\", then \"?\" and nothing more";
    // Box 17 opens group 4, whose total is Label 25. A rejected entry counts 0, but its group
    // still shows a total because it was touched.
    EXPECT_EQ(form->Label(25)->text(), QStringLiteral("0"));

    // Whole texts that are no entry, as a paste sets them: each becomes a selected "?".
    for (const char* text : {"09", " 9", "9 ", "10", "2", "-1", "x", ""}) {
        SCOPED_TRACE(text);
        form->Combo(17)->setText(QString::fromLatin1(text));
        EXPECT_EQ(form->Combo(17)->text(), QStringLiteral("?"));
        EXPECT_EQ(form->Combo(17)->selectedText(), QStringLiteral("?"));
        EXPECT_EQ(form->RacePoints(17), 0);
    }
}

TEST_F(Form2Test, FourNinesMakeThirtySixAndOnlyTheTouchedGroupsShowATotal) {
    ASSERT_NE(Open(), nullptr);
    form->Combo(9)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();  // the events that follow, in turn
    ASSERT_TRUE(form->Combo(9)->hasFocus());
    // Boxes 9 to 12 make up group 2, whose total is Label 23, so four nines give 36. Each Return
    // moves on, leaving the focus on Combo13.
    for (int i = 0; i < 4; ++i) {
        Type("9");
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(FocusName(), "Combo13") << "Enter moves on like Tab";
    EXPECT_EQ(form->Label(23)->text(), QStringLiteral("36"));
    for (int total : {21, 22, 24, 25, 26, 27, 28}) EXPECT_EQ(form->Label(total)->text(), QString()) << total;
    for (int box = 9; box <= 12; ++box) EXPECT_EQ(form->RacePoints(box), 9);
}

// ---- opening the screen

TEST_F(Form2Test, OpeningFromTheMainWindowReplacesItAndSwitchesToPieceTwoOnce) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(h.manager->Main(), nullptr) << "the main window stayed loaded";
    EXPECT_EQ(form->Caption(), QStringLiteral("     UpDate Player Files"));
    EXPECT_EQ(FocusName(), "comboa");
    // After 10 ms Timer1 is off. The music list after 60 ms holds one stop and one looping play of
    // piece 2, so the switch happens once.
    h.clock.Advance(10);
    EXPECT_FALSE(form->Timer1->Enabled());
    h.clock.Advance(50);
    const std::string piece2 = (h.Folder() / "Mid" / "2.Mid").string();
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"stop", "play " + piece2 + " loop"}));
}

TEST_F(Form2Test, AFirstOpeningShowsThePlaceholdersAndEmptyBoxes) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(form->comboa->currentText(), QStringLiteral("Player1"));
    EXPECT_EQ(form->Combob->currentText(), QStringLiteral("Player2"));
    EXPECT_EQ(form->Comboc->currentText(), QStringLiteral("Difficulty"));
    // With no lists saved, comboa has no items and shows only its placeholder, while Comboc always
    // offers the three difficulties.
    EXPECT_EQ(form->comboa->count(), 0);
    EXPECT_EQ(Items(form->Comboc), (QStringList{"Easy", "Medium", "Hard"}));
    for (int cup = 1; cup <= kCups; ++cup) {
        EXPECT_EQ(form->ColumnHeading(cup, Player::One)->text(), QStringLiteral("Player 1"));
        EXPECT_EQ(form->ColumnHeading(cup, Player::Two)->text(), QStringLiteral("Player 2"));
    }
    for (int box = 1; box <= kEntries; ++box) {
        EXPECT_TRUE(form->Combo(box)->text().isEmpty());
        EXPECT_EQ(form->RacePoints(box), 0);
    }
    for (int total = 21; total <= 28; ++total) EXPECT_TRUE(form->Label(total)->text().isEmpty());
    EXPECT_TRUE(form->Command1->isVisible() && form->Command2->isVisible());
    // Continue stays hidden and disabled until UpDate has been pressed.
    EXPECT_FALSE(form->Command3->isVisible() || form->Command3->isEnabled());
}

TEST_F(Form2Test, TheNameListsAndTheLastPlayerSetAreRestoredWithTheirHeadings) {
    const store::DataFolder& data = h.Data();
    // The lists and the last Player Set are written through the store before Open, so the screen
    // reads them as it loads.
    ASSERT_TRUE(data.EnsureFolders().ok());
    for (const char* name : {"Ann", "Cid"}) ASSERT_TRUE(store::AppendEntry(data, store::SetupList::Player1Names, name).ok());
    ASSERT_TRUE(store::AppendEntry(data, store::SetupList::Player2Names, "Bob").ok());
    ASSERT_TRUE(store::SaveLastSet(data, {"Cid", "Bob", "Hard"}).ok());

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Items(form->comboa), (QStringList{"Ann", "Cid"}));
    EXPECT_EQ(Items(form->Combob), (QStringList{"Bob"}));
    EXPECT_EQ(form->comboa->currentText(), QStringLiteral("Cid"));
    EXPECT_EQ(form->Combob->currentText(), QStringLiteral("Bob"));
    EXPECT_EQ(form->Comboc->currentText(), QStringLiteral("Hard"));
    for (int cup = 1; cup <= kCups; ++cup) {
        EXPECT_EQ(form->ColumnHeading(cup, Player::One)->text(), QStringLiteral("Cid")) << cup;
        EXPECT_EQ(form->ColumnHeading(cup, Player::Two)->text(), QStringLiteral("Bob")) << cup;
    }

    // The headings follow what is typed, an emptied name included.
    EXPECT_EQ(FocusName(), "comboa");
    // The name is selected when the focus arrives, so typing replaces it, and every cup's Player 1
    // heading follows at once.
    Type("Dee");
    for (int cup = 1; cup <= kCups; ++cup) EXPECT_EQ(form->ColumnHeading(cup, Player::One)->text(), QStringLiteral("Dee"));
    Press(Qt::Key_Tab);
    // Delete removes Combob's selected name, and the Player 2 headings become empty rather than
    // going back to the placeholder.
    Press(Qt::Key_Delete);
    for (int cup = 1; cup <= kCups; ++cup) EXPECT_EQ(form->ColumnHeading(cup, Player::Two)->text(), QString());
}

// A 20-character name: each heading keeps its width and shows the name's start
// with an ellipsis, and the whole name as its tooltip and accessible name.
TEST_F(Form2Test, ALongNameShowsItsStartInTheHeadingsAndTheWholeNameAsTheirTooltip) {
    ASSERT_NE(Open(), nullptr);
    const QString name = QStringLiteral("BartholomewAlexandra");
    ASSERT_EQ(name.size(), 20);
    form->Combob->setEditText(name);
    for (int cup = 1; cup <= kCups; ++cup) {
        const QLabel* heading = form->ColumnHeading(cup, Player::Two);
        // The heading keeps its set width. Its text is a prefix of the name followed by U+2026,
        // and the drawn text fits in that width.
        EXPECT_EQ(heading->width(), Px(570));
        EXPECT_TRUE(heading->text().endsWith(QChar(0x2026))) << heading->text().toStdString();
        EXPECT_TRUE(heading->text().size() > 1 && name.startsWith(heading->text().chopped(1)))
            << heading->text().toStdString();
        EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
        EXPECT_EQ(heading->toolTip(), name);
        EXPECT_EQ(heading->accessibleName(), name);
    }
    // With a short name the heading shows the name in full and loses its tooltip.
    form->Combob->setEditText(QStringLiteral("Bob"));
    EXPECT_EQ(form->ColumnHeading(1, Player::Two)->text(), QStringLiteral("Bob"));
    EXPECT_EQ(form->ColumnHeading(1, Player::Two)->toolTip(), QString());
}

TEST_F(Form2Test, EveryControlTheFocusReachesHasAnAccessibleName) {
    ASSERT_NE(Open(), nullptr);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Skips controls that Tab cannot reach and controls in other windows.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != form) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // the list box's own edit line
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
    }
    // Entry boxes are named after their track and player, so a screen reader can tell the 32 boxes
    // apart.
    EXPECT_EQ(form->Combo(1)->accessibleName(), QStringLiteral("Tolvek Cove, Player 1 points"));
}

TEST_F(Form2Test, TheScreenHoldsEveryControlWithItsPointers) {
    ASSERT_NE(Open(), nullptr);
    // Every panel and every direct child of the surface must lie inside the surface's own
    // rectangle.
    const QRect inner(QPoint(0, 0), form->Surface()->size());
    for (const auto& panel : Form2::Panels())
        EXPECT_TRUE(inner.contains(QRect(Px(panel.left), Px(panel.top), Px(panel.width), Px(panel.height))));
    for (QWidget* child : form->Surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(inner.contains(child->geometry())) << child->objectName().toStdString();

    // Texts are not cut: a track label ends before its boxes, a cup heading
    // before its column headings, a Total label before its cup total.
    for (int race = 1; race <= kRaces; ++race) {
        const QLabel* label = form->Label(race);
        const int box = BoxOf(Player::One, race);
        EXPECT_LT(label->geometry().right(), form->Combo(box)->geometry().left()) << label->text().toStdString();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        // Each track label sits Px(40) below the top of its Player 1 box.
        EXPECT_EQ(label->geometry().top() - form->Combo(box)->geometry().top(), Px(40));
    }
    for (int cup = 1; cup <= kCups; ++cup) {
        EXPECT_LT(form->CupHeading(cup)->geometry().right(), form->ColumnHeading(cup, Player::One)->geometry().left());
        // Label(21 + 2 * (cup - 1)) is player 1's total for the cup: Label 21 for cup 1, Label 27
        // for cup 4.
        EXPECT_LT(form->TotalLabel(cup)->geometry().right(), form->Label(21 + 2 * (cup - 1))->geometry().left());
        EXPECT_TRUE(form->CupHeading(cup)->font().underline());
        EXPECT_TRUE(form->TotalLabel(cup)->font().underline());
        EXPECT_TRUE(form->ColumnHeading(cup, Player::Two)->font().underline());
        // Label(4 * cup) is the last track label of each cup, which is not underlined, unlike the
        // headings.
        EXPECT_FALSE(form->Label(4 * cup)->font().underline());
        EXPECT_TRUE(SameCursor(form->TotalLabel(cup)->cursor(), HandCursor()));
    }
    for (QWidget* button : std::initializer_list<QWidget*>{form->Command1, form->Command2, form->Command3})
        EXPECT_TRUE(SameCursor(button->cursor(), HandCursor()));
    for (int box = 1; box <= kEntries; ++box) EXPECT_TRUE(SameCursor(form->Combo(box)->cursor(), QuestionCursor()));
    // Continue takes Return's exact geometry, so it appears in place of Return after UpDate.
    EXPECT_EQ(form->Command3->geometry(), form->Command2->geometry()) << "Continue stands in Return's place";
}

// ---- the keyboard

TEST_F(Form2Test, TabRunsThroughTheTopRowThenTheSheetThenTheButtons) {
    ASSERT_NE(Open(), nullptr);
    std::vector<std::string> order = {FocusName()};
    // 3 + kEntries + 2 presses cover the top row, the 32 boxes and the two visible buttons. The
    // last press wraps to comboa, since Continue is hidden.
    for (int i = 0; i < 3 + kEntries + 2; ++i) {
        Press(Qt::Key_Tab);
        order.push_back(FocusName());
    }
    std::vector<std::string> expected = {"comboa", "Combob", "Comboc"};
    for (int box = 1; box <= kEntries; ++box) expected.push_back("Combo" + std::to_string(box));
    expected.insert(expected.end(), {"Command1", "Command2", "comboa"});  // Continue is hidden
    EXPECT_EQ(order, expected);
}

TEST_F(Form2Test, ABoxReachedByTabOrEnterHasItsTextSelectedSoRetypingReplacesIt) {
    ASSERT_NE(Open(), nullptr);
    form->Combo(5)->setText(QStringLiteral("9"));
    form->Combo(4)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();  // the events that follow, in turn
    ASSERT_TRUE(form->Combo(4)->hasFocus());
    // Return from Combo4 moves to Combo5 and selects its "9", so the "6" typed next replaces it,
    // and Label 22 shows 6.
    Press(Qt::Key_Return);
    ASSERT_EQ(FocusName(), "Combo5");
    Type("6");
    EXPECT_EQ(form->Combo(5)->text(), QStringLiteral("6"));
    EXPECT_EQ(form->Label(22)->text(), QStringLiteral("6"));

    // Typed behind a value, without the selection, the rule stands: "66" is no entry.
    form->Combo(5)->end(false);
    Type("6");
    EXPECT_EQ(form->Combo(5)->text(), QStringLiteral("?"));
}

// Ctrl+Return (or Ctrl+Enter on the keypad) presses UpDate from wherever the
// focus stands; plain Enter still moves on, and once UpDate has been pressed
// the keys leave the Result as it is.
TEST_F(Form2Test, CtrlReturnPressesUpDateFromAnyBox) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<QWidget*(Form2&)> focus;
    };
    for (const Case& c : {
             Case{"a name box", Qt::Key_Return, Qt::ControlModifier, [](Form2& f) -> QWidget* { return f.comboa; }},
             Case{"the difficulty", Qt::Key_Return, Qt::ControlModifier, [](Form2& f) -> QWidget* { return f.Comboc; }},
             Case{"an entry box", Qt::Key_Return, Qt::ControlModifier, [](Form2& f) -> QWidget* { return f.Combo(17); }},
             Case{"the keypad's Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier,
                  [](Form2& f) -> QWidget* { return f.Combo(32); }},
             Case{"Return", Qt::Key_Return, Qt::ControlModifier, [](Form2& f) -> QWidget* { return f.Command2; }},
         }) {
        SCOPED_TRACE(c.what);
        // Each case opens the screen anew. The form->Return() call at the end of the loop goes
        // back to the main window before the next case.
        ASSERT_NE(Open(), nullptr);
        form->comboa->setEditText(QStringLiteral("Ann"));
        form->Combob->setEditText(QStringLiteral("Bob"));
        form->Comboc->setEditText(QStringLiteral("Easy"));
        for (int box = 1; box <= kEntries; ++box) form->Combo(box)->setText(QString::number(SheetEntry(box)));
        // Box 3 is player 1's third race in cup 1. An emptied box shows "?", so UpDate marks Label
        // 3 and records nothing.
        form->Combo(3)->clear();  // race 3 rejected ("?"): UpDate marks it, records nothing
        c.focus(*form)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();  // the events that follow, in turn
        ASSERT_TRUE(c.focus(*form)->hasFocus());

        // For boxes, a plain key click comes first to show it does not press UpDate. That key
        // moves the focus on, so the focus is set back. The Return button is left out, because a
        // plain Return there would press it.
        if (!qobject_cast<QPushButton*>(c.focus(*form))) {
            QTest::keyClick(form->windowHandle(), c.key, Qt::NoModifier);
            EXPECT_FALSE(form->Command3->isVisible()) << "plain Enter does not press UpDate";
            c.focus(*form)->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(form->windowHandle(), c.key, c.modifiers);
        EXPECT_TRUE(form->Command3->isVisible() && !form->Command1->isVisible()) << "UpDate was pressed";
        EXPECT_EQ(PrintedMessage(*form), kRedFieldsText);
        EXPECT_EQ(form->Label(3)->toolTip(), QStringLiteral("Player 1: ? (only 0, 1, 3, 6 or 9)"));
        EXPECT_EQ(FocusName(), "Command3");

        // UpDate hidden: Ctrl+Return does nothing, and Continue stays.
        QTest::keyClick(form->windowHandle(), c.key, c.modifiers);
        EXPECT_TRUE(form->Command3->isVisible());
        form->Return();
        FlushDeletes();
    }
}

TEST_F(Form2Test, AWholeRoundTypedWithTheKeyboardAloneIsRecordedAndListedInTheMainWindow) {
    ASSERT_NE(Open(), nullptr);
    TypeTopRow("Ann", "Bob", "Easy");
    ASSERT_EQ(FocusName(), "Combo1");
    for (int box = 1; box <= kEntries; ++box) {
        Type(std::to_string(SheetEntry(box)));
        Press(Qt::Key_Return);
    }
    ASSERT_EQ(FocusName(), "Command1");
    // Each total sums the four boxes of its group. Group 0 is player 1's cup 1, 9 + 6 + 9 + 3 =
    // 27, and group 1 is player 2's cup 1, 6 + 9 + 3 + 1 = 19.
    const std::array<const char*, 8> totals = {"27", "19", "16", "16", "27", "18", "19", "19"};
    for (int g = 0; g < 8; ++g) EXPECT_EQ(form->Label(21 + g)->text(), QString::fromLatin1(totals[static_cast<std::size_t>(g)]));

    Press(Qt::Key_Return);  // UpDate
    EXPECT_EQ(form->EntryValid(), 1);
    ASSERT_EQ(form->Printed().size(), 1u);
    const PrintedRun& line = form->Printed()[0];
    // The points 89 and 72 are the column sums of the sheet, and 17 is their difference.
    EXPECT_EQ(line.text, QStringLiteral("Ann, 89 points, defeated Bob, 72 points, by 17 points."));
    EXPECT_EQ(line.x, 360);
    EXPECT_EQ(line.y, 400);
    // After a recorded Round the top row, UpDate and Return are hidden and disabled, so the only
    // way on is Continue.
    for (QWidget* w : std::initializer_list<QWidget*>{form->comboa, form->Combob, form->Comboc, form->Command1,
                                                      form->Command2})
        EXPECT_FALSE(w->isVisible() || w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(FocusName(), "Command3");

    // The files, read back through the store.
    const store::DataFolder& data = h.Data();
    auto keys = store::ReadEntries(data, store::SetupList::Keys);
    ASSERT_TRUE(keys.ok());
    // The Player Set key joins the two names with & and puts the difficulty in brackets.
    EXPECT_EQ(*keys, std::vector<std::string>{"Ann&Bob(Easy)"});
    auto last = store::ReadLastSet(data);
    ASSERT_TRUE(last.ok() && last->has_value());
    EXPECT_EQ(**last, (store::LastSet{"Ann", "Bob", "Easy"}));
    EXPECT_EQ(*store::ReadEntries(data, store::SetupList::Player1Names), std::vector<std::string>{"Ann"});
    EXPECT_EQ(*store::ReadEntries(data, store::SetupList::Player2Names), std::vector<std::string>{"Bob"});
    auto file = store::LoadPlayerSet(data, "Ann&Bob(Easy)");
    ASSERT_TRUE(file.ok() && file->has_value());
    const store::PlayerSetFile& set = **file;
    EXPECT_EQ(set.player1Name, "Ann");
    EXPECT_EQ(set.player2Name, "Bob");
    EXPECT_EQ(set.roundsPlayed, 1);
    EXPECT_EQ(set.slots[0], (store::RoundRecord{"Ann", 89, "Bob", 72}));
    // CupOfRace and RaceInCup find the race inside the file's cups. tracks[0] belongs to player 1
    // and tracks[1] to player 2, and after a single Round each raceAvg equals the typed entry.
    for (int race = 1; race <= kRaces; ++race) {
        const auto& cup = set.cups[static_cast<std::size_t>(CupOfRace(race) - 1)];
        const auto r = static_cast<std::size_t>(RaceInCup(race) - 1);
        EXPECT_EQ(cup.tracks[0][r].raceAvg, kAnn[static_cast<std::size_t>(race - 1)]) << race;
        EXPECT_EQ(cup.tracks[1][r].raceAvg, kBob[static_cast<std::size_t>(race - 1)]) << race;
    }

    // Continue: a freshly loaded main window lists the new Player Set.
    h.music.calls.clear();
    // The focus is on Continue, so Return presses it. The entry screen is unloaded and a new main
    // window is loaded.
    Press(Qt::Key_Return);
    FlushDeletes();
    EXPECT_EQ(h.manager->Entry(), nullptr);
    Form3* main = h.manager->Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Caption(), QStringLiteral(" Tolvek Tourney"));
    EXPECT_EQ(Items(main->Combo2), QStringList{"Ann&Bob(Easy)"});
    h.clock.Advance(1);
    EXPECT_FALSE(main->Timer3->Enabled());
    const std::string piece1 = (h.Folder() / "Mid" / "1.Mid").string();
    // That main window stops piece 2 and plays piece 1 again.
    EXPECT_EQ(h.music.calls, (std::vector<std::string>{"stop", "play " + piece1 + " loop"}));
}

// ---- UpDate on an invalid Round, and Continue

TEST_F(Form2Test, AnInvalidRoundIsMarkedRedAndContinueGivesEveryEntryBack) {
    ASSERT_NE(Open(), nullptr);
    TypeTopRow("Ann", "Bob", "Easy");
    for (int box = 1; box <= kEntries; ++box) {
        std::string entry = std::to_string(SheetEntry(box));
        // In race 2 player 1 already scored 6 (kAnn[1]), so 6 for player 2 makes the race invalid
        // even though each box is acceptable alone.
        if (box == 6) entry = "6";   // race 2: 6 against 6
        if (box == 12) entry = "2";  // race 8: "?"
        if (box == 30) entry = "";   // race 14: left empty
        Type(entry);
        Press(Qt::Key_Tab);
    }
    // Snapshots of every box and total, to show that Continue gives them back unchanged.
    const std::vector<QString> texts = [&] {
        std::vector<QString> t;
        for (int box = 1; box <= kEntries; ++box) t.push_back(form->Combo(box)->text());
        return t;
    }();
    std::vector<QString> totals;
    for (int total = 21; total <= 28; ++total) totals.push_back(form->Label(total)->text());

    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(form->EntryValid(), 0);
    EXPECT_EQ(testing::PrintedTexts(*form),
              std::vector<std::string>{"Red Fields indicate invalid data entry. Please re-enter these fields."});
    // Each red label says why, to the eye (its tooltip) and to a screen reader.
    const std::map<int, QString> why = {{2, QStringLiteral("6 twice in one race")},
                                        {8, QStringLiteral("Player 1: ? (only 0, 1, 3, 6 or 9)")},
                                        {14, QStringLiteral("Player 2: empty (counts 0)")}};
    // Only races 2, 8 and 14 turn red, each with its reason as both tooltip and accessible
    // description. Every other label stays black and blank.
    for (int race = 1; race <= kRaces; ++race) {
        const bool red = why.contains(race);
        EXPECT_EQ(LabelColor(form->Label(race)), red ? kRed : kBlack) << race;
        EXPECT_EQ(form->Label(race)->toolTip(), red ? why.at(race) : QString()) << race;
        EXPECT_EQ(AccessibleDescription(form->Label(race)), red ? why.at(race) : QString()) << race;
    }
    for (const QComboBox* box : {form->comboa, form->Combob, form->Comboc}) {
        EXPECT_EQ(NameColor(box), kTeal);
        EXPECT_EQ(box->toolTip(), QString());
    }
    EXPECT_TRUE(form->Command3->isVisible() && form->Command3->isEnabled());
    // An invalid Round writes nothing: no Player Set file and no Listc.
    EXPECT_FALSE(fs::exists(h.Folder() / "Data/Players/Ann&Bob(Easy)"));
    EXPECT_FALSE(fs::exists(h.Folder() / "Data/Setup/Listc"));

    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_TRUE(form->Printed().empty());
    for (QWidget* w : std::initializer_list<QWidget*>{form->comboa, form->Combob, form->Comboc, form->Command1,
                                                      form->Command2})
        EXPECT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->Command3->isVisible() || form->Command3->isEnabled());
    for (int box = 1; box <= kEntries; ++box) {
        EXPECT_EQ(form->Combo(box)->text(), texts[static_cast<std::size_t>(box - 1)]) << box;
        const bool kept = box != 12 && box != 30;
        // Boxes 12 and 30 count 0, and box 6 counts the 6 that was typed.
        EXPECT_EQ(form->RacePoints(box), kept ? (box == 6 ? 6 : SheetEntry(box)) : 0) << box;
    }
    for (int total = 21; total <= 28; ++total)
        EXPECT_EQ(form->Label(total)->text(), totals[static_cast<std::size_t>(total - 21)]) << total;
    EXPECT_EQ(LabelColor(form->Label(8)), kRed) << "the marks stay until the next UpDate";
    // The focus goes to Combo12, not to Combo6, which comes earlier but holds an acceptable entry.
    EXPECT_EQ(FocusName(), "Combo12") << "the first box to retype";

    // Corrected by keyboard: the marks go and the Round is recorded.
    Type(std::to_string(SheetEntry(12)));  // the "?" is selected
    // Return after retyping box 12. Boxes 6 and 30 are then focused with TabFocusReason, which
    // selects their text, so each digit typed replaces the old entry.
    Press(Qt::Key_Return);
    form->Combo(6)->setFocus(Qt::TabFocusReason);
    Type(std::to_string(SheetEntry(6)));
    form->Combo(30)->setFocus(Qt::TabFocusReason);
    Type(std::to_string(SheetEntry(30)));
    // With all three races corrected the second UpDate records, and every red mark and reason is
    // cleared.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(form->EntryValid(), 1);
    EXPECT_EQ(testing::PrintedTexts(*form),
              std::vector<std::string>{"Ann, 89 points, defeated Bob, 72 points, by 17 points."});
    for (int race = 1; race <= kRaces; ++race) {
        EXPECT_EQ(LabelColor(form->Label(race)), kBlack) << race;
        EXPECT_EQ(form->Label(race)->toolTip(), QString()) << race;
        EXPECT_EQ(AccessibleDescription(form->Label(race)), QString()) << race;
    }
}

struct NameCase {
    const char* name;
    // An empty string means no Player 2 name is saved before the screen opens.
    const char* knownPlayer2;  // already in Listb, "" for none
    std::string player1, player2, difficulty;
    std::string line;
    bool player1Red, player2Red, difficultyRed;
    const char* why;  // the tooltip of the first red box
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class Form2NameTest : public Form2Test, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Form2NameTest, ANameOrDifficultyInErrorIsRedWithItsOneLine) {
    const NameCase& c = GetParam();
    // Only cases with a known Player 2 name write Listb, and they do so before Open so the screen
    // loads it.
    if (*c.knownPlayer2) {
        ASSERT_TRUE(h.Data().EnsureFolders().ok());
        ASSERT_TRUE(store::AppendEntry(h.Data(), store::SetupList::Player2Names, c.knownPlayer2).ok());
    }
    ASSERT_NE(Open(), nullptr);
    form->comboa->setEditText(QString::fromStdString(c.player1));
    form->Combob->setEditText(QString::fromStdString(c.player2));
    form->Comboc->setEditText(QString::fromStdString(c.difficulty));
    // The whole sheet is valid, so any error comes from the top row, and all race labels stay
    // black.
    for (int box = 1; box <= kEntries; ++box) form->Combo(box)->setText(QString::number(SheetEntry(box)));

    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(form->EntryValid(), 0);
    EXPECT_EQ(PrintedMessage(*form), c.line);
    EXPECT_EQ(NameColor(form->comboa), c.player1Red ? kRed : kTeal);
    EXPECT_EQ(NameColor(form->Combob), c.player2Red ? kRed : kTeal);
    EXPECT_EQ(NameColor(form->Comboc), c.difficultyRed ? kRed : kTeal);
    for (int race = 1; race <= kRaces; ++race) EXPECT_EQ(LabelColor(form->Label(race)), kBlack);
    for (auto [box, red] : {std::pair{form->comboa, c.player1Red}, std::pair{form->Combob, c.player2Red},
                            std::pair{form->Comboc, c.difficultyRed}})
        EXPECT_EQ(box->toolTip().isEmpty(), !red) << box->objectName().toStdString();
    // The first red box, taken in the order comboa, Combob, Comboc, carries the reason given in
    // the case.
    QComboBox* first = c.player1Red ? form->comboa : (c.player2Red ? form->Combob : form->Comboc);
    EXPECT_EQ(first->toolTip(), QString::fromUtf8(c.why));
    EXPECT_EQ(AccessibleDescription(first), QString::fromUtf8(c.why));
    EXPECT_FALSE(fs::exists(h.Folder() / "Data/Setup/Listc"));

    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // Continue puts the focus on the first red box.
    const bool firstRed = c.player1Red || (!c.player2Red && !c.difficultyRed);
    EXPECT_EQ(FocusName(), firstRed ? "comboa" : (c.player2Red ? "Combob" : "Comboc"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Form2NameTest,
    ::testing::Values(
        NameCase{"SameNames", "", "Ann", "Ann", "Easy",
                 "Player1 value is the same as Player2 value. Please alter names.", true, true, false,
                 "the same name as Player 2"},
        NameCase{"Player1KnownAsPlayer2", "Ann", "Ann", "Bob", "Easy",
                 "Player1 already exists as a Player2 value. Please change names.", true, false, false,
                 "already recorded as a Player 2 name"},
        NameCase{"Placeholders", "", "Player1", "Player2", "Difficulty", kRedFieldsText, true, true, true,
                 "still reads Player1"},
        NameCase{"LowerCaseDifficulty", "", "Ann", "Bob", "easy", kRedFieldsText, false, false, true,
                 "not Easy, Medium or Hard"},
        NameCase{"UnsafeName", "", "Ann", "B/b", "Easy",
                 "A Player name may not be 0, . or .., hold / \\ & ( ) or control characters, or be too long.",
                 false, true, false, "a name may not hold /"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST_F(Form2Test, ARecordingThatFailsPrintsItsLineAndContinueGivesTheEntriesBack) {
    ASSERT_TRUE(h.Data().EnsureFolders().ok());
    // The player file for this key holds only three lines, which is enough to make recording fail
    // at UpDate.
    std::ofstream(h.Folder() / "Data/Players/Ann&Bob(Easy)") << "Ann\r\nBob\r\n0\r\n";  // damaged: 3 lines
    ASSERT_NE(Open(), nullptr);
    form->comboa->setEditText(QStringLiteral("Ann"));
    form->Combob->setEditText(QStringLiteral("Bob"));
    form->Comboc->setEditText(QStringLiteral("Easy"));
    for (int box = 1; box <= kEntries; ++box) form->Combo(box)->setText(QString::number(SheetEntry(box)));

    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_FALSE(form->Printed().empty());
    EXPECT_TRUE(PrintedMessage(*form).starts_with("The Round was not recorded: ")) << PrintedMessage(*form);
    EXPECT_EQ(form->Printed()[0].y, 400);
    EXPECT_EQ(form->EntryValid(), 0);
    EXPECT_FALSE(fs::exists(h.Folder() / "Data/Setup/Listc")) << "nothing is written";

    // After a failed recording, Continue keeps the entry screen open with the names and entries as
    // they were typed.
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_EQ(h.manager->Entry(), form);
    EXPECT_TRUE(form->Command1->isVisible());
    EXPECT_EQ(form->comboa->currentText(), QStringLiteral("Ann"));
    EXPECT_EQ(form->RacePoints(1), SheetEntry(1));
}

TEST_F(Form2Test, AResultLineTooLongForThePanelGoesOnOverMoreLinesBeforeContinue) {
    ASSERT_NE(Open(), nullptr);
    form->comboa->setEditText(QStringLiteral("Bartholomew Featherstonehaugh"));
    form->Combob->setEditText(QStringLiteral("Maximiliana Wolfeschlegel"));
    form->Comboc->setEditText(QStringLiteral("Medium"));
    for (int box = 1; box <= kEntries; ++box) form->Combo(box)->setText(QString::number(SheetEntry(box)));

    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(form->EntryValid(), 1);
    const auto& runs = form->Printed();
    ASSERT_GE(runs.size(), 2u);
    QStringList lines;
    // The room for each line runs from x = 360 on the page to the left edge of Continue.
    const int room = form->Command3->geometry().left() - Px(360);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        lines << runs[i].text;
        EXPECT_EQ(runs[i].x, 360);
        EXPECT_LE(TextWidth(runs[i].font, runs[i].text), room) << runs[i].text.toStdString();
        if (i > 0) {
            // Each further run sits lower than the one before it.
            EXPECT_GT(runs[i].y, runs[i - 1].y);
        }
    }
    EXPECT_EQ(runs[0].y, 400);
    EXPECT_EQ(lines.join(QLatin1Char(' ')),
              QStringLiteral("Bartholomew Featherstonehaugh, 89 points, defeated Maximiliana Wolfeschlegel, 72 points, "
                             "by 17 points."));
}

// ---- Texts fit their room, at 1x and (as ui_fit_at_2x) at twice the scale

constexpr int kGap = 3;  // pixels: the least room between a text and what bounds it

TEST_F(Form2Test, FitsEveryLabelInsideItselfAndClearOfTheBoxToItsRight) {
    ASSERT_NE(Open(), nullptr);
    int checked = 0;
    // For every visible label with text, the text must fit its contents rectangle. Any box further
    // right that overlaps it vertically must start at least kGap past where the text ends.
    for (QLabel* label : form->Surface()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const std::string name = label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"";
        const QRect inside = label->contentsRect().translated(label->pos());
        const int width = label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(width, inside.width()) << name << " is cut by its own edges";
        EXPECT_LE(label->fontMetrics().height(), inside.height()) << name;
        const int textRight =
            label->alignment() & Qt::AlignHCenter ? inside.center().x() + (width + 1) / 2 : inside.left() + width;
        for (QWidget* box : form->Surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!box->isVisible() || qobject_cast<QLabel*>(box) || box == label) continue;
            const QRect g = box->geometry();
            if (g.bottom() < inside.top() || g.top() > inside.bottom() || g.left() < inside.left()) continue;
            EXPECT_GE(g.left() - textRight, kGap) << name << " and " << box->objectName().toStdString();
        }
        ++checked;
    }
    // Per cup this counts the cup heading, the Total label, the two Player headings and the track
    // labels. The cup totals are still empty at opening and are skipped.
    EXPECT_EQ(checked, 4 * (2 + 2 + kRacesPerCup)) << "cup headings, totals, Player headings and tracks";
}

struct MessageCase {
    const char* name;
    std::string blocked;  // why this copy cannot record, as the screen manager words it
    bool whole;           // the whole message is printed; otherwise it ends in an ellipsis
    std::size_t lines;    // at least so many
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class Form2MessageFitTest : public Form2Test, public ::testing::WithParamInterface<MessageCase> {};

// Every line of UpDate's message stands inside the top panel, left of
// "Continue"; one too long even for the panel keeps the whole as a tooltip.
TEST_P(Form2MessageFitTest, AMessageWrapsInsideTheTopPanel) {
    const MessageCase& c = GetParam();
    ASSERT_NE(Open(), nullptr);
    form->comboa->setEditText(QStringLiteral("Alexandrina Bartholo"));  // 20 characters
    form->Combob->setEditText(QStringLiteral("Bob"));
    form->Comboc->setEditText(QStringLiteral("Medium"));
    for (int box = 1; box <= kEntries; ++box) form->Combo(box)->setText(QString::number(SheetEntry(box)));
    // Setting RecordingBlocked makes UpDate print "The Round was not recorded: " followed by this
    // text, instead of recording.
    h.manager->State().RecordingBlocked = c.blocked;

    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(form->EntryValid(), 0);
    const auto& runs = form->Printed();
    ASSERT_GE(runs.size(), c.lines);
    const Form2::Panel& panel = Form2::Panels().front();
    // The room is the first panel's inside, shrunk by kGap, and it ends kGap short of Continue.
    const QRect room(QPoint(Px(panel.left) + kGap, Px(panel.top) + kGap),
                     QPoint(form->Command3->geometry().left() - kGap, Px(panel.top + panel.height) - kGap));
    for (const PrintedRun& run : runs) {
        const QRect text(Px(run.x), Px(run.y), TextWidth(run.font, run.text), LineHeight(run.font));
        EXPECT_TRUE(room.contains(text)) << run.text.toStdString() << " at " << text.x() << "," << text.y() << " "
                                         << text.width() << "x" << text.height();
        // Every run must share one font, and that font must not go below 6 points.
        EXPECT_EQ(run.font, runs.front().font) << "one size for the whole message";
        EXPECT_GE(run.font.points, 6.0);
    }
    const std::string message = "The Round was not recorded: " + c.blocked;
    // A message that fits is printed whole with no tooltip. One that does not fit ends in U+2026
    // and keeps the full text as the surface's tooltip.
    if (c.whole) {
        EXPECT_EQ(PrintedMessage(*form), message);
        EXPECT_TRUE(form->Surface()->toolTip().isEmpty());
    } else {
        EXPECT_TRUE(runs.back().text.endsWith(QChar(0x2026))) << runs.back().text.toStdString();
        EXPECT_EQ(form->Surface()->toolTip().toStdString(), message);
    }
    // Continue clears both the printed lines and the tooltip.
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_TRUE(form->Printed().empty());
    EXPECT_TRUE(form->Surface()->toolTip().isEmpty());
}

const std::string kFullDisk =
    "Could not write /home/alexandrina/Games/Tolvek Tourney/Data/Players/Alexandrina Bartholo&Bob(Medium).new: "
    "No space left on device";

INSTANTIATE_TEST_SUITE_P(
    Cases, Form2MessageFitTest,
    ::testing::Values(MessageCase{"OneLine", "the disk is full", true, 1},
                      MessageCase{"DiskFull", kFullDisk, true, 3},
                      MessageCase{"FarTooLong", kFullDisk + "; " + kFullDisk, false, 3}),
    [](const ::testing::TestParamInfo<MessageCase>& param) { return std::string(param.param.name); });

// ---- Return

TEST_F(Form2Test, ReturnLeavesNoTrace) {
    ASSERT_NE(Open(), nullptr);
    TypeTopRow("Ann", "Bob", "Easy");
    // Eight boxes are filled and then Return is pressed. Nothing reaches the lists, and no Player
    // Set appears in the main window.
    for (int box = 1; box <= 8; ++box) {
        Type(std::to_string(SheetEntry(box)));
        Press(Qt::Key_Return);
    }
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(h.manager->Entry(), nullptr);
    Form3* main = h.manager->Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Combo2->count(), 0);
    for (const char* file : {"Listc", "Lista", "Listb"}) EXPECT_FALSE(fs::exists(h.Folder() / "Data/Setup" / file));

    // On reopening, the placeholders and empty boxes are back, so Return kept nothing of what was
    // typed.
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(form->comboa->currentText(), QStringLiteral("Player1"));
    for (int box = 1; box <= kEntries; ++box) {
        EXPECT_TRUE(form->Combo(box)->text().isEmpty()) << box;
        EXPECT_EQ(form->RacePoints(box), 0) << box;
    }
    for (int total = 21; total <= 28; ++total) EXPECT_TRUE(form->Label(total)->text().isEmpty()) << total;
}

TEST_F(Form2Test, AWindowManagerCloseIsTakenAsReturn) {
    ASSERT_NE(Open(), nullptr);
    form->Combo(1)->setText(QStringLiteral("9"));
    // Closing through the window manager goes the way of Return, bringing back the main window,
    // and h.ends stays 0.
    form->close();
    FlushDeletes();
    EXPECT_EQ(h.manager->Entry(), nullptr);
    ASSERT_NE(h.manager->Main(), nullptr);
    EXPECT_TRUE(h.manager->Main()->isVisible());
    EXPECT_EQ(h.ends, 0);
}

}  // namespace
}  // namespace tt::ui
