#include "music/FluidSynthEngine.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "music/FluidSynthLibrary.h"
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
        settings = Fs().new_fluid_settings();
        if (settings == nullptr) return SynthError::Failed;
        Fs().fluid_settings_setnum(settings, "synth.sample-rate", options.sampleRate);
        Fs().fluid_settings_setnum(settings, "synth.gain", options.gain);
        // Only the instruments a piece selects are read into memory.
        Fs().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        Fs().fluid_settings_setint(settings, "audio.period-size", options.periodSize);
        Fs().fluid_settings_setint(settings, "audio.periods", 2);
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

    void Send(const MidiEvent& event) {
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

    // What the song is and where it stands. The screens' side changes it under
    // the lock; the audio side takes a copy, synthesizes without the lock, and
    // puts the new place back unless the screens' side changed it meanwhile.
    struct Track {
        std::shared_ptr<const MidiSong> song;
        std::shared_ptr<const std::vector<std::int64_t>> eventFrames;
        std::int64_t endFrame = 0;
        std::int64_t position = 0;  // frames from the song's start
        std::size_t next = 0;       // the next event to send
        bool playing = false;
        bool reset = false;         // a new song: the synthesizer's channels start afresh
        bool releaseNotes = false;
        bool catchUp = false;
        std::uint64_t change = 0;   // counts the screens' side's changes
    };

    // A piece starts on channels reset afresh, with instruments only on the
    // channels it plays. The reset alone would select the first instrument on
    // all sixteen channels, and with samples loaded on demand that reads a
    // piano and a drum kit a piece may never use (16 MB with the larger
    // SoundFonts); so the SoundFont is out of the reset's sight while it runs,
    // and a channel that plays before choosing an instrument then gets the
    // first one, as the reset would have given it. The others wait for the
    // piece's own program changes.
    void StartChannels(const MidiSong* song) {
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

    // Runs on the audio thread (or the caller's, offline).
    void Render(float* left, float* right, int frames) {
        Track t;
        {
            std::lock_guard lock(mutex);
            t = track;
            track.reset = track.releaseNotes = track.catchUp = false;
        }
        if (t.reset) StartChannels(t.song.get());
        if (t.releaseNotes) Fs().fluid_synth_all_notes_off(synth, -1);
        if (t.catchUp && t.song) {
            // After a move: the channels' settings up to the new position, and the notes sounding there.
            for (std::size_t i = 0; i < t.next; ++i) {
                const MidiEvent& event = t.song->events[i];
                if (!event.IsNoteOn() && !event.IsNoteOff()) Send(event);
            }
            for (std::size_t i = 0; i < t.next; ++i) {
                const MidiEvent& event = t.song->events[i];
                if (event.IsNoteOn() && ToFrame(event.endSeconds) > t.position) Send(event);
            }
        }
        int done = 0;
        while (done < frames) {
            int chunk = std::min(frames - done, kBlockFrames);
            if (t.playing && t.song) {
                const std::int64_t blockEnd = t.position + chunk;
                const std::vector<std::int64_t>& at = *t.eventFrames;
                while (t.next < t.song->events.size() && at[t.next] < blockEnd) Send(t.song->events[t.next++]);
                if (t.position >= t.endFrame) {
                    t.playing = false;
                    Fs().fluid_synth_all_notes_off(synth, -1);
                } else {
                    chunk = static_cast<int>(std::min<std::int64_t>(chunk, t.endFrame - t.position));
                    t.position += chunk;
                }
            }
            Fs().fluid_synth_write_float(synth, chunk, left, done, 1, right, done, 1);
            done += chunk;
        }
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

    FluidSynthOptions options;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int fontId = FLUID_FAILED;
    std::unique_ptr<AudioOutput> output;
    std::string driverName;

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
    impl_->Update([&](Impl::Track& t) {
        t.song = std::move(song);
        t.eventFrames = std::move(frames);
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

std::unique_ptr<CommandDevice> MakeSynthDevice() {
    return std::make_unique<SynthDevice>(std::make_unique<FluidSynthEngine>());
}

}  // namespace tt::music
