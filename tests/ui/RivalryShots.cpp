// Pictures of the Rivalry screen for the README: every tab at 1 and 300
// Rounds and the screen with no history, grabbed offscreen into the folder
// given (docs/screenshots); with RIVALRY_SAVED set to a folder, each tab is
// also saved there as PNG and PDF. Not a test: run it by hand after changing a tab.
//
//     QT_QPA_PLATFORM=offscreen build/test/bin/rivalry_shots docs/screenshots

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <cstdio>

#include "RivalryHistories.h"
#include "rivalry/ReadSets.h"
#include "ui/RivalryScreen.h"

namespace {

// The tab's file name: its title in lower case, words joined by '-'.
QString Slug(QString title) {
    return title.remove(QLatin1Char('&')).toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

int Grab(const std::vector<tt::rivalry::SetRounds>& sets, const QString& folder, const QString& suffix, bool everyTab) {
    tt::ui::RivalryScreen screen(nullptr, sets);
    screen.show();
    int written = 0;
    for (int i = 0; i < (everyTab ? screen.tabs->count() : 1); ++i) {
        screen.tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString name = everyTab ? QStringLiteral("rivalry-%1-%2.png").arg(Slug(screen.tabs->tabText(i)), suffix)
                                      : QStringLiteral("rivalry-%1.png").arg(suffix);
        if (screen.grab().save(QDir(folder).filePath(name))) ++written;
        if (!qEnvironmentVariableIsEmpty("RIVALRY_SAVED") && everyTab) {
            const QString saved = QDir(qEnvironmentVariable("RIVALRY_SAVED")).filePath(QStringLiteral("saved-%1-%2").arg(Slug(screen.tabs->tabText(i)), suffix));
            screen.SaveCurrent(saved + QStringLiteral(".png"));
            screen.SaveCurrent(saved + QStringLiteral(".pdf"));
        }
        std::printf("%s\n", qPrintable(name));
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rivalry_shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    {
        tt::testing_support::RivalryFolder none;
        Grab(tt::rivalry::ReadSets(none.data), folder, QStringLiteral("no-history"), false);
    }
    for (int rounds : {1, 300}) {
        tt::testing_support::RivalryFolder f;
        f.Write(tt::testing_support::RivalryRounds(rounds, false));
        Grab(tt::rivalry::ReadSets(f.data), folder, QStringLiteral("%1-round%2").arg(rounds).arg(rounds == 1 ? "" : "s"), true);
    }
    return 0;
}
