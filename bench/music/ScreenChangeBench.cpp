// A screen change with the music playing into a sound server, beside the same
// change with the music switched off (File > "Music"), in one run: File >
// "UpDate" from the main window until the entry screen has switched to its
// piece, then "Return" until the main window has switched back to piece 1.
// The time is what the screens' thread spends, so a wait for the audio thread
// shows in it. Target: the change with music within 50 ms of the one without.
//
// Needs a sound server (bench/music/screen-change.sh starts one with a null
// sink); runs the screens offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "store/MusicChoice.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/screens/Form2.h"
#include "ui/screens/Form3.h"
#include "ui/screens/ProgramMusic.h"
#include "ui/screens/ScreenManager.h"
#include "ui/screens/Screens.h"

namespace {

using namespace tt::ui;
namespace fs = std::filesystem;

// Counts the music's message boxes instead of showing them.
class CountedBoxes final : public MessageBoxes {
public:
    void Show(const QString&, int) override { ++shown; }
    int shown = 0;
};

// A program folder with Mid/ beside it, as the build lays it out.
struct Program {
    explicit Program(bool musicOn) {
        folder = fs::path(dir.path().toStdString());
        fs::copy(TT_MID_DIR, folder / "Mid", fs::copy_options::recursive);
        const tt::store::DataFolder data(folder);
        (void)tt::store::WriteMusicOn(data, musicOn);
        Screens screens = DefaultScreens();
        screens.splash = nullptr;
        manager = std::make_unique<ScreenManager>(folder, music, boxes, std::move(screens), [] {});
        manager->Start();
        WaitForMusicSwitch();
    }
    ~Program() { manager->Music().StopMusic(); }

    void WaitForMusicSwitch() {
        (void)QTest::qWaitFor([&] {
            Form3* main = manager->Main();
            auto* entry = qobject_cast<Form2*>(manager->Entry());
            return (!main || !main->Timer3->Enabled()) && (!entry || !entry->Timer1->Enabled());
        });
    }

    QTemporaryDir dir;
    fs::path folder;
    CountedBoxes boxes;
    ProgramMusic music{boxes};
    std::unique_ptr<ScreenManager> manager;
};

void ScreenChange(benchmark::State& state, bool musicOn) {
    Program program(musicOn);
    QTest::qWait(500);  // the music under way
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        program.manager->Main()->mnuFileUpDate->trigger();
        program.WaitForMusicSwitch();
        const qint64 there = clock.nsecsElapsed();
        auto* entry = qobject_cast<Form2*>(program.manager->Entry());
        QTest::qWait(300);  // typing on the entry screen, music playing
        clock.restart();
        entry->Command2->click();
        program.WaitForMusicSwitch();
        state.SetIterationTime(static_cast<double>(there + clock.nsecsElapsed()) / 2e9);
        QTest::qWait(300);
    }
    state.counters["boxes"] = program.boxes.shown;
}

BENCHMARK_CAPTURE(ScreenChange, with_music, true)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScreenChange, without_music, false)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
