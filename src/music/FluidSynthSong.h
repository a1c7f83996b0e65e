#pragma once
// A song on a FluidSynth synthesizer, as the live engine (FluidSynthEngine.cpp)
// and the renderer ahead (RenderAhead.cpp) both play it: made with the same
// settings, started on the same channels and stepped through the same blocks,
// so that a rendering sounds as live synthesis does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "music/FluidSynthEngine.h"
#include "music/FluidSynthLibrary.h"
#include "music/MidiFile.h"

namespace tt::music {

// Events are sent at the start of each block of this many frames (1.5 ms at 44.1 kHz).
constexpr int kBlockFrames = 64;

// The loaded library; only reached once LoadFluidSynth() has succeeded.
const FluidSynthLibrary& Fs();

// A synthesizer's settings for the options; nothing when they cannot be made.
fluid_settings_t* NewSettings(const FluidSynthOptions& options);

void SendEvent(fluid_synth_t* synth, const MidiEvent& event);

// The channels reset for the start of a song, with instruments only on those it plays.
void StartChannels(fluid_synth_t* synth, int fontId, const MidiSong* song);

// How a song moves through one block of at most `chunk` frames from
// `position`: the events due before the block ends go to `synth` (or are only
// passed by, with no synth), and the frames the song plays in the block come
// back, 0 once it has reached its end.
int StepSong(fluid_synth_t* synth, const MidiSong& song, const std::vector<std::int64_t>& at, std::size_t& next,
             std::int64_t position, std::int64_t endFrame, int chunk);

}  // namespace tt::music
