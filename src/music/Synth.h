#pragma once
// The synthesizer behind the music device: it holds one song at a time and
// plays it from a position. A song that reaches its end stops by itself.

#include <memory>

#include "music/MidiFile.h"

namespace tt::music {

enum class SynthError {
    None,
    NoSoundFont,    // no set of instrument sounds could be loaded
    NoAudioOutput,  // no audio output could be opened
    Failed,         // the synthesizer itself could not be made
};

class Synth {
public:
    virtual ~Synth() = default;

    // Takes a song and stands silent at its start. On failure nothing is held.
    virtual SynthError Load(std::shared_ptr<const MidiSong> song) = 0;
    // Plays from the current position.
    virtual void Play() = 0;
    // Stops playing and keeps the position; sounding notes are released.
    virtual void Stop() = 0;
    // Moves to a time in the song; the notes sounding at that time sound again when it plays.
    virtual void Seek(double seconds) = 0;
    // True while playing: false once stopped, and once the song has reached its end.
    virtual bool IsPlaying() const = 0;
    // Stops and lets the song go.
    virtual void Unload() = 0;
};

}  // namespace tt::music
