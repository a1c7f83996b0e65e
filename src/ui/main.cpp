// Tolvek Tourney: the program. Everything it reads and writes lives under its
// program folder, the folder of the executable (Data/ and Mid/ beside it).

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ui/MessageBoxes.h"
#include "ui/ProgramMusic.h"
#include "ui/Resources.h"
#include "ui/ScreenManager.h"
#include "ui/Screens.h"

namespace {

// Without a display to open, Qt would abort. A platform chosen by hand (such
// as offscreen) is left to Qt.
bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs("Tolvek Tourney needs a graphical display, and none is available (DISPLAY is not set).\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(tt::ui::ProgramTitle());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);  // File > "Exit" is the way out
    QApplication::setWindowIcon(tt::ui::ProgramIcon());

    const std::filesystem::path programFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    tt::ui::QtMessageBoxes messages;
    tt::ui::ProgramMusic music(messages);
    tt::ui::ScreenManager screens(programFolder, music, messages, tt::ui::DefaultScreens());
    screens.Start();
    return app.exec();
}
