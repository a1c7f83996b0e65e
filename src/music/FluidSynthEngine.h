#pragma once
// The real synthesizer: FluidSynth with a General MIDI SoundFont. The song is
// sequenced here, inside the audio callback, so that its position and its end
// are known to the sample. With an audio output the driver's thread pulls the
// sound; without one (tests, offline rendering) Render() does.
//
// One synthesizer and one audio output serve the whole run: they are made when
// the first piece loads, and a new piece only changes what the callback plays.
//
// Each piece is also rendered ahead (RenderAhead.h). As soon as that
// rendering is ahead of the place that plays, the callback copies it instead
// of synthesizing, and the live synthesizer is heard again only where the
// rendering does not reach.
//
// The audio thread may sit for a second or more in a write to a slow sound
// server, so the screens' thread never joins it and never waits for it: every
// FluidSynth call after the set-up (events, resets, program changes, and so
// the loading of instrument samples) is made on the audio thread, and the
// screens' side only changes a few values under a lock the callback holds
// while it synthesizes one period. Samples are loaded as a piece selects its
// instruments, so memory follows the piece, not the size of the SoundFont.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/Synth.h"

namespace tt::music {

// Synthesizes the next frames of stereo sound into left and right.
using RenderFunction = std::function<void(float* left, float* right, int frames)>;

// A running audio output: a thread of its own that calls the render function
// for each period it writes. Destroying it stops the thread and waits for it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

struct FluidSynthOptions {
    // True: sound through the first audio driver of audioDrivers that opens.
    // False: nothing is opened, and the song moves only as Render() is called.
    bool audioOutput = true;
    std::vector<std::string> audioDrivers = {"pulseaudio", "alsa"};
    // Opens the audio output, or gives nothing when it cannot. Empty: the
    // first of FluidSynth's audioDrivers that opens.
    std::function<std::unique_ptr<AudioOutput>(RenderFunction)> openOutput;
    std::string soundFont;  // empty: ChosenSoundFont()
    double sampleRate = 44100;
    int periodSize = 4096;  // frames per audio write (93 ms at 44.1 kHz): fewer wake-ups, less CPU
    double gain = 0.6;
    // Render each piece ahead and play it from that rendering where it reaches.
    bool renderAhead = true;
};

// The system's General MIDI SoundFont: default-GM.sf2, or else the first .sf2
// file found in the same folder. Empty when there is none.
std::string FindSoundFont(const std::string& folder = "/usr/share/sounds/sf2");

// The SoundFont named by the environment variable TT_SOUNDFONT (a path; for
// measuring one SoundFont beside another), or else FindSoundFont().
std::string ChosenSoundFont();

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
    // Whether the synthesizer and its audio output are open (they stay open once made).
    bool OutputOpen() const;
    // Whether the loaded piece is rendered ahead, through its end and its release.
    bool RenderedAhead() const;
    // Waits for the renderer of the loaded piece to end, however long it
    // takes; then whether the piece is rendered ahead (false at once when no
    // rendering of it is under way).
    bool WaitRenderedAhead() const;
    // Whether the piece played, in the last period the output took, from its
    // rendering rather than from live synthesis.
    bool HeardFromRendering() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tt::music
