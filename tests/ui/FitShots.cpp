// Pictures of the windows beyond the three fixed screens as they open on a
// real screen: run under an X server (Xvfb) at 1280x800 with
// QT_SCALE_FACTOR=2, on a Player Set of 300 Rounds, each window shown in turn
// and the whole screen grabbed (as `import -window root` does) into the
// folder given, as "<window>@2x.png". Not a test: run it by hand after
// changing how these windows fit the screen.
//
//     Xvfb :5 -screen 0 1280x800x24 & DISPLAY=:5 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 build/test/bin/fit_shots docs/screenshots

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "UiHarness.h"
#include "history/Csv.h"
#include "history/Keeper.h"
#include "history/Merge.h"
#include "rivalry/ReadSets.h"
#include "ui/history/ExportSince.h"
#include "ui/history/HistoryScreen.h"
#include "ui/history/MergePreview.h"
#include "ui/history/RenamePlayer.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Plural.h"
#include "ui/screens/AboutBox.h"
#include "ui/screens/Form3.h"
#include "ui/screens/Help.h"

namespace {

QString folder;
int written = 0;

void GrabScreen(const QString& name) {
    QTest::qWait(500);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(folder).filePath(name + QStringLiteral("@2x.png"));
    if (shot.save(path)) ++written;
    else std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// Shows `window` alone on the screen and grabs it.
void Shoot(QWidget& window, const QString& name) {
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    GrabScreen(name);
    window.hide();
}

// Runs `open`, which shows a modal window; grabs the screen once it is up, then closes it.
void ShootModal(const std::function<void()>& open, const QString& name) {
    QTimer::singleShot(800, [name] {
        GrabScreen(name);
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
    });
    open();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tt::ui::LoadProgramFonts();
    tt::ui::LoadEnglishCounts();
    if (argc < 2) {
        std::fprintf(stderr, "usage: fit_shots <folder>\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    using namespace tt;
    using namespace tt::ui;
    testing::Harness h;
    Form3* form = h.Start();
    QFile csv(QStringLiteral(TT_UI_FIXTURES "/bob-ann-300-rounds.csv"));
    if (!csv.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = csv.readAll();
    if (!history::ImportCsv(h.Data(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).ok()) return 1;
    form->hide();

    history::Keeper keeper(h.Data());
    {
        HistoryScreen history(nullptr, keeper, [] {});
        Shoot(history, QStringLiteral("history-window"));
        RenamePlayerDialog rename(nullptr, keeper, history.sets->currentText());
        Shoot(rename, QStringLiteral("rename-player-dialog"));
    }
    {
        RivalryScreen rivalry(nullptr, rivalry::ReadSets(h.Data()));
        rivalry.show();
        rivalry.period->setCurrentIndex(3);
        Shoot(rivalry, QStringLiteral("rivalry-last-rounds"));
        rivalry.period->setCurrentIndex(4);
        rivalry.fromDate->setDate(QDate(2025, 3, 1));
        rivalry.toDate->setDate(QDate(2025, 4, 16));
        Shoot(rivalry, QStringLiteral("rivalry-dates"));
        rivalry.show();
        ShootModal([&] { rivalry.savePng->click(); }, QStringLiteral("rivalry-save-picture-dialog"));
        rivalry.hide();
    }
    {
        ReportDialog report(nullptr, rivalry::ReadSets(h.Data()));
        Shoot(report, QStringLiteral("season-report-dialog"));
        report.show();
        ShootModal([&] { report.save->click(); }, QStringLiteral("season-report-save-dialog"));
        report.period->period->setCurrentIndex(0);
    }
    {
        history::MergePlan plan;
        plan.merges = true;
        for (const char* key : {"Bob&Ann(Easy)", "Bob&Ann(Hard)", "Cy&Dee(Easy)"}) {
            history::SetMergeSummary s;
            s.key = key;
            s.added = 3;
            plan.sets.push_back(s);
        }
        plan.sets[1].conflicts = {"A Round corrected on both sides: the later correction, made there, stands."};
        MergePreview preview(nullptr, plan);
        Shoot(preview, QStringLiteral("merge-preview"));
        ExportSinceDialog since(nullptr, QStringLiteral("TolvekTourney.csv"), "2026-11-01 20:10:00");
        Shoot(since, QStringLiteral("export-since-dialog"));
    }
    form->show();
    ShootModal([&] { form->findChild<QAction*>(QStringLiteral("mnuFileImport"))->trigger(); }, QStringLiteral("import-file-dialog"));
    ShootModal([&] { form->findChild<QAction*>(QStringLiteral("mnuHelpShortcuts"))->trigger(); }, QStringLiteral("keyboard-shortcuts"));
    ShootModal([&] { form->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger(); }, QStringLiteral("about-box"));
    form->hide();
    ManualWindow manual;
    Shoot(manual, QStringLiteral("manual-window"));
    std::printf("%d pictures in %s\n", written, qPrintable(folder));
    return 0;
}
