// The program's message box: titled, modal for the program, and never holding
// the caller inside a loop of its own, so the window that asked for it may go
// away while it is up.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "WindowWatch.h"
#include "ui/kit/MessageBoxes.h"

namespace tt::ui {
namespace {

// What the event loop has to do now, and the windows let go of, done.
void Settle() {
    QCoreApplication::processEvents();
    testing::FlushDeletes();
}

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
    // A box that held the caller in a loop of its own would be closed from
    // that loop, as soon as it came up.
    bool inShow = false, closedInShow = false;
    testing::WindowWatch watch([&] {
        if (!inShow) return;
        if (QMessageBox* box = OpenBox()) {
            closedInShow = true;
            box->close();
        }
    });
    inShow = true;
    boxes.Show(QStringLiteral("Invalid Filename or Error."), kMbInformation);
    inShow = false;
    EXPECT_FALSE(closedInShow) << "Show waited for the box to be closed";

    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tolvek Tourney"));
    EXPECT_EQ(box->text(), QStringLiteral("Invalid Filename or Error."));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);

    delete owner;  // the splash hands over while its message is up
    Settle();
    ASSERT_EQ(OpenBox(), box);
    box->button(QMessageBox::Ok)->click();
    Settle();
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST(MessageBoxTest, ExclamationFlagGivesTheWarningIcon) {
    QtMessageBoxes boxes;
    boxes.Show(QStringLiteral("No audio output device is available."), kMbExclamation);
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    box->close();
    Settle();
}

}  // namespace
}  // namespace tt::ui
