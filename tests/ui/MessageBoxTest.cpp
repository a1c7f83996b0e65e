// The program's message box: titled, modal for the program, and never holding
// the caller inside a loop of its own, so the window that asked for it may go
// away while it is up.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/kit/MessageBoxes.h"

namespace tt::ui {
namespace {

QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

TEST(MessageBoxTest, ReturnsAtOnceAndOutlivesTheWindowThatAskedForIt) {
    auto* owner = new QWidget;
    owner->show();
    owner->activateWindow();
    QtMessageBoxes boxes;
    bool closedByTimer = false;
    // A box that held the caller would be closed from here after a while. The
    // timer goes with `guard` at the end of this test, so it never fires into
    // a later one.
    QObject guard;
    QTimer::singleShot(3000, &guard, [&] {
        if (QMessageBox* box = OpenBox()) {
            closedByTimer = true;
            box->close();
        }
    });
    boxes.Show(QStringLiteral("Invalid Filename or Error."), kMbInformation);
    EXPECT_FALSE(closedByTimer) << "Show waited for the box to be closed";

    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tolvek Tourney"));
    EXPECT_EQ(box->text(), QStringLiteral("Invalid Filename or Error."));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);

    delete owner;  // the splash hands over while its message is up
    QTest::qWait(20);
    ASSERT_EQ(OpenBox(), box);
    box->button(QMessageBox::Ok)->click();
    QTest::qWait(20);
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST(MessageBoxTest, ExclamationFlagGivesTheWarningIcon) {
    QtMessageBoxes boxes;
    boxes.Show(QStringLiteral("No audio output device is available."), kMbExclamation);
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    box->close();
    QTest::qWait(10);
}

}  // namespace
}  // namespace tt::ui
