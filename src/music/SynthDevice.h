#pragma once
// The music device: command texts served over a synthesizer. It knows
//   open "<path>" type sequencer alias <alias>   (also: open <path> ...; type and alias may be left out)
//   play <alias> [from <milliseconds>]
//   stop <alias>
//   close <alias>
//   status <alias> mode                           (reply "playing" or "stopped")
// Words are matched without regard to letter case. One piece is open at a time.

#include <memory>
#include <string>

#include "music/CommandDevice.h"
#include "music/Synth.h"

namespace tt::music {

// The device's error codes (0 is success).
enum DeviceError : int {
    kUnknownCommand = 1,
    kBadCommand,
    kNotOpen,
    kAlreadyOpen,
    kUnsupportedType,
    kFileNotFound,
    kNotMidiFile,
    kNoSoundFont,
    kNoAudioOutput,
    kSynthFailed,
    kOutOfRange,
};

class SynthDevice final : public CommandDevice {
public:
    explicit SynthDevice(std::unique_ptr<Synth> synth);
    ~SynthDevice() override;

    int Send(const std::string& command, std::string& reply) override;
    std::string ErrorText(int code) override;

private:
    int Open(const std::string& arguments);

    std::unique_ptr<Synth> synth_;
    std::string alias_;  // empty while nothing is open
    std::shared_ptr<const MidiSong> song_;
};

// The real device: FluidSynth with the system's General MIDI SoundFont,
// sounding through PulseAudio or, failing that, ALSA.
std::unique_ptr<CommandDevice> MakeSynthDevice();

}  // namespace tt::music
