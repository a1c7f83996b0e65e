#pragma once
// The program's music on the screens' side: PlayMusic and StopMusic of the
// music module on a command device (the FluidSynth one by default), its
// message boxes shown through MessageBoxes, and a timer that runs the watch
// of a looping piece (Music::Poll) from the event loop while one plays.

#include <QObject>
#include <QTimer>
#include <memory>

#include "music/CommandDevice.h"
#include "music/Music.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/screens/MusicPort.h"

namespace tt::ui {

class ProgramMusic : public QObject, public MusicPort, private music::MessageSink {
    Q_OBJECT
public:
    static constexpr int kPollMs = 80;

    // Without a device, the synthesizer's.
    explicit ProgramMusic(MessageBoxes& messages, std::unique_ptr<music::CommandDevice> device = nullptr,
                          music::ShortPathFunction shortPath = music::ShortPathName);
    ~ProgramMusic() override;

    void PlayMusic(const std::string& path, bool loop) override;
    void StopMusic() override;

    bool Watching() const { return poll_.isActive(); }

private:
    void Show(const std::string& text, int flags) override;
    void Poll();

    MessageBoxes& messages_;
    bool ownDevice_ = false;  // the synthesizer's, made here
    std::unique_ptr<music::CommandDevice> device_;
    music::Music music_;
    QTimer poll_;
};

}  // namespace tt::ui
