// Tolvek Tourney: the program. In a program folder of its own it keeps Mid/ and
// Data/ beside the executable; installed, it finds its music in
// <prefix>/share/tolvek-tourney and keeps its data in the user's folder
// (store/DataLocation.h says which is used when).

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <filesystem>

#include "store/DataLocation.h"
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
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.TolvekTourney"));

    const std::filesystem::path programFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    tt::ui::QtMessageBoxes messages;
    tt::ui::ProgramMusic music(messages);
    const tt::store::DataLocation where = tt::store::LocateData(programFolder);
    tt::store::CreateFoldersAboveData(where);
    tt::ui::ScreenManager screens(tt::store::DataFolder(where.programFiles, where.data), music, messages,
                                  tt::ui::DefaultScreens());
    screens.Start();
    return app.exec();
}
