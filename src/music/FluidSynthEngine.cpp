#include "music/FluidSynthEngine.h"


#include <algorithm>
#include <cmath>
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

struct FluidSynthEngine::Impl {
    explicit Impl(FluidSynthOptions opts) : options(std::move(opts)) {}

    ~Impl() {
        CloseDriver();
        if (synth != nullptr) Fs().delete_fluid_synth(synth);
        if (settings != nullptr) Fs().delete_fluid_settings(settings);
    }

    SynthError MakeSynth() {
        if (synth != nullptr) return SynthError::None;
        if (LoadFluidSynth() == nullptr) return SynthError::Failed;
        SilenceSynthLogs();
        const std::string font = options.soundFont.empty() ? FindSoundFont() : options.soundFont;
        if (font.empty()) return SynthError::NoSoundFont;
        settings = Fs().new_fluid_settings();
        if (settings == nullptr) return SynthError::Failed;
        Fs().fluid_settings_setnum(settings, "synth.sample-rate", options.sampleRate);
        Fs().fluid_settings_setnum(settings, "synth.gain", options.gain);
        Fs().fluid_settings_setint(settings, "audio.period-size", options.periodSize);
        Fs().fluid_settings_setint(settings, "audio.periods", 2);
        synth = Fs().new_fluid_synth(settings);
        if (synth == nullptr) {
            Fs().delete_fluid_settings(settings);
            settings = nullptr;
            return SynthError::Failed;
        }
        if (Fs().fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
            Fs().delete_fluid_synth(synth);
            Fs().delete_fluid_settings(settings);
            synth = nullptr;
            settings = nullptr;
            return SynthError::NoSoundFont;
        }
        return SynthError::None;
    }

    bool OpenDriver() {
        if (driver != nullptr) return true;
        for (const std::string& name : options.audioDrivers) {
            if (Fs().fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK) continue;
            driver = Fs().new_fluid_audio_driver2(settings, &Impl::AudioCallback, this);
            if (driver != nullptr) {
                driverName = name;
                return true;
            }
        }
        return false;
    }

    void CloseDriver() {
        if (driver == nullptr) return;
        Fs().delete_fluid_audio_driver(driver);  // joins the audio thread
        driver = nullptr;
        driverName.clear();
    }

    static int AudioCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<Impl*>(data);
        for (int i = 0; i < nfx; ++i) std::fill(fx[i], fx[i] + len, 0.0f);
        for (int i = 2; i < nout; ++i) std::fill(out[i], out[i] + len, 0.0f);
        if (nout < 2) return FLUID_FAILED;
        self->Render(out[0], out[1], len);
        return FLUID_OK;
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

    // Runs on the audio thread (or the caller's, offline); takes the lock.
    void Render(float* left, float* right, int frames) {
        std::lock_guard lock(mutex);
        if (releaseNotes) {
            Fs().fluid_synth_all_notes_off(synth, -1);
            releaseNotes = false;
        }
        if (catchUp && song) {
            // After a move: the channels' settings up to the new position, and the notes sounding there.
            for (std::size_t i = 0; i < next; ++i) {
                const MidiEvent& event = song->events[i];
                if (!event.IsNoteOn() && !event.IsNoteOff()) Send(event);
            }
            for (std::size_t i = 0; i < next; ++i) {
                const MidiEvent& event = song->events[i];
                if (event.IsNoteOn() && ToFrame(event.endSeconds) > position) Send(event);
            }
            catchUp = false;
        }
        int done = 0;
        while (done < frames) {
            int chunk = std::min(frames - done, kBlockFrames);
            if (playing) {
                const std::int64_t blockEnd = position + chunk;
                while (next < song->events.size() && eventFrames[next] < blockEnd) Send(song->events[next++]);
                if (position >= endFrame) {
                    playing = false;
                    Fs().fluid_synth_all_notes_off(synth, -1);
                } else {
                    chunk = static_cast<int>(std::min<std::int64_t>(chunk, endFrame - position));
                    position += chunk;
                }
            }
            Fs().fluid_synth_write_float(synth, chunk, left, done, 1, right, done, 1);
            done += chunk;
        }
    }

    FluidSynthOptions options;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    std::string driverName;

    // Shared with the audio thread, under the lock.
    mutable std::mutex mutex;
    std::shared_ptr<const MidiSong> song;
    std::vector<std::int64_t> eventFrames;
    std::int64_t endFrame = 0;
    std::int64_t position = 0;  // frames from the song's start
    std::size_t next = 0;       // the next event to send
    bool playing = false;
    bool releaseNotes = false;
    bool catchUp = false;
};

FluidSynthEngine::FluidSynthEngine(FluidSynthOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

FluidSynthEngine::~FluidSynthEngine() = default;

SynthError FluidSynthEngine::Load(std::shared_ptr<const MidiSong> song) {
    Unload();
    if (const SynthError error = impl_->MakeSynth(); error != SynthError::None) return error;
    Fs().fluid_synth_system_reset(impl_->synth);  // no audio thread runs now
    {
        std::lock_guard lock(impl_->mutex);
        impl_->eventFrames.clear();
        for (const MidiEvent& event : song->events) impl_->eventFrames.push_back(impl_->ToFrame(event.seconds));
        impl_->endFrame = impl_->ToFrame(song->seconds);
        impl_->song = std::move(song);
        impl_->position = 0;
        impl_->next = 0;
        impl_->playing = false;
        impl_->releaseNotes = false;
        impl_->catchUp = false;
    }
    if (impl_->options.audioOutput && !impl_->OpenDriver()) {
        Unload();
        return SynthError::NoAudioOutput;
    }
    return SynthError::None;
}

void FluidSynthEngine::Play() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->song) impl_->playing = true;
}

void FluidSynthEngine::Stop() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->playing) impl_->releaseNotes = true;
    impl_->playing = false;
}

void FluidSynthEngine::Seek(double seconds) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->song) return;
    impl_->position = std::clamp<std::int64_t>(impl_->ToFrame(seconds), 0, impl_->endFrame);
    const auto first = std::lower_bound(impl_->eventFrames.begin(), impl_->eventFrames.end(), impl_->position);
    impl_->next = static_cast<std::size_t>(first - impl_->eventFrames.begin());
    impl_->releaseNotes = true;
    impl_->catchUp = true;
}

bool FluidSynthEngine::IsPlaying() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->playing;
}

void FluidSynthEngine::Unload() {
    impl_->CloseDriver();
    std::lock_guard lock(impl_->mutex);
    impl_->song.reset();
    impl_->eventFrames.clear();
    impl_->playing = false;
    impl_->position = 0;
    impl_->next = 0;
    impl_->releaseNotes = false;
    impl_->catchUp = false;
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
    return static_cast<double>(impl_->position) / impl_->options.sampleRate;
}

std::string FluidSynthEngine::AudioDriver() const { return impl_->driverName; }

std::unique_ptr<CommandDevice> MakeSynthDevice() {
    return std::make_unique<SynthDevice>(std::make_unique<FluidSynthEngine>());
}

}  // namespace tt::music
