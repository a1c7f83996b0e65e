#include "music/FluidSynthSong.h"

#include <algorithm>
#include <array>

namespace tt::music {

const FluidSynthLibrary& Fs() { return *LoadFluidSynth(); }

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

int StepSong(fluid_synth_t* synth, const MidiSong& song, const std::vector<std::int64_t>& at, std::size_t& next,
             std::int64_t position, std::int64_t endFrame, int chunk) {
    while (next < song.events.size() && at[next] < position + chunk) {
        if (synth != nullptr) SendEvent(synth, song.events[next]);
        ++next;
    }
    if (position >= endFrame) return 0;
    return static_cast<int>(std::min<std::int64_t>(chunk, endFrame - position));
}

}  // namespace tt::music
