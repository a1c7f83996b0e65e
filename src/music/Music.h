#pragma once
// The program's background music: PlayMusic and StopMusic, written as command
// texts on a music device under the alias "yada". They keep no state of the
// music: they ask the device for its mode. A looping piece is watched by Poll,
// which the screens call from the event loop every 50 to 100 ms; a piece that
// has reached its end is started again from its beginning.

#include <cstddef>
#include <functional>
#include <string>

#include "music/CommandDevice.h"

namespace tt::music {

// Message box icons.
constexpr int kMessageExclamation = 48;
constexpr int kMessageInformation = 64;
// The title of the music's message boxes.
inline constexpr const char* kMessageTitle = "Tolvek Tourney";

// Shows a message box with an OK button, titled kMessageTitle.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const std::string& text, int flags) = 0;
};

// Gives the short form of a path in buffer, whose size is the space there is.
// Returns 0 on failure (the file does not exist), else the short path's length,
// or, when the buffer is too small for it, a number greater than its size.
using ShortPathFunction = std::function<std::size_t(const std::string& path, std::string& buffer)>;

// Paths have no short form here: the path itself, if the file exists.
std::size_t ShortPathName(const std::string& path, std::string& buffer);

class Music {
public:
    Music(CommandDevice& device, MessageSink& messages, ShortPathFunction shortPath = ShortPathName);

    // Opens and plays a MIDI file; with loop true it is watched by Poll and
    // started again whenever it ends by itself. Returns at once.
    void PlayMusic(const std::string& path, bool loop);
    // Stops and closes the piece if one is playing; harmless when none is open.
    void StopMusic();
    // One pass of the watch: asks the device for its mode and starts an ended
    // piece again from its beginning. Stops watching once the piece is closed.
    void Poll();
    // Whether a looping piece is being watched.
    bool IsLooping() const { return looping_; }

private:
    int Send(const std::string& command, std::string& reply);

    CommandDevice& device_;
    MessageSink& messages_;
    ShortPathFunction shortPath_;
    bool looping_ = false;
    int busy_ = 0;  // PlayMusic or StopMusic is running (a message box may be open inside it)
};

}  // namespace tt::music
