#pragma once
// Sound through PulseAudio, written in large pieces. The output asks the
// server to keep a quarter of a second queued and to take more only once half
// of it has played, so the audio thread wakes about eight times a second, and
// a piece that plays from its rendering costs next to nothing. The library is
// loaded when the music first opens, as FluidSynth is.

#include <memory>

#include "music/FluidSynthEngine.h"

namespace tt::music {

// Opens a playback stream on the user's PulseAudio server and starts the
// thread that feeds it from render; nothing when the library or the server
// is not there.
std::unique_ptr<AudioOutput> OpenPulseOutput(RenderFunction render, double sampleRate);

}  // namespace tt::music
