#pragma once
// What the screens ask of the music: PlayMusic(path, loop) starts a piece
// (looping until stopped) and returns; StopMusic() stops and closes it. The
// program plugs in the synthesizer-backed player; tests plug in a recorder.

#include <string>

namespace tt::ui {

class MusicPort {
public:
    virtual ~MusicPort() = default;
    virtual void PlayMusic(const std::string& path, bool loop) = 0;
    virtual void StopMusic() = 0;
};

}  // namespace tt::ui
