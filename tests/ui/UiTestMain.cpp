// The screens' tests need a QApplication, made here before any test runs
// (never at static-init time). They always run offscreen.

#include <QApplication>
#include <gtest/gtest.h>

#include "ui/kit/Fonts.h"
#include "ui/kit/Plural.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tt::ui::LoadProgramFonts();
    tt::ui::LoadEnglishCounts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
