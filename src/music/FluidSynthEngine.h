#pragma once
// The real synthesizer: FluidSynth with a General MIDI SoundFont. The song is
// sequenced here, inside the audio callback, so that its position and its end
// are known to the sample. With an audio output the driver's thread pulls the
// sound; without one (tests, offline rendering) Render() does.

#include <memory>
#include <string>
#include <vector>

#include "music/Synth.h"

namespace tt::music {

struct FluidSynthOptions {
    // True: sound through the first audio driver of audioDrivers that opens.
    // False: nothing is opened, and the song moves only as Render() is called.
    bool audioOutput = true;
    std::vector<std::string> audioDrivers = {"pulseaudio", "alsa"};
    std::string soundFont;  // empty: FindSoundFont()
    double sampleRate = 44100;
    int periodSize = 4096;  // frames per audio write (93 ms at 44.1 kHz): fewer wake-ups, less CPU
    double gain = 0.6;
};

// The system's General MIDI SoundFont: default-GM.sf2, or else the first .sf2
// file found in the same folder. Empty when there is none.
std::string FindSoundFont(const std::string& folder = "/usr/share/sounds/sf2");

class FluidSynthEngine final : public Synth {
public:
    explicit FluidSynthEngine(FluidSynthOptions options = {});
    ~FluidSynthEngine() override;
    FluidSynthEngine(const FluidSynthEngine&) = delete;
    FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

    SynthError Load(std::shared_ptr<const MidiSong> song) override;
    void Play() override;
    void Stop() override;
    void Seek(double seconds) override;
    bool IsPlaying() const override;
    void Unload() override;

    // Without an audio output: synthesizes the next frames of stereo sound.
    void Render(float* left, float* right, int frames);
    // The position in the song, in seconds.
    double Position() const;
    // The audio driver in use ("pulseaudio", "alsa"), empty when none is open.
    std::string AudioDriver() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tt::music
