// The Rivalry screen for a Player Set of 10,000 (and of 100,000) Rounds, offscreen: reading the
// program folder's histories, computing every figure, building every chart and
// drawing the first tab (what File > "Rivalry..." does), drawing every tab,
// changing the period, and writing the season report.

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QFileInfo>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "history/HistoryReader.h"
#include "history/Keeper.h"
#include "rivalry/LongHistory.h"
#include "rivalry/ReadSets.h"
#include "store/SetupLists.h"
#include "ui/rivalry/RivalryReport.h"
#include "ui/rivalry/RivalryScreen.h"

namespace {

using namespace tt;

struct Folder {
    explicit Folder(int rounds = 10000) : data(std::filesystem::path(dir.path().toStdString())) {
        const auto h = bench_support::LongRivalryHistory(rounds);
        auto replayed = history::Replay(h);
        ok = data.EnsureFolders().ok() && store::EnsureSetList(data).ok() && replayed.ok() &&
             store::ReplacePlayerSet(data, h.key, *replayed->file).ok() &&
             store::AddEntry(data, store::SetupList::Keys, h.key).ok() && history::WriteNewHistory(data, h).ok();
    }
    QTemporaryDir dir;
    store::DataFolder data;
    bool ok = false;
};

void BM_OpenRivalryScreenAndDraw10000Rounds(benchmark::State& state) {
    Folder f;
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) {
        ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
        QPixmap shown = screen.grab();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_OpenRivalryScreenAndDraw10000Rounds)->Unit(benchmark::kMillisecond);

void BM_OpenRivalryScreenAndDraw100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) {
        ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
        QPixmap shown = screen.grab();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_OpenRivalryScreenAndDraw100000Rounds)->Unit(benchmark::kMillisecond);

void BM_OpenRivalryScreenAndDrawEveryTab10000Rounds(benchmark::State& state) {
    Folder f;
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) {
        ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
        for (int i = 0; i < screen.tabs->count(); ++i) {
            screen.tabs->setCurrentIndex(i);
            QPixmap shown = screen.grab();
            benchmark::DoNotOptimize(shown);
        }
    }
}
BENCHMARK(BM_OpenRivalryScreenAndDrawEveryTab10000Rounds)->Unit(benchmark::kMillisecond);

// Drawing one tab of a screen already open (the argument: the tab's index).
void BM_DrawTab10000Rounds(benchmark::State& state) {
    Folder f;
    if (!f.ok) state.SkipWithError("no history");
    ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    screen.tabs->setCurrentIndex(static_cast<int>(state.range(0)));
    state.SetLabel(screen.tabs->tabText(static_cast<int>(state.range(0))).remove(QLatin1Char('&')).toStdString());
    for (auto _ : state) {
        QPixmap shown = screen.tabs->currentWidget()->grab();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_DrawTab10000Rounds)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Changing the period on a screen open on 100,000 Rounds, and drawing the tab
// on show: each time from all Rounds to the last 10,000, or back.
void BM_ChangePeriod100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data));
    screen.lastRounds->setValue(10000);
    int choice = 0;
    for (auto _ : state) {
        choice = choice == 0 ? 3 : 0;  // the last N Rounds, all Rounds
        screen.period->setCurrentIndex(choice);
        QPixmap shown = screen.tabs->currentWidget()->grab();
        benchmark::DoNotOptimize(shown);
    }
    screen.period->setCurrentIndex(0);
}
BENCHMARK(BM_ChangePeriod100000Rounds)->Unit(benchmark::kMillisecond);

// The season report of a Player Set of 10,000 Rounds, all of them: reading the
// histories, working out the figures and writing the PDF's eight pages (what
// File > "Report..." does once the file is chosen).
void BM_Report10000Rounds(benchmark::State& state) {
    Folder f;
    if (!f.ok) state.SkipWithError("no history");
    const QString pdf = f.dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        ui::ReportDialog dialog(nullptr, rivalry::ReadSets(f.data));
        if (!dialog.SaveTo(pdf)) state.SkipWithError("not written");
    }
    state.SetLabel(std::to_string(QFileInfo(pdf).size() / 1024) + " KiB");
}
BENCHMARK(BM_Report10000Rounds)->Unit(benchmark::kMillisecond);

// The parts: reading and replaying the histories alone.
void BM_ReadSets10000Rounds(benchmark::State& state) {
    Folder f;
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) benchmark::DoNotOptimize(rivalry::ReadSets(f.data));
}
BENCHMARK(BM_ReadSets10000Rounds)->Unit(benchmark::kMillisecond);

void BM_ReadSets100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) benchmark::DoNotOptimize(rivalry::ReadSets(f.data));
}
BENCHMARK(BM_ReadSets100000Rounds)->Unit(benchmark::kMillisecond);

// Reading the history file of 100,000 Rounds alone (its events kept as the
// replay needs them), and replaying what it read.
void BM_ReadHistoryFile100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) benchmark::DoNotOptimize(history::ReadHistoryFile(history::HistoryPath(f.data, "Bob&Ann(Easy)")));
}
BENCHMARK(BM_ReadHistoryFile100000Rounds)->Unit(benchmark::kMillisecond);

void BM_Replay100000Rounds(benchmark::State& state) {
    Folder f(100000);
    auto read = history::ReadHistoryFile(history::HistoryPath(f.data, "Bob&Ann(Easy)"));
    if (!f.ok || !read || !*read) state.SkipWithError("no history");
    for (auto _ : state) benchmark::DoNotOptimize(history::Replay((*read)->history));
}
BENCHMARK(BM_Replay100000Rounds)->Unit(benchmark::kMillisecond);

// The screen opened and drawn on sets of 100,000 Rounds already read.
void BM_OpenRivalryScreenOnReadSets100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    const auto read = rivalry::ReadSets(f.data);
    for (auto _ : state) {
        state.PauseTiming();
        auto sets = read;
        state.ResumeTiming();
        ui::RivalryScreen screen(nullptr, std::move(sets));
        QPixmap shown = screen.grab();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_OpenRivalryScreenOnReadSets100000Rounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
