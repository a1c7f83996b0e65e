// CPU used by the program while a piece plays on the real synthesizer and the
// loop is watched by Poll every 50 ms, as the screens' timer does: process CPU
// time (every thread) over wall time, for a whole pass of each piece and its
// restart. Target: at most 3 % of one core.
//
// Needs an audio output. When none opens and `pulseaudio` is installed, a
// private PulseAudio server with a null sink is started for the run (in a
// temporary XDG_RUNTIME_DIR) and stopped afterwards. Otherwise it says that it
// could not measure. TT_MUSIC_BENCH_SECONDS overrides the time per piece.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "music/FluidSynthEngine.h"
#include "music/Music.h"
#include "music/SynthDevice.h"

extern char** environ;

namespace {

using namespace tt::music;
namespace fs = std::filesystem;

constexpr auto kPollPeriod = std::chrono::milliseconds(50);

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class CountingDevice final : public CommandDevice {
public:
    explicit CountingDevice(CommandDevice& inner) : inner_(inner) {}
    int Send(const std::string& command, std::string& reply) override {
        if (command == "play yada from 1") ++restarts;
        return inner_.Send(command, reply);
    }
    std::string ErrorText(int code) override { return inner_.ErrorText(code); }
    int restarts = 0;

private:
    CommandDevice& inner_;
};

class PrintingSink final : public MessageSink {
public:
    void Show(const std::string& text, int flags) override {
        std::fprintf(stderr, "message (%d): %s\n", flags, text.c_str());
        ++shown;
    }
    int shown = 0;
};

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// A PulseAudio server of our own with a null sink, for as long as the run lasts.
class PrivatePulse {
public:
    static std::unique_ptr<PrivatePulse> Start() {
        char folder[] = "/tmp/tt-music-bench.XXXXXX";
        if (mkdtemp(folder) == nullptr) return nullptr;
        std::unique_ptr<PrivatePulse> pulse(new PrivatePulse(folder));
        setenv("XDG_RUNTIME_DIR", folder, 1);
        const std::string socket = std::string(folder) + "/pulse/native";
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);

        std::string a0 = "pulseaudio", a1 = "-D", a2 = "--exit-idle-time=-1", a3 = "-n",
                    a4 = "--load=module-null-sink sink_name=nullout", a5 = "--load=module-native-protocol-unix";
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, "pulseaudio", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return nullptr;
        int status = 0;
        waitpid(child, &status, 0);  // -D: the first process returns once the server runs
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream pidFile(std::string(folder) + "/pulse/pid");
        pidFile >> pulse->pid_;
        if (pulse->pid_ <= 0 || !fs::exists(socket)) return nullptr;
        return pulse;
    }

    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    ~PrivatePulse() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 40 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
    }

private:
    explicit PrivatePulse(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
    pid_t pid_ = 0;
};

// Whether a piece can be heard: opens and closes the real device once.
bool AudioOutputOpens(std::string& driver, std::string& why) {
    auto engine = std::make_unique<FluidSynthEngine>();
    FluidSynthEngine& synth = *engine;
    SynthDevice device(std::move(engine));
    std::string reply;
    const int code = device.Send("open \"" TT_MID_DIR "/1.Mid\" type sequencer alias yada", reply);
    driver = synth.AudioDriver();
    why = code == 0 ? "" : device.ErrorText(code);
    device.Send("close yada", reply);
    return code == 0;
}

double SecondsPerPiece(double designed) {
    const char* text = std::getenv("TT_MUSIC_BENCH_SECONDS");
    const double chosen = text != nullptr ? std::atof(text) : designed;
    return chosen >= 10 ? chosen : 10;
}

void BM_CpuWhilePlaying(benchmark::State& state, const char* file, double seconds) {
    auto engine = std::make_unique<FluidSynthEngine>();
    FluidSynthEngine& synth = *engine;
    SynthDevice real(std::move(engine));
    CountingDevice device(real);
    PrintingSink sink;
    Music music(device, sink);
    const std::string path = std::string(TT_MID_DIR) + "/" + file;
    const double wall = SecondsPerPiece(seconds);
    for (auto _ : state) {
        music.PlayMusic(path, true);
        if (sink.shown > 0) {
            state.SkipWithError("the piece did not start");
            break;
        }
        state.SetLabel("audio driver " + synth.AudioDriver());
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        auto next = start;
        while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(wall)) {
            next += kPollPeriod;
            std::this_thread::sleep_until(next);
            music.Poll();
        }
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        music.StopMusic();
        state.SetIterationTime(elapsed);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / elapsed;
        state.counters["wall_s"] = elapsed;
        state.counters["restarts"] = device.restarts;
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<PrivatePulse> pulse;
    std::string driver;
    std::string why;
    if (!AudioOutputOpens(driver, why)) {
        if (OnPath("pulseaudio")) {
            std::fprintf(stderr, "No audio output (%s); starting a private PulseAudio server with a null sink.\n",
                         why.c_str());
            pulse = PrivatePulse::Start();
        }
        if (!pulse || !AudioOutputOpens(driver, why)) {
            std::fprintf(stderr, "Could not measure: no audio output opens (%s), and no private PulseAudio server could "
                                 "be started.\n",
                         why.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "Playing through %s%s.\n", driver.c_str(), pulse ? " (private null sink)" : "");

    // A whole pass of each piece and a little more, so that the restart is measured too.
    benchmark::RegisterBenchmark("CpuWhilePlaying/1.Mid", BM_CpuWhilePlaying, "1.Mid", 54.0)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("CpuWhilePlaying/2.Mid", BM_CpuWhilePlaying, "2.Mid", 63.0)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
