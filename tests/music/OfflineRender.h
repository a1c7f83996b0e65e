#pragma once
// Drives the real synthesizer without an audio output, through the music device.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "music/FluidSynthEngine.h"
#include "music/SynthDevice.h"

namespace tt::music::testing {

struct Loudness {
    double seconds = 0;
    double rms = 0;
    double peak = 0;
};

class OfflineSynth {
public:
    explicit OfflineSynth(FluidSynthOptions options = Offline(false)) {
        auto engine = std::make_unique<FluidSynthEngine>(options);
        engine_ = engine.get();
        rate_ = options.sampleRate;
        device_ = std::make_unique<SynthDevice>(std::move(engine));
    }

    // Live synthesis only, unless renderAhead is asked for.
    static FluidSynthOptions Offline(bool renderAhead = false) {
        FluidSynthOptions options;
        options.audioOutput = false;
        options.renderAhead = renderAhead;
        return options;
    }

    int Send(const std::string& command) {
        reply.clear();
        return device_->Send(command, reply);
    }
    std::string Mode() {
        Send("status yada mode");
        return reply;
    }
    SynthDevice& Device() { return *device_; }
    FluidSynthEngine& Engine() { return *engine_; }

    // Renders for a time, or until the piece stops when untilStopped is set;
    // with kept, the sound is added to it (left, right, left...).
    Loudness Render(double seconds, bool untilStopped = false, std::vector<float>* kept = nullptr) {
        constexpr int kFrames = 1024;
        std::vector<float> left(kFrames), right(kFrames);
        double sum = 0;
        long frames = 0;
        Loudness out;
        const long limit = std::lround(seconds * rate_);
        while (frames < limit && !(untilStopped && Mode() == "stopped")) {
            engine_->Render(left.data(), right.data(), kFrames);
            for (int i = 0; i < kFrames; ++i) {
                if (kept != nullptr) kept->insert(kept->end(), {left[i], right[i]});
                sum += double{left[i]} * left[i] + double{right[i]} * right[i];
                out.peak = std::max({out.peak, double{std::fabs(left[i])}, double{std::fabs(right[i])}});
            }
            frames += kFrames;
        }
        out.seconds = static_cast<double>(frames) / rate_;
        out.rms = frames > 0 ? std::sqrt(sum / (2.0 * static_cast<double>(frames))) : 0;
        return out;
    }

    std::string reply;

private:
    FluidSynthEngine* engine_ = nullptr;
    std::unique_ptr<SynthDevice> device_;
    double rate_ = 44100;
};

}  // namespace tt::music::testing
