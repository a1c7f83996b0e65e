/*
 * Renders a piece ahead of time on a background thread into 16-bit interleaved samples. It uses
 * the same FluidSynth setup and block stepping as live play, so that readers can mix the frames
 * already done while rendering goes on. RenderPiece publishes its progress through `ready` and its
 * end through `finished`, which is set on every way out. RenderAhead keeps a most-recent-first
 * list of renderings, reuses one whose song has the same content, and starts a thread for a new
 * one. It cancels renderings that fall off the list, and joins threads once they report
 * `finished`.
 */
#include "music/RenderAhead.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <system_error>

#include "music/FluidSynthSong.h"

namespace tt::music {
namespace {

std::int16_t ToSample(float value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void Rendering::AddTo(float* left, float* right, std::int64_t from, int count, float gain, float step) const {
    // Only frames already rendered are mixed; for those past Ready(), the output buffers are left
    // as they are.
    const std::int64_t end = std::min(from + count, Ready());
    constexpr float kScale = 1.0f / 32767.0f;
    // The gain moves by `step` on each frame, so a fade can ramp across one call. Frame f lies at
    // samples 2f (left) and 2f+1 (right).
    for (std::int64_t f = from; f < end; ++f, ++left, ++right, gain += step) {
        *left += gain * kScale * static_cast<float>(samples[static_cast<std::size_t>(2 * f)]);
        *right += gain * kScale * static_cast<float>(samples[static_cast<std::size_t>(2 * f + 1)]);
    }
}

void RenderPiece(const FluidSynthOptions& options, const std::string& font, Rendering& r) {
    // The destructor runs on every return, including the early ones below, so whoever waits on
    // `finished` is always woken, even after a failure.
    struct Finish {
        Rendering& r;
        ~Finish() {
            r.finished.store(true, std::memory_order_release);
            r.finished.notify_all();
        }
    } finish{r};
    // It must never take time the screens or the live sound need.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    if (LoadFluidSynth() == nullptr) return;
    fluid_settings_t* settings = NewSettings(options);
    if (settings == nullptr) return;
    fluid_synth_t* synth = Fs().new_fluid_synth(settings);
    const int fontId = synth != nullptr ? Fs().fluid_synth_sfload(synth, font.c_str(), 0) : FLUID_FAILED;
    bool sized = false;
    // Without a loaded SoundFont, or when the sample buffer cannot be allocated, nothing is
    // rendered; `ready` stays at 0 and the thread just cleans up.
    if (fontId != FLUID_FAILED) {
        try {
            r.samples.resize(static_cast<std::size_t>(2 * r.frames));
            sized = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (sized) {
        StartChannels(synth, fontId, r.song.get());
        std::array<float, kBlockFrames> left{}, right{};
        std::int64_t position = 0;
        std::size_t next = 0;
        bool playing = true;
        while (position < r.frames && !r.cancelled.load(std::memory_order_relaxed)) {
            // Blocks are at most kBlockFrames long, and the last one is cut to the frames that
            // remain.
            int chunk = static_cast<int>(std::min<std::int64_t>(kBlockFrames, r.frames - position));
            if (playing) {
                const int played = StepSong(synth, *r.song, *r.eventFrames, next, position, r.endFrame, chunk);
                // StepSong returns 0 once position reaches endFrame. Because a block is cut to end
                // exactly at endFrame, this happens at the start of a block.
                if (played == 0) {
                    playing = false;
                    // Every channel is released at once (-1). The frames from endFrame to `frames`
                    // then render the notes' release tails, with no further events.
                    Fs().fluid_synth_all_notes_off(synth, -1);
                } else {
                    chunk = played;
                }
            }
            Fs().fluid_synth_write_float(synth, chunk, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < chunk; ++i) {
                r.samples[static_cast<std::size_t>(2 * (position + i))] = ToSample(left[static_cast<std::size_t>(i)]);
                r.samples[static_cast<std::size_t>(2 * (position + i) + 1)] =
                    ToSample(right[static_cast<std::size_t>(i)]);
            }
            position += chunk;
            // Stored with release ordering after the samples are written, so a reader that loads
            // `ready` with acquire ordering sees those samples complete.
            r.ready.store(position, std::memory_order_release);
        }
    }
    if (synth != nullptr) Fs().delete_fluid_synth(synth);
    Fs().delete_fluid_settings(settings);
}

RenderAhead::~RenderAhead() {
    // All renderings are cancelled before any thread is joined, so the threads wind down together
    // rather than one after another.
    for (Renderer& renderer : renderers_) renderer.rendering->cancelled = true;
    for (Renderer& renderer : renderers_) renderer.thread.join();
}

std::shared_ptr<const Rendering> RenderAhead::Of(const std::string& font, const std::shared_ptr<const MidiSong>& song,
                                                 std::shared_ptr<const std::vector<std::int64_t>> eventFrames,
                                                 std::int64_t endFrame) {
    // Only threads that have already reported `finished` are joined, so this never blocks the
    // caller.
    std::erase_if(renderers_, [](Renderer& renderer) {
        if (!renderer.rendering->finished.load(std::memory_order_acquire)) return false;
        renderer.thread.join();
        return true;
    });
    std::erase_if(kept_, [](const std::shared_ptr<Rendering>& r) { return r->Failed(); });
    const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const std::shared_ptr<Rendering>& r) {
        // Songs are matched by content, their length and events, not by pointer, so the same piece
        // parsed again reuses its rendering.
        return r->song->seconds == song->seconds && r->song->events == song->events;
    });
    if (same != kept_.end()) {
        // Moves the match to the front and keeps the order of the rest, so `kept_` stays ordered
        // from most to least recently used.
        std::rotate(kept_.begin(), same, same + 1);
        return kept_.front();
    }
    auto rendering = std::make_shared<Rendering>();
    rendering->song = song;
    rendering->eventFrames = std::move(eventFrames);
    rendering->endFrame = endFrame;
    // The rendering runs past the song's last frame by the release time, so the notes sounding at
    // the end can fade out.
    rendering->frames = endFrame + std::llround(kReleaseSeconds * options_.sampleRate);
    try {
        // The thread holds its own shared_ptr to the rendering, so the Rendering stays alive while
        // the thread runs, even after it leaves `kept_`.
        renderers_.push_back(Renderer{rendering, std::thread([options = options_, font, rendering] {
                                          RenderPiece(options, font, *rendering);
                                      })});
    } catch (const std::system_error&) {
        return nullptr;  // no thread to be had: the piece plays live
    }
    kept_.insert(kept_.begin(), rendering);
    while (kept_.size() > kRenderingsKept) {
        // A rendering dropped from `kept_` is told to stop. Its thread entry stays in `renderers_`
        // until it finishes and is joined by a later call or the destructor.
        kept_.back()->cancelled = true;
        kept_.pop_back();
    }
    return rendering;
}

}  // namespace tt::music
