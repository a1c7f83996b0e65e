/*
 * Plays music through a command device, using the synthesiser device when the caller passes none.
 * While the music loops, the poll_ timer calls Poll every kPollMs, and the timer stops once
 * looping ends. Messages from the music side reach the user through Show, which hands them to the
 * given MessageBoxes.
 */
#include "ui/ProgramMusic.h"

#include "music/SynthDevice.h"

namespace tt::ui {

ProgramMusic::ProgramMusic(MessageBoxes& messages, std::unique_ptr<music::CommandDevice> device,
                           music::ShortPathFunction shortPath)
    : messages_(messages),
      device_(device ? std::move(device) : music::MakeSynthDevice()),
      music_(*device_, *this, std::move(shortPath)) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &ProgramMusic::Poll);
}

ProgramMusic::~ProgramMusic() = default;

void ProgramMusic::PlayMusic(const std::string& path, bool loop) {
    music_.PlayMusic(path, loop);
    // The timer is started only for looping music and only if it is not already running.
    if (music_.IsLooping() && !poll_.isActive()) poll_.start();
}

void ProgramMusic::StopMusic() {
    music_.StopMusic();
    // Calling Poll here stops the timer at once when the music no longer loops.
    Poll();
}

void ProgramMusic::Poll() {
    if (music_.IsLooping()) music_.Poll();
    if (!music_.IsLooping()) poll_.stop();
}

void ProgramMusic::Show(const std::string& text, int flags) { messages_.Show(QString::fromStdString(text), flags); }

}  // namespace tt::ui
