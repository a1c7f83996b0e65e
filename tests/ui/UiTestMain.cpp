// The screens' tests need a QApplication, made here before any test runs
// (never at static-init time). They always run offscreen. Notices wait on a
// clock that stands still unless a test moves it on (NoticeClock()), so none
// fades while a test is slow to look at it.

#include <QApplication>
#include <gtest/gtest.h>

#include "support/ManualClock.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Notice.h"
#include "ui/kit/Plural.h"

namespace tt::ui::testing {
testing_support::ManualClock& NoticeClock() {
    static testing_support::ManualClock clock;
    return clock;
}
}  // namespace tt::ui::testing

int main(int argc, char** argv) {
    tt::ui::SetNoticeClock(&tt::ui::testing::NoticeClock());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tt::ui::LoadProgramFonts();
    tt::ui::LoadEnglishCounts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
