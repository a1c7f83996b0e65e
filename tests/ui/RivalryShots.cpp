// Pictures of the Rivalry screen for the README: every tab at 1, 300 and
// 100,000 Rounds, the screen with no history and with a period chosen, the
// Rounds tab with its marker on a Round and as a table, grabbed
// offscreen into the folder given (docs/screenshots), and the pages of a
// season report as pdftoppm draws them (report-page-N.png); with
// RIVALRY_SAVED set to a folder, each tab is also saved there as PNG and PDF.
// Not a test: run it by hand after changing a tab or the report.
//
//     QT_QPA_PLATFORM=offscreen:configfile=tests/ui/screen-1280x800.json build/test/bin/rivalry_shots docs/screenshots

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>

#include "RivalryHistories.h"
#include "rivalry/ReadSets.h"
#include "ui/kit/Plural.h"
#include "ui/rivalry/RivalryPeriod.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"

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
    tt::ui::LoadEnglishCounts();
    if (argc != 2) {
        std::fprintf(stderr, "usage: rivalry_shots <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    {
        tt::testing_support::RivalryFolder none;
        Grab(tt::rivalry::ReadSets(none.data), folder, QStringLiteral("no-history"), false);
    }
    for (int rounds : {1, 300, 100000}) {
        tt::testing_support::RivalryFolder f;
        f.Write(tt::testing_support::RivalryRounds(rounds, false));
        Grab(tt::rivalry::ReadSets(f.data), folder, QStringLiteral("%1-round%2").arg(rounds).arg(rounds == 1 ? "" : "s"), true);
    }
    tt::testing_support::RivalryFolder f;
    f.Write(tt::testing_support::RivalryRounds(300, false));
    {
        // The last 50 Rounds of 300, chosen as a user would.
        tt::ui::RivalryScreen screen(nullptr, tt::rivalry::ReadSets(f.data));
        screen.show();
        screen.period->setCurrentIndex(3);
        screen.lastRounds->setValue(50);
        QApplication::processEvents();
        screen.grab().save(QDir(folder).filePath(QStringLiteral("rivalry-period-last-50-rounds.png")));
        std::printf("rivalry-period-last-50-rounds.png\n");
    }
    {
        // The marker on the last Round, then the figures as a table.
        tt::ui::RivalryScreen screen(nullptr, tt::rivalry::ReadSets(f.data));
        screen.period->setCurrentIndex(0);  // all 300 again
        screen.show();
        screen.roundsChart->MoveMarker(screen.roundsChart->ItemCount() - 1);
        QApplication::processEvents();
        screen.grab().save(QDir(folder).filePath(QStringLiteral("rivalry-rounds-marker-300-rounds.png")));
        screen.showTables->setChecked(true);
        QApplication::processEvents();
        screen.grab().save(QDir(folder).filePath(QStringLiteral("rivalry-rounds-table-300-rounds.png")));
        std::printf("rivalry-rounds-marker-300-rounds.png\nrivalry-rounds-table-300-rounds.png\n");
    }
    {
        tt::ui::ReportDialog dialog(nullptr, tt::rivalry::ReadSets(f.data));
        dialog.period->period->setCurrentIndex(0);  // the report of all 300
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("report-dialog.png")));
        std::printf("report-dialog.png\n");
        const QString pdf = f.dir.filePath(QStringLiteral("report.pdf"));
        if (!dialog.SaveTo(pdf)) return 1;
        // The pages as a PDF reader draws them.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, QDir(folder).filePath(QStringLiteral("report-page"))});
        std::printf("report-page-N.png\n");
    }
    return 0;
}
