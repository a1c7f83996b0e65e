/*
 * Feeds PulseAudio from a render callback on a thread of its own. The simple API is loaded at run
 * time, once; OpenPulseOutput opens a stereo float stream with a small target queue and starts the
 * thread. The thread renders a piece of about 1/8 s, interleaves it and writes it; each write
 * blocks until the server has room. Destruction signals the thread, waits for it, and only then
 * frees the stream, so the thread never writes to a freed stream.
 */
#include "music/PulseOutput.h"

#include <dlfcn.h>
#include <pthread.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace tt::music {
namespace {

// What is queued at the server, and the piece written at a time.
constexpr double kQueuedSeconds = 0.25;
// 0.125 s. At 44100 Hz a piece is lround(5512.5) = 5513 frames.
constexpr double kPieceSeconds = kQueuedSeconds / 2;

struct PulseSimple {
    decltype(&::pa_simple_new) open = nullptr;
    decltype(&::pa_simple_write) write = nullptr;
    decltype(&::pa_simple_free) close = nullptr;
};

const PulseSimple* LoadPulseSimple() {
    // A static initialised by a lambda loads the library once, even when called from several
    // threads. The handle is never closed, so the function pointers stay valid for the life of the
    // program.
    static const PulseSimple* loaded = []() -> const PulseSimple* {
        void* handle = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        static PulseSimple library;
        library.open = reinterpret_cast<decltype(library.open)>(::dlsym(handle, "pa_simple_new"));
        library.write = reinterpret_cast<decltype(library.write)>(::dlsym(handle, "pa_simple_write"));
        library.close = reinterpret_cast<decltype(library.close)>(::dlsym(handle, "pa_simple_free"));
        // All three functions must resolve, or the library counts as missing.
        return library.open && library.write && library.close ? &library : nullptr;
    }();
    return loaded;
}

class PulseOutput final : public AudioOutput {
public:
    PulseOutput(const PulseSimple& library, pa_simple* stream, RenderFunction render, int pieceFrames)
        : library_(library), stream_(stream), render_(std::move(render)), pieceFrames_(pieceFrames) {}

    // stopping_ is only checked between writes, so the join can wait for one blocked write, about
    // one piece's length. The stream is freed only after the thread has ended.
    ~PulseOutput() override {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        library_.close(stream_);
    }
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    bool Start() {
        try {
            thread_ = std::thread([this] { Run(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

private:
    void Run() {
        pthread_setname_np(pthread_self(), "music output");
        const auto frames = static_cast<std::size_t>(pieceFrames_);
        // The callback renders into separate left and right buffers; `both` holds them
        // interleaved, as the two-channel stream expects.
        std::vector<float> left(frames), right(frames), both(2 * frames);
        while (!stopping_) {
            render_(left.data(), right.data(), pieceFrames_);
            for (std::size_t i = 0; i < frames; ++i) {
                both[2 * i] = left[i];
                both[2 * i + 1] = right[i];
            }
            int error = 0;
            // Waits until the server has room for the piece; fails once it has gone.
            if (library_.write(stream_, both.data(), both.size() * sizeof(float), &error) < 0) return;
        }
    }

    const PulseSimple& library_;
    pa_simple* stream_;
    RenderFunction render_;
    int pieceFrames_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenPulseOutput(RenderFunction render, double sampleRate) {
    const PulseSimple* library = LoadPulseSimple();
    if (library == nullptr) return nullptr;
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(std::lround(sampleRate)), 2};
    const auto bytes = [&](double seconds) {
        // Bytes for a span of stereo float audio. For example, 0.25 s at 44100 Hz gives 11025
        // frames × 2 channels × 4 bytes = 88200 bytes.
        return static_cast<std::uint32_t>(std::lround(seconds * sampleRate) * 2 * static_cast<long>(sizeof(float)));
    };
    pa_buffer_attr buffer{};
    // The value (uint32_t)-1 asks the server for its own default. Only the target length and the
    // minimum request are set.
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = bytes(kQueuedSeconds);
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = bytes(kPieceSeconds);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple* stream =
        library->open(nullptr, "Tolvek Tourney", PA_STREAM_PLAYBACK, nullptr, "Music", &format, nullptr, &buffer, &error);
    if (stream == nullptr) return nullptr;
    auto output = std::make_unique<PulseOutput>(*library, stream, std::move(render),
                                                static_cast<int>(std::lround(kPieceSeconds * sampleRate)));
    // On failure the unique_ptr destroys the output, which closes the stream.
    if (!output->Start()) return nullptr;
    return output;
}

}  // namespace tt::music
