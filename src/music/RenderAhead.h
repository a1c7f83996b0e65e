#pragma once
// Each piece is rendered ahead, once, by a synthesizer of its own on a thread
// of low priority: from its start through its end and the release of its
// last notes, into memory (16-bit stereo, about 10 MB a minute). The live
// engine (FluidSynthEngine.h) plays from the rendering wherever it is ahead of
// the place that plays, so a looping piece costs its synthesis once rather
// than on every pass. The last two pieces' renderings are kept, so coming
// back to a piece does not render it again.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "music/FluidSynthEngine.h"
#include "music/MidiFile.h"

namespace tt::music {

// What a rendering holds after a piece's end: the release of its last notes
// and the reverb dying away.
constexpr double kReleaseSeconds = 2.5;
// The renderings kept: the program's two pieces.
constexpr std::size_t kRenderingsKept = 2;

// A piece rendered ahead: from its start through its end and its release, as
// 16-bit stereo frames. Only its renderer writes it; `ready` counts the
// frames there to be read, and only grows.
struct Rendering {
    std::shared_ptr<const MidiSong> song;
    std::shared_ptr<const std::vector<std::int64_t>> eventFrames;  // each event's frame
    std::int64_t endFrame = 0;
    std::int64_t frames = 0;            // the end and the release after it
    std::vector<std::int16_t> samples;  // left, right, left...: sized before the first frame is ready
    std::atomic<std::int64_t> ready{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};  // its renderer has ended, done or not (waitable)

    std::int64_t Ready() const { return ready.load(std::memory_order_acquire); }
    bool Complete() const { return Ready() == frames; }
    bool Failed() const { return finished.load(std::memory_order_acquire) && !Complete(); }

    // Adds count frames from frame `from` on, times a gain that starts at
    // `gain` and changes by `step` a frame. Frames not yet rendered add nothing.
    void AddTo(float* left, float* right, std::int64_t from, int count, float gain = 1, float step = 0) const;
};

// Plays the piece on a synthesizer of its own with the SoundFont `font`,
// exactly as the live engine would from its start (the same blocks, the
// events at the same frames), then releases its notes at the end; runs on the
// caller's thread until it is done or cancelled. A rendering that cannot be
// made (no FluidSynth, no SoundFont, no memory) ends without being complete.
void RenderPiece(const FluidSynthOptions& options, const std::string& font, Rendering& r);

// The renderings kept, the latest first, and the renderers at work on them.
// Used from one thread, which it never makes wait for a renderer: one that
// is no longer wanted is told to stop and is joined once it has ended.
class RenderAhead {
public:
    explicit RenderAhead(FluidSynthOptions options) : options_(std::move(options)) {}
    // Tells every renderer to stop, and waits for them.
    ~RenderAhead();
    RenderAhead(const RenderAhead&) = delete;
    RenderAhead& operator=(const RenderAhead&) = delete;

    // The rendering of a song: a kept one of the same song, else a new one
    // that a renderer starts on. Nothing when no thread can be had.
    std::shared_ptr<const Rendering> Of(const std::string& font, const std::shared_ptr<const MidiSong>& song,
                                        std::shared_ptr<const std::vector<std::int64_t>> eventFrames,
                                        std::int64_t endFrame);

private:
    struct Renderer {
        std::shared_ptr<Rendering> rendering;
        std::thread thread;
    };

    FluidSynthOptions options_;
    std::vector<std::shared_ptr<Rendering>> kept_;
    std::vector<Renderer> renderers_;  // not yet joined
};

}  // namespace tt::music
