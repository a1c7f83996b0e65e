// Tolvek Tourney: the program. Everything it reads and writes lives under its
// program folder, the folder of the executable (Data/ and Mid/ beside it).

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <filesystem>

#include "ui/MessageBoxes.h"
#include "ui/ProgramMusic.h"
#include "ui/Resources.h"
#include "ui/ScreenManager.h"
#include "ui/Screens.h"

int main(int argc, char** argv) {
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
