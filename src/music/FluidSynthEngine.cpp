#include "music/FluidSynthEngine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "music/FluidSynthSong.h"
#include "music/PulseOutput.h"
#include "music/RenderAhead.h"
#include "music/SynthDevice.h"

namespace tt::music {
namespace {

void Quiet(int, const char*, void*) {}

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
        const Rendering* r = t.playing && t.song ? t.rendering.get() : nullptr;
        const bool fromRendering = ChooseSource(t, r, frames);
        if (t.catchUp && t.song) CatchUp(t);
        PlayBlocks(t, r, fromRendering, left, right, frames);
        heardFromRendering.store(fromRendering, std::memory_order_relaxed);
        std::lock_guard lock(mutex);
        if (track.change != t.change) return;  // moved, stopped or replaced meanwhile: that wins
        track.position = t.position;
        track.next = t.next;
        track.playing = t.playing;
    }

    // Whether these frames play from the rendering `r`: once it is ahead
    // enough, and on for as long as it stays ahead. Silences the live
    // synthesizer when the rendering takes over, and has it catch up when it
    // is heard again.
    bool ChooseSource(Track& t, const Rendering* r, int frames) {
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
        return fromRendering;
    }

    // After a move: the channels' settings up to the new position, and the notes sounding there.
    void CatchUp(const Track& t) {
        for (std::size_t i = 0; i < t.next; ++i) {
            const MidiEvent& event = t.song->events[i];
            if (!event.IsNoteOn() && !event.IsNoteOff()) SendEvent(synth, event);
        }
        for (std::size_t i = 0; i < t.next; ++i) {
            const MidiEvent& event = t.song->events[i];
            if (event.IsNoteOn() && ToFrame(event.endSeconds) > t.position) SendEvent(synth, event);
        }
    }

    // The frames block by block: the song stepped on (through the live
    // synthesizer, or passing it by where the rendering plays), the live
    // sound, the rendering's and the fading releases mixed.
    void PlayBlocks(Track& t, const Rendering* r, bool fromRendering, float* left, float* right, int frames) {
        int done = 0;
        while (done < frames) {
            int chunk = std::min(frames - done, kBlockFrames);
            std::int64_t heard = -1;  // where this block plays from the rendering
            if (t.playing && t.song) {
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
    }

    // The screens' side: changes the track under the lock.
    template <class Change>
    void Update(Change change) {
        std::lock_guard lock(mutex);
        change(track);
        ++track.change;
    }

    FluidSynthOptions options;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int fontId = FLUID_FAILED;
    std::string fontPath;
    std::unique_ptr<AudioOutput> output;
    std::string driverName;

    // The screens' side's.
    RenderAhead renderAhead{options};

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
    std::shared_ptr<const Rendering> rendering =
        impl_->options.renderAhead ? impl_->renderAhead.Of(impl_->fontPath, song, frames, endFrame) : nullptr;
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

bool FluidSynthEngine::WaitRenderedAhead() const {
    std::shared_ptr<const Rendering> rendering;
    {
        std::lock_guard lock(impl_->mutex);
        rendering = impl_->track.rendering;
    }
    if (!rendering) return false;
    rendering->finished.wait(false, std::memory_order_acquire);
    return rendering->Complete();
}

std::unique_ptr<CommandDevice> MakeSynthDevice() {
    return std::make_unique<SynthDevice>(std::make_unique<FluidSynthEngine>());
}

}  // namespace tt::music
