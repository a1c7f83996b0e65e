// Tolvek Tourney: the program. In a program folder of its own it keeps Mid/ and
// Data/ beside the executable; installed, it finds its music in
// <prefix>/share/tolvek-tourney and keeps its data in the user's folder
// (store/DataLocation.h says which is used when).

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "store/DataLocation.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Plural.h"
#include "ui/kit/Resources.h"
#include "ui/screens/ProgramMusic.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/Screens.h"

namespace {

constexpr int kIconDelayMs = 100;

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
    // Each frame of the home page's race repaints a few pixels around the
    // cars. Through X's shared memory every such repaint first waits for a
    // round trip to the X server, until it has read the last frame from the
    // shared image; sending the few pixels with the request costs less, and
    // a whole page's repaint loses next to nothing. A choice made in the
    // environment is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(tt::ui::ProgramTitle());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);  // File > "Exit" is the way out
    tt::ui::LoadEnglishCounts();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.TolvekTourney"));

    const std::filesystem::path programFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    tt::ui::QtMessageBoxes messages;
    tt::ui::ProgramMusic music(messages);
    const tt::store::DataLocation where = tt::store::LocateData(programFolder);
    tt::store::CreateFoldersAboveData(where);
    tt::ui::ScreenManager screens(tt::store::DataFolder(where.programFiles, where.data), music, messages,
                                  tt::ui::DefaultScreens());
    screens.Start();
    // The icon is drawn from its SVG at four sizes for the window manager; the
    // splash (which has no task bar entry) goes up first, and every window
    // takes the icon a moment later.
    QTimer::singleShot(kIconDelayMs, &app, [] { QApplication::setWindowIcon(tt::ui::ProgramIcon()); });
    return app.exec();
}
