#pragma once
// FluidSynth is loaded when the music is first opened, not when the program
// starts: the library and the many it depends on (SDL, PulseAudio, JACK,
// libsndfile...) would otherwise add to every start-up before the splash can
// show. The program needs only the few functions listed here.

#include <fluidsynth.h>

namespace tt::music {

#define TT_FLUIDSYNTH_FUNCTIONS(X) \
    X(new_fluid_settings)          \
    X(delete_fluid_settings)       \
    X(fluid_settings_setnum)       \
    X(fluid_settings_setint)       \
    X(fluid_settings_setstr)       \
    X(new_fluid_synth)             \
    X(delete_fluid_synth)          \
    X(fluid_synth_sfload)          \
    X(fluid_synth_noteon)          \
    X(fluid_synth_noteoff)         \
    X(fluid_synth_key_pressure)    \
    X(fluid_synth_cc)              \
    X(fluid_synth_program_change)  \
    X(fluid_synth_channel_pressure) \
    X(fluid_synth_pitch_bend)      \
    X(fluid_synth_all_notes_off)   \
    X(fluid_synth_all_sounds_off)  \
    X(fluid_synth_system_reset)    \
    X(fluid_synth_set_bank_offset) \
    X(fluid_synth_write_float)     \
    X(new_fluid_audio_driver2)     \
    X(delete_fluid_audio_driver)   \
    X(fluid_set_log_function)

struct FluidSynthLibrary {
#define TT_FLUIDSYNTH_MEMBER(name) decltype(&::name) name = nullptr;
    TT_FLUIDSYNTH_FUNCTIONS(TT_FLUIDSYNTH_MEMBER)
#undef TT_FLUIDSYNTH_MEMBER
};

// The loaded library, or nothing when it cannot be found or lacks a function.
// Loaded once; later calls give the same answer.
const FluidSynthLibrary* LoadFluidSynth();

// Keeps ALSA's error messages (printed when no ALSA device opens) off stderr,
// when ALSA is there to be asked.
void SilenceAlsa();

}  // namespace tt::music
