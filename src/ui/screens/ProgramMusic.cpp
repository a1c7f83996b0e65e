#include "ui/screens/ProgramMusic.h"

#include <vector>

#include "music/SynthDevice.h"

namespace tt::ui {

ProgramMusic::ProgramMusic(MessageBoxes& messages, std::unique_ptr<music::CommandDevice> device,
                           music::ShortPathFunction shortPath)
    : messages_(messages),
      ownDevice_(!device),
      device_(device ? std::move(device) : music::MakeSynthDevice()),
      music_(*device_, *this, std::move(shortPath)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ProgramMusic::Poll);
}

// The synthesizer's audio thread may be blocked in a write to the sound server
// for a second or more, and destroying the device would wait for it. So the
// program's own device is kept to the end of the process, which ends the
// thread with it; the music has been stopped by then.
ProgramMusic::~ProgramMusic() {
    if (!ownDevice_) return;
    static auto* kept = new std::vector<std::unique_ptr<music::CommandDevice>>;
    kept->push_back(std::move(device_));
}

void ProgramMusic::PlayMusic(const std::string& path, bool loop) {
    music_.PlayMusic(path, loop);
    if (music_.IsLooping() && !poll_.isActive()) poll_.start();
}

void ProgramMusic::StopMusic() {
    music_.StopMusic();
    Poll();
}

void ProgramMusic::Poll() {
    if (music_.IsLooping()) music_.Poll();
    if (!music_.IsLooping()) poll_.stop();
}

void ProgramMusic::Show(const std::string& text, int flags) { messages_.Show(QString::fromStdString(text), flags); }

}  // namespace tt::ui
