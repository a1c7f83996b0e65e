#pragma once
// The music as the screens reach it: the program's MusicPort behind the
// user's File > "Music" choice. While the music is off, PlayMusic makes no
// attempt at all (so no music message can come), and StopMusic still stops.

#include <string>

#include "ui/screens/MusicPort.h"

namespace tt::ui {

class MusicSwitch final : public MusicPort {
public:
    MusicSwitch(MusicPort& music, bool on) : music_(music), on_(on) {}

    void PlayMusic(const std::string& path, bool loop) override {
        if (on_) music_.PlayMusic(path, loop);
    }
    void StopMusic() override { music_.StopMusic(); }

    bool On() const { return on_; }
    // Off stops what plays; on plays nothing until a screen starts its piece.
    void SetOn(bool on) {
        on_ = on;
        if (!on) music_.StopMusic();
    }

private:
    MusicPort& music_;
    bool on_;
};

}  // namespace tt::ui
