#include "music/FluidSynthEngine.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "music/FluidSynthLibrary.h"
#include "music/PulseOutput.h"
#include "music/SynthDevice.h"

namespace tt::music {
namespace {

// Events are sent at the start of each block of this many frames (1.5 ms at 44.1 kHz).
constexpr int kBlockFrames = 64;

void Quiet(int, const char*, void*) {}

// The loaded library; only reached once LoadFluidSynth() has succeeded.
const FluidSynthLibrary& Fs() { return *LoadFluidSynth(); }

// FluidSynth, and ALSA beneath it, write their messages to stderr; the program
// has no log, so they go nowhere. A failure reaches the user as the device's error.
void SilenceSynthLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            Fs().fluid_set_log_function(level, Quiet, nullptr);
        }
        SilenceAlsa();
    });
}

// The live synthesizer and the renderers' are made alike, so that they sound alike.
fluid_settings_t* NewSettings(const FluidSynthOptions& options) {
    fluid_settings_t* settings = Fs().new_fluid_settings();
    if (settings == nullptr) return nullptr;
    Fs().fluid_settings_setnum(settings, "synth.sample-rate", options.sampleRate);
    Fs().fluid_settings_setnum(settings, "synth.gain", options.gain);
    // Only the instruments a piece selects are read into memory.
    Fs().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    Fs().fluid_settings_setint(settings, "audio.period-size", options.periodSize);
    Fs().fluid_settings_setint(settings, "audio.periods", 2);
    return settings;
}

void SendEvent(fluid_synth_t* synth, const MidiEvent& event) {
    const int channel = event.status & 0x0F;
    switch (event.status & 0xF0) {
        case 0x80: Fs().fluid_synth_noteoff(synth, channel, event.data1); break;
        case 0x90:
            if (event.data2 == 0) {
                Fs().fluid_synth_noteoff(synth, channel, event.data1);
            } else {
                Fs().fluid_synth_noteon(synth, channel, event.data1, event.data2);
            }
            break;
        case 0xA0: Fs().fluid_synth_key_pressure(synth, channel, event.data1, event.data2); break;
        case 0xB0: Fs().fluid_synth_cc(synth, channel, event.data1, event.data2); break;
        case 0xC0: Fs().fluid_synth_program_change(synth, channel, event.data1); break;
        case 0xD0: Fs().fluid_synth_channel_pressure(synth, channel, event.data1); break;
        case 0xE0: Fs().fluid_synth_pitch_bend(synth, channel, event.data1 | (event.data2 << 7)); break;
        default: break;
    }
}

// A piece starts on channels reset afresh, with instruments only on the
// channels it plays. The reset alone would select the first instrument on
// all sixteen channels, and with samples loaded on demand that reads a
// piano and a drum kit a piece may never use (16 MB with the larger
// SoundFonts); so the SoundFont is out of the reset's sight while it runs,
// and a channel that plays before choosing an instrument then gets the
// first one, as the reset would have given it. The others wait for the
// piece's own program changes.
void StartChannels(fluid_synth_t* synth, int fontId, const MidiSong* song) {
    constexpr int kOutOfSight = 16000;  // banks the pieces never ask for
    Fs().fluid_synth_set_bank_offset(synth, fontId, kOutOfSight);
    Fs().fluid_synth_system_reset(synth);
    Fs().fluid_synth_set_bank_offset(synth, fontId, 0);
    if (song == nullptr) return;
    std::array<bool, 16> decided{};
    for (const MidiEvent& event : song->events) {
        const int channel = event.status & 0x0F;
        const bool program = (event.status & 0xF0) == 0xC0;
        if (decided[channel] || (!program && !event.IsNoteOn())) continue;
        decided[channel] = true;
        if (!program) Fs().fluid_synth_program_change(synth, channel, 0);
    }
}

// How a song moves through one block of at most `chunk` frames from
// `position`: the events due before the block ends go to `synth` (or are only
// passed by, with no synth), and the frames the song plays in the block come
// back, 0 once it has reached its end. The live callback and the renderer both
// step a song through here, so that a rendering sounds as live synthesis does.
int StepSong(fluid_synth_t* synth, const MidiSong& song, const std::vector<std::int64_t>& at, std::size_t& next,
             std::int64_t position, std::int64_t endFrame, int chunk) {
    while (next < song.events.size() && at[next] < position + chunk) {
        if (synth != nullptr) SendEvent(synth, song.events[next]);
        ++next;
    }
    if (position >= endFrame) return 0;
    return static_cast<int>(std::min<std::int64_t>(chunk, endFrame - position));
}

// What a rendering holds after a piece's end: the release of its last notes
// and the reverb dying away.
constexpr double kReleaseSeconds = 2.5;
// A piece stopped while it plays from its rendering fades out over this time,
// as the live synthesizer's released notes would.
constexpr double kFadeSeconds = 0.12;
// Once the rendering takes over, the live synthesizer's notes are cut, and it
// runs on unheard for this long so that what its reverb still holds dies away
// before it may be heard again.
constexpr double kDrainSeconds = 3.0;
// The rendering takes over only once it is complete or this far ahead of the
// place that plays, so that a renderer that falls behind does not make the
// sound go back and forth between the two.
constexpr double kLeadSeconds = 1.0;
// The renderings kept: the program's two pieces.
constexpr std::size_t kRenderingsKept = 2;

// A piece rendered ahead: from its start through its end and its release, as
// 16-bit stereo frames. Only its renderer writes it; `ready` counts the
// frames there to be read, and only grows.
struct Rendering {
    std::shared_ptr<const MidiSong> song;
    std::shared_ptr<const std::vector<std::int64_t>> eventFrames;
    std::int64_t endFrame = 0;
    std::int64_t frames = 0;            // the end and the release after it
    std::vector<std::int16_t> samples;  // left, right, left...: sized before the first frame is ready
    std::atomic<std::int64_t> ready{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};  // its renderer has ended, done or not

    std::int64_t Ready() const { return ready.load(std::memory_order_acquire); }
    bool Complete() const { return Ready() == frames; }
    bool Failed() const { return finished.load(std::memory_order_acquire) && !Complete(); }

    // Adds count frames from frame `from` on, times a gain that starts at
    // `gain` and changes by `step` a frame. Frames not yet rendered add nothing.
    void AddTo(float* left, float* right, std::int64_t from, int count, float gain = 1, float step = 0) const {
        const std::int64_t end = std::min(from + count, Ready());
        constexpr float kScale = 1.0f / 32767.0f;
        for (std::int64_t f = from; f < end; ++f, ++left, ++right, gain += step) {
            *left += gain * kScale * static_cast<float>(samples[static_cast<std::size_t>(2 * f)]);
            *right += gain * kScale * static_cast<float>(samples[static_cast<std::size_t>(2 * f + 1)]);
        }
    }
};

std::int16_t ToSample(float value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// The renderer's thread: plays the piece on a synthesizer of its own exactly
// as the live callback would from its start (the same blocks, the events at
// the same frames), then releases its notes at the end.
void RenderAhead(const FluidSynthOptions& options, const std::string& font, Rendering& r) {
    struct Finish {
        Rendering& r;
        ~Finish() { r.finished.store(true, std::memory_order_release); }
    } finish{r};
    // It must never take time the screens or the live sound need.
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    fluid_settings_t* settings = NewSettings(options);
    if (settings == nullptr) return;
    fluid_synth_t* synth = Fs().new_fluid_synth(settings);
    const int fontId = synth != nullptr ? Fs().fluid_synth_sfload(synth, font.c_str(), 0) : FLUID_FAILED;
    bool sized = false;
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
            int chunk = static_cast<int>(std::min<std::int64_t>(kBlockFrames, r.frames - position));
            if (playing) {
                const int played = StepSong(synth, *r.song, *r.eventFrames, next, position, r.endFrame, chunk);
                if (played == 0) {
                    playing = false;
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
            r.ready.store(position, std::memory_order_release);
        }
    }
    if (synth != nullptr) Fs().delete_fluid_synth(synth);
    Fs().delete_fluid_settings(settings);
}

}  // namespace

std::string FindSoundFont(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path preferred = fs::path(folder) / "default-GM.sf2";
    if (fs::is_regular_file(preferred, error)) return preferred.string();
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".sf2" && fs::is_regular_file(it->path(), error)) found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.front();
}

std::string ChosenSoundFont() {
    const char* chosen = std::getenv("TT_SOUNDFONT");
    return chosen != nullptr && *chosen != '\0' ? std::string(chosen) : FindSoundFont();
}

namespace {

// FluidSynth's own audio driver, on the settings' "audio.driver".
class FluidDriverOutput final : public AudioOutput {
public:
    explicit FluidDriverOutput(RenderFunction render) : render_(std::move(render)) {}
    ~FluidDriverOutput() override {
        if (driver_ != nullptr) Fs().delete_fluid_audio_driver(driver_);  // joins the audio thread
    }
    FluidDriverOutput(const FluidDriverOutput&) = delete;
    FluidDriverOutput& operator=(const FluidDriverOutput&) = delete;

    bool Open(fluid_settings_t* settings) {
        driver_ = Fs().new_fluid_audio_driver2(settings, &FluidDriverOutput::Callback, this);
        return driver_ != nullptr;
    }

private:
    static int Callback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<FluidDriverOutput*>(data);
        for (int i = 0; i < nfx; ++i) std::fill(fx[i], fx[i] + len, 0.0f);
        for (int i = 2; i < nout; ++i) std::fill(out[i], out[i] + len, 0.0f);
        if (nout < 2) return FLUID_FAILED;
        self->render_(out[0], out[1], len);
        return FLUID_OK;
    }

    RenderFunction render_;
    fluid_audio_driver_t* driver_ = nullptr;
};

}  // namespace

struct FluidSynthEngine::Impl {
    explicit Impl(FluidSynthOptions opts) : options(std::move(opts)) {}

    ~Impl() {
        output.reset();  // the output calls back into the synthesizer until it has stopped
        for (Renderer& renderer : renderers) renderer.rendering->cancelled = true;
        for (Renderer& renderer : renderers) renderer.thread.join();
        if (synth != nullptr) Fs().delete_fluid_synth(synth);
        if (settings != nullptr) Fs().delete_fluid_settings(settings);
    }

    SynthError MakeSynth() {
        if (synth != nullptr) return SynthError::None;
        if (LoadFluidSynth() == nullptr) return SynthError::Failed;
        SilenceSynthLogs();
        const std::string font = options.soundFont.empty() ? ChosenSoundFont() : options.soundFont;
        if (font.empty()) return SynthError::NoSoundFont;
        settings = NewSettings(options);
        if (settings == nullptr) return SynthError::Failed;
        synth = Fs().new_fluid_synth(settings);
        if (synth == nullptr) {
            Fs().delete_fluid_settings(settings);
            settings = nullptr;
            return SynthError::Failed;
        }
        // No instrument is selected yet: each piece selects its own (StartChannels).
        fontId = Fs().fluid_synth_sfload(synth, font.c_str(), 0);
        if (fontId == FLUID_FAILED) {
            Fs().delete_fluid_synth(synth);
            Fs().delete_fluid_settings(settings);
            synth = nullptr;
            settings = nullptr;
            return SynthError::NoSoundFont;
        }
        fontPath = font;
        return SynthError::None;
    }

    bool OpenOutput() {
        if (output) return true;
        RenderFunction render = [this](float* left, float* right, int frames) { Render(left, right, frames); };
        if (options.openOutput) {
            output = options.openOutput(render);
            return output != nullptr;
        }
        for (const std::string& name : options.audioDrivers) {
            if (name == "pulseaudio") {
                // Ours first: it wakes far less often than FluidSynth's own.
                output = OpenPulseOutput(render, options.sampleRate);
                if (output) {
                    driverName = name;
                    return true;
                }
            }
            if (Fs().fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK) continue;
            auto driver = std::make_unique<FluidDriverOutput>(render);
            if (driver->Open(settings)) {
                output = std::move(driver);
                driverName = name;
                return true;
            }
        }
        return false;
    }

    std::int64_t ToFrame(double seconds) const { return std::llround(seconds * options.sampleRate); }

    // The rendering of a song: a kept one of the same song, or a new one that
    // a renderer starts on. Runs on the screens' thread and never waits for a
    // renderer: one that is no longer wanted is told to stop and is joined
    // once it has ended.
    std::shared_ptr<const Rendering> RenderingOf(const std::shared_ptr<const MidiSong>& song,
                                                 std::shared_ptr<const std::vector<std::int64_t>> eventFrames,
                                                 std::int64_t endFrame) {
        if (!options.renderAhead) return nullptr;
        std::erase_if(renderers, [](Renderer& renderer) {
            if (!renderer.rendering->finished.load(std::memory_order_acquire)) return false;
            renderer.thread.join();
            return true;
        });
        std::erase_if(kept, [](const std::shared_ptr<Rendering>& r) { return r->Failed(); });
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const std::shared_ptr<Rendering>& r) {
            return r->song->seconds == song->seconds && r->song->events == song->events;
        });
        if (same != kept.end()) {
            std::rotate(kept.begin(), same, same + 1);
            return kept.front();
        }
        auto rendering = std::make_shared<Rendering>();
        rendering->song = song;
        rendering->eventFrames = std::move(eventFrames);
        rendering->endFrame = endFrame;
        rendering->frames = endFrame + ToFrame(kReleaseSeconds);
        try {
            renderers.push_back(Renderer{rendering, std::thread([options = options, font = fontPath, rendering] {
                                             RenderAhead(options, font, *rendering);
                                         })});
        } catch (const std::system_error&) {
            return nullptr;  // no thread to be had: the piece plays live
        }
        kept.insert(kept.begin(), rendering);
        while (kept.size() > kRenderingsKept) {
            kept.back()->cancelled = true;
            kept.pop_back();
        }
        return rendering;
    }

    // What the song is and where it stands. The screens' side changes it under
    // the lock; the audio side takes a copy, synthesizes without the lock, and
    // puts the new place back unless the screens' side changed it meanwhile.
    struct Track {
        std::shared_ptr<const MidiSong> song;
        std::shared_ptr<const std::vector<std::int64_t>> eventFrames;
        std::shared_ptr<const Rendering> rendering;  // none when the song is not rendered ahead
        std::int64_t endFrame = 0;
        std::int64_t position = 0;  // frames from the song's start
        std::size_t next = 0;       // the next event to send
        bool playing = false;
        bool reset = false;         // a new song: the synthesizer's channels start afresh
        bool releaseNotes = false;
        bool catchUp = false;
        std::uint64_t change = 0;   // counts the screens' side's changes
    };

    // Sound from a rendering that goes on after the place that plays has left
    // it: the release after a piece's end, or the fade of a piece stopped.
    struct Release {
        std::shared_ptr<const Rendering> from;
        std::int64_t at = 0;  // the next frame to add
        std::int64_t left = 0;
        bool fades = false;   // to silence, over `left` frames
    };

    // The place that was heard from a rendering fades out.
    void FadeHeard() {
        if (!heardFrom) return;
        releases.push_back(Release{std::move(heardFrom), heardAt, ToFrame(kFadeSeconds), true});
        heardFrom.reset();
    }

    void AddReleases(float* left, float* right, int frames) {
        for (Release& release : releases) {
            const int count = static_cast<int>(std::min<std::int64_t>(frames, release.left));
            if (release.fades) {
                const float step = -1.0f / static_cast<float>(release.left);
                release.from->AddTo(left, right, release.at, count, 1.0f, step);
            } else {
                release.from->AddTo(left, right, release.at, count);
            }
            release.at += count;
            release.left -= count;
        }
        std::erase_if(releases, [](const Release& release) { return release.left <= 0; });
    }

    // The live synthesizer's share of a block: heard, running on unheard while
    // its reverb drains, or idle.
    void Live(float* left, float* right, int done, int chunk) {
        if (!liveOff) {
            Fs().fluid_synth_write_float(synth, chunk, left, done, 1, right, done, 1);
            return;
        }
        std::fill(left + done, left + done + chunk, 0.0f);
        std::fill(right + done, right + done + chunk, 0.0f);
        if (liveDrain <= 0) return;
        std::array<float, kBlockFrames> scratchLeft{}, scratchRight{};
        Fs().fluid_synth_write_float(synth, chunk, scratchLeft.data(), 0, 1, scratchRight.data(), 0, 1);
        liveDrain -= chunk;
    }

    // Runs on the audio thread (or the caller's, offline).
    void Render(float* left, float* right, int frames) {
        Track t;
        {
            std::lock_guard lock(mutex);
            t = track;
            track.reset = track.releaseNotes = track.catchUp = false;
        }
        if (t.reset) {
            FadeHeard();
            StartChannels(synth, fontId, t.song.get());
        }
        if (t.releaseNotes) {
            FadeHeard();
            Fs().fluid_synth_all_notes_off(synth, -1);
        }
        // The rendering plays where it reaches: once it is ahead enough, and
        // on for as long as it stays ahead.
        const Rendering* r = t.playing && t.song ? t.rendering.get() : nullptr;
        const std::int64_t needed = std::min(t.position + frames, t.endFrame);
        const bool fromRendering =
            r != nullptr && (r->Complete() || r->Ready() >= needed + (liveOff ? 0 : ToFrame(kLeadSeconds)));
        if (fromRendering) {
            if (!liveOff) {
                // The rendering holds the very notes the live synthesizer sounds.
                Fs().fluid_synth_all_sounds_off(synth, -1);
                liveOff = true;
                liveDrain = ToFrame(kDrainSeconds);
            }
            t.catchUp = false;  // the rendering has the notes sounding at a new place
        } else if (liveOff && t.playing && t.song) {
            // The live synthesizer is heard again where the rendering does not
            // reach; it first takes up the channels' settings and the notes
            // sounding at the place.
            liveOff = false;
            t.catchUp = true;
        }
        if (t.catchUp && t.song) {
            // After a move: the channels' settings up to the new position, and the notes sounding there.
            for (std::size_t i = 0; i < t.next; ++i) {
                const MidiEvent& event = t.song->events[i];
                if (!event.IsNoteOn() && !event.IsNoteOff()) SendEvent(synth, event);
            }
            for (std::size_t i = 0; i < t.next; ++i) {
                const MidiEvent& event = t.song->events[i];
                if (event.IsNoteOn() && ToFrame(event.endSeconds) > t.position) SendEvent(synth, event);
            }
        }
        int done = 0;
        while (done < frames) {
            int chunk = std::min(frames - done, kBlockFrames);
            std::int64_t heard = -1;  // where this block plays from the rendering
            if (t.playing && t.song) {
                // From the rendering, the live synthesizer is passed by.
                const int played = StepSong(fromRendering ? nullptr : synth, *t.song, *t.eventFrames, t.next,
                                            t.position, t.endFrame, chunk);
                if (played == 0) {
                    t.playing = false;
                    if (fromRendering) {
                        releases.push_back(Release{t.rendering, t.endFrame, r->frames - t.endFrame, false});
                        heardFrom.reset();
                    } else {
                        Fs().fluid_synth_all_notes_off(synth, -1);
                    }
                } else {
                    chunk = played;
                    if (fromRendering) heard = t.position;
                    t.position += chunk;
                }
            }
            Live(left, right, done, chunk);
            if (heard >= 0) {
                r->AddTo(left + done, right + done, heard, chunk);
                heardFrom = t.rendering;
                heardAt = heard + chunk;
            }
            AddReleases(left + done, right + done, chunk);
            done += chunk;
        }
        heardFromRendering.store(fromRendering, std::memory_order_relaxed);
        std::lock_guard lock(mutex);
        if (track.change != t.change) return;  // moved, stopped or replaced meanwhile: that wins
        track.position = t.position;
        track.next = t.next;
        track.playing = t.playing;
    }

    // The screens' side: changes the track under the lock.
    template <class Change>
    void Update(Change change) {
        std::lock_guard lock(mutex);
        change(track);
        ++track.change;
    }

    struct Renderer {
        std::shared_ptr<Rendering> rendering;
        std::thread thread;
    };

    FluidSynthOptions options;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int fontId = FLUID_FAILED;
    std::string fontPath;
    std::unique_ptr<AudioOutput> output;
    std::string driverName;

    // The screens' side's: the renderings kept (the latest first) and the
    // renderers not yet joined.
    std::vector<std::shared_ptr<Rendering>> kept;
    std::vector<Renderer> renderers;

    // The audio side's own.
    bool liveOff = false;         // the rendering is heard instead of the live synthesizer
    std::int64_t liveDrain = 0;   // frames the live synthesizer still runs unheard
    std::shared_ptr<const Rendering> heardFrom;  // what the last block played from, if a rendering
    std::int64_t heardAt = 0;                    // and the frame after it
    std::vector<Release> releases;
    std::atomic<bool> heardFromRendering{false};

    mutable std::mutex mutex;
    Track track;
};

FluidSynthEngine::FluidSynthEngine(FluidSynthOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

FluidSynthEngine::~FluidSynthEngine() = default;

SynthError FluidSynthEngine::Load(std::shared_ptr<const MidiSong> song) {
    Unload();
    if (const SynthError error = impl_->MakeSynth(); error != SynthError::None) return error;
    if (impl_->options.audioOutput && !impl_->OpenOutput()) return SynthError::NoAudioOutput;
    auto frames = std::make_shared<std::vector<std::int64_t>>();
    frames->reserve(song->events.size());
    for (const MidiEvent& event : song->events) frames->push_back(impl_->ToFrame(event.seconds));
    const std::int64_t endFrame = impl_->ToFrame(song->seconds);
    std::shared_ptr<const Rendering> rendering = impl_->RenderingOf(song, frames, endFrame);
    impl_->Update([&](Impl::Track& t) {
        t.song = std::move(song);
        t.eventFrames = std::move(frames);
        t.rendering = std::move(rendering);
        t.endFrame = endFrame;
        t.position = 0;
        t.next = 0;
        t.playing = false;
        t.reset = true;
        t.catchUp = false;
    });
    return SynthError::None;
}

void FluidSynthEngine::Play() {
    impl_->Update([](Impl::Track& t) {
        if (t.song) t.playing = true;
    });
}

void FluidSynthEngine::Stop() {
    impl_->Update([](Impl::Track& t) {
        if (t.playing) t.releaseNotes = true;
        t.playing = false;
    });
}

void FluidSynthEngine::Seek(double seconds) {
    const std::int64_t frame = impl_->ToFrame(seconds);
    impl_->Update([&](Impl::Track& t) {
        if (!t.song) return;
        t.position = std::clamp<std::int64_t>(frame, 0, t.endFrame);
        const auto first = std::lower_bound(t.eventFrames->begin(), t.eventFrames->end(), t.position);
        t.next = static_cast<std::size_t>(first - t.eventFrames->begin());
        t.releaseNotes = true;
        t.catchUp = true;
    });
}

bool FluidSynthEngine::IsPlaying() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->track.playing;
}

// The synthesizer and its output stay open for the next piece.
void FluidSynthEngine::Unload() {
    impl_->Update([](Impl::Track& t) {
        if (t.song) t.releaseNotes = true;
        t.song.reset();
        t.eventFrames.reset();
        t.rendering.reset();
        t.endFrame = 0;
        t.playing = false;
        t.position = 0;
        t.next = 0;
        t.catchUp = false;
    });
}

void FluidSynthEngine::Render(float* left, float* right, int frames) {
    if (impl_->synth == nullptr) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    impl_->Render(left, right, frames);
}

double FluidSynthEngine::Position() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<double>(impl_->track.position) / impl_->options.sampleRate;
}

std::string FluidSynthEngine::AudioDriver() const { return impl_->driverName; }

bool FluidSynthEngine::OutputOpen() const { return impl_->output != nullptr; }

bool FluidSynthEngine::HeardFromRendering() const {
    return impl_->heardFromRendering.load(std::memory_order_relaxed);
}

bool FluidSynthEngine::RenderedAhead() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->track.rendering && impl_->track.rendering->Complete();
}

std::unique_ptr<CommandDevice> MakeSynthDevice() {
    return std::make_unique<SynthDevice>(std::make_unique<FluidSynthEngine>());
}

}  // namespace tt::music
