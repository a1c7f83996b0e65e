// The Rivalry screen for a Player Set of 10,000 (and of 100,000) Rounds, offscreen: reading the
// program folder's histories, computing every figure, building every chart and
// drawing the first tab (what File > "Rivalry..." does), drawing every tab,
// changing the period, and writing the season report.
//
// The screen as File > "Rivalry..." opens it (the histories read and the
// figures worked out apart from the window's thread) is measured as a user
// meets it: the process's CPU time, on every thread, until the tab on show is
// painted with the figures, and the longest stretch in which the window's
// thread did not come back to its event loop (a watchdog timer on the loop
// notes the longest gap between its ticks).

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>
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
#include "ui/rivalry/RivalryMenu.h"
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

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

// What one opening or change cost: the process's CPU time until the tab on
// show was painted and until every tab was drawn, and the longest stretch the
// window's thread was away from its event loop until then, as the CPU time
// the thread spent in it (busy) and as time on the clock (a gap, which on a
// loaded machine also holds the time the thread waited for a core).
struct Cost {
    double paintedCpuMs = 0;
    double filledCpuMs = 0;
    double busyMs = 0;
    double gapMs = 0;
};

// Runs `begin(watch)` on the window thread's event loop, with a watchdog
// timer ticking on the loop, until the screen `begin` hands to `watch` (before
// it asks the screen for anything) is filled.
template <typename Begin>
Cost Watch(Begin begin) {
    using Clock = std::chrono::steady_clock;
    Cost cost;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    Clock::time_point last;
    double lastCpu = 0;
    const auto gap = [&] {
        const Clock::time_point now = Clock::now();
        const double cpu = ThreadCpuMs();
        cost.gapMs = std::max(cost.gapMs, std::chrono::duration<double, std::milli>(now - last).count());
        cost.busyMs = std::max(cost.busyMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    };
    QObject::connect(&tick, &QTimer::timeout, gap);
    const double cpu = ProcessCpuMs();
    const auto watch = [&](ui::RivalryScreen& screen) {
        auto* once = new QObject(&screen);
        // Painted in a later turn of the loop, as the window's next paint
        // would be: the tab on show, once drawn.
        auto* paint = new QTimer(once);
        paint->setSingleShot(true);
        paint->setInterval(0);
        QObject::connect(paint, &QTimer::timeout, once, [&] {
            QPixmap shown = screen.tabs->currentWidget()->grab();
            benchmark::DoNotOptimize(shown);
            cost.paintedCpuMs = ProcessCpuMs() - cpu;
        });
        QObject::connect(&screen, &ui::RivalryScreen::TabDrawn, once, [&screen, paint](int tab) {
            if (tab == screen.tabs->currentIndex()) paint->start();
        });
        QObject::connect(&screen, &ui::RivalryScreen::Filled, once, [&, once] {
            delete once;
            loop.quit();
        }, Qt::QueuedConnection);
    };
    QTimer::singleShot(0, [&] { begin(watch); });
    tick.start();
    last = Clock::now();
    lastCpu = ThreadCpuMs();
    loop.exec();
    gap();
    tick.stop();
    cost.filledCpuMs = ProcessCpuMs() - cpu;
    return cost;
}

void Report(benchmark::State& state, const std::vector<Cost>& costs) {
    std::vector<double> painted, filled;
    double busy = 0, gap = 0;
    for (const Cost& c : costs) {
        painted.push_back(c.paintedCpuMs);
        filled.push_back(c.filledCpuMs);
        busy = std::max(busy, c.busyMs);
        gap = std::max(gap, c.gapMs);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["cpu_to_painted_ms"] = median(painted);
    state.counters["cpu_to_filled_ms"] = median(filled);
    state.counters["longest_busy_ms"] = busy;
    state.counters["longest_gap_ms"] = gap;
}

// File > "Rivalry..." on a Player Set of 100,000 Rounds: the histories read
// and the screen filled. Counters: the medians of the CPU times, and the
// longest busy stretch and gap of every run.
void BM_OpenRivalryApart100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    std::vector<Cost> costs;
    for (auto _ : state) {
        std::unique_ptr<ui::RivalryScreen> screen;
        costs.push_back(Watch([&](auto watch) {
            screen = std::make_unique<ui::RivalryScreen>(nullptr, ui::ReadSetsApart(f.data, nullptr),
                                                         ui::RivalryScreen::Working::Apart);
            watch(*screen);
            screen->show();
        }));
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    Report(state, costs);
}
BENCHMARK(BM_OpenRivalryApart100000Rounds)->Unit(benchmark::kMillisecond)->Iterations(5);

// A change of period on that screen, to a period not worked out before (the
// last 10,000 Rounds, then 10,001, ...; argument 0) or to one that was (all
// Rounds and the last 10,000 in turn; argument 1).
void BM_ChangePeriodApart100000Rounds(benchmark::State& state) {
    const bool before = state.range(0) == 1;
    state.SetLabel(before ? "worked out before" : "new each time");
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    ui::RivalryScreen screen(nullptr, rivalry::ReadSets(f.data), ui::RivalryScreen::Working::Apart);
    const auto change = [&](auto choose) {
        return Watch([&](auto watch) {
            watch(screen);
            choose();
        });
    };
    screen.show();
    change([] {});  // the first figures
    screen.lastRounds->setValue(10000);
    change([&] { screen.period->setCurrentIndex(3); });
    if (before) change([&] { screen.period->setCurrentIndex(0); });
    std::vector<Cost> costs;
    int n = 10000;
    for (auto _ : state) {
        costs.push_back(change([&] {
            if (before)
                screen.period->setCurrentIndex(screen.period->currentIndex() == 0 ? 3 : 0);
            else
                screen.lastRounds->setValue(++n);
        }));
    }
    Report(state, costs);
    screen.period->setCurrentIndex(0);
}
BENCHMARK(BM_ChangePeriodApart100000Rounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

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

// The same file read for its Rounds alone (what the Rivalry screen reads), and folded.
void BM_ReadHistoryRounds100000Rounds(benchmark::State& state) {
    Folder f(100000);
    if (!f.ok) state.SkipWithError("no history");
    for (auto _ : state) {
        auto read = history::ReadHistoryRounds(history::HistoryPath(f.data, "Bob&Ann(Easy)"));
        if (!read || !*read) state.SkipWithError("not read");
        benchmark::DoNotOptimize(history::FoldHistory((*read)->parsed.history, std::move((*read)->items), (*read)->undo));
    }
}
BENCHMARK(BM_ReadHistoryRounds100000Rounds)->Unit(benchmark::kMillisecond);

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
