// Tolvek Tourney: the program. Everything it reads and writes lives under its
// program folder, the folder of the executable (Data/ and Mid/ beside it).

#include <QApplication>
#include <QFile>
#include <QStyleFactory>
#include <filesystem>

#include "ui/Fonts.h"
#include "ui/MessageBoxes.h"
#include "ui/MusicPort.h"
#include "ui/Resources.h"
#include "ui/ScreenManager.h"
#include "ui/Screens.h"

namespace {

// Stands in for the synthesizer until the player is part of the build.
class NoMusic : public tt::ui::MusicPort {
public:
    void PlayMusic(const std::string&, bool) override {}
    void StopMusic() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(tt::ui::ProgramTitle());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);  // File > "Exit" is the way out
    QApplication::setWindowIcon(tt::ui::ProgramIcon());
    tt::ui::LoadProgramFonts();

    const std::filesystem::path programFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    tt::ui::QtMessageBoxes messages;
    NoMusic music;
    tt::ui::ScreenManager screens(programFolder, music, messages, tt::ui::DefaultScreens());
    screens.Start();
    return app.exec();
}
