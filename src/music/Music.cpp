/*
 * Plays background music by writing text commands to a CommandDevice, all naming the alias "yada".
 * PlayMusic closes any earlier piece before it opens and plays a new one, and shows the device's
 * error text if that fails. StopMusic asks the device for its mode before it stops or closes. Poll
 * restarts a looping piece that has stopped. The busy_ counter, held by BusyScope for the whole of
 * PlayMusic and StopMusic, keeps Poll from sending commands while either of them runs.
 */
#include "music/Music.h"

#include <fcntl.h>

#include <map>

#include <filesystem>

namespace tt::music {
namespace {

constexpr std::size_t kReplySize = 255;
constexpr const char* kInvalidFile = "Invalid Filename or Error.";

// Compares only the first seven characters, the length of both "playing" and "stopped"; the rest
// of the reply is blank padding.
bool ModeIs(const std::string& reply, const char* mode) { return reply.compare(0, 7, mode) == 0; }

// Strips spaces at both ends; a text made only of spaces gives an empty string.
std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Marks PlayMusic or StopMusic as running, for as long as it runs.
class BusyScope {
public:
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& busy_;
};

}  // namespace

std::size_t ShortPathName(const std::string& path, std::string& buffer) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) return 0;
    if (path.find('"') != std::string::npos) {
        // A quote would end the quoted name in the open command. The file is
        // opened once and named by its descriptor instead, a name with none.
        static std::map<std::string, std::string> opened;
        auto it = opened.find(path);
        if (it == opened.end()) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return 0;
            // The descriptor stays open for the life of the program, and the map lets later plays
            // of the same path reuse it rather than open it again.
            it = opened.emplace(path, "/proc/self/fd/" + std::to_string(fd)).first;
        }
        const std::string& shortName = it->second;
        // Too small a buffer gets the needed length plus one, which is more than its size; the
        // buffer is then left untouched.
        if (buffer.size() < shortName.size()) return shortName.size() + 1;
        buffer.replace(0, shortName.size(), shortName);
        return shortName.size();
    }
    if (buffer.size() < path.size()) return path.size() + 1;
    buffer.replace(0, path.size(), path);
    return path.size();
}

Music::Music(CommandDevice& device, MessageSink& messages, ShortPathFunction shortPath)
    : device_(device), messages_(messages), shortPath_(std::move(shortPath)) {}

int Music::Send(const std::string& command, std::string& reply) {
    // Gives the device 255 characters of room for its answer; the part it does not fill stays
    // blank.
    reply.assign(kReplySize, ' ');
    return device_.Send(command, reply);
}

void Music::PlayMusic(const std::string& path, bool loop) {
    BusyScope busy(busy_);
    std::string buffer(path.size(), ' ');
    const std::size_t length = shortPath_(path, buffer);
    if (length == 0) {
        // Nothing is sent: a piece already playing goes on.
        messages_.Show(kInvalidFile, kMessageInformation);
        return;
    }
    // A returned length beyond the buffer's size means the short form did not fit, so the path is
    // used as it stands.
    const std::string shortPath = length > path.size() ? path : buffer.substr(0, length);

    std::string reply;
    Send("close yada", reply);
    int rc = Send("open \"" + shortPath + "\" type sequencer alias yada", reply);
    if (rc == 0) rc = Send("play yada", reply);
    if (rc == 0) {
        if (loop) looping_ = true;
        return;
    }
    messages_.Show(TrimBlanks(device_.ErrorText(rc)), kMessageExclamation);
    Send("close yada", reply);
}

void Music::StopMusic() {
    BusyScope busy(busy_);
    std::string reply;
    Send("status yada mode", reply);
    if (ModeIs(reply, "playing")) Send("stop yada", reply);
    Send("status yada mode", reply);
    if (ModeIs(reply, "stopped")) Send("close yada", reply);
}

void Music::Poll() {
    // Returning while busy_ is set keeps Poll, which can run while a message box is open inside
    // PlayMusic or StopMusic, from sending commands in between theirs.
    if (!looping_ || busy_ > 0) return;
    std::string reply;
    if (Send("status yada mode", reply) != 0) {
        looping_ = false;  // the piece was closed, or the device failed
        return;
    }
    if (ModeIs(reply, "stopped")) Send("play yada from 1", reply);
}

}  // namespace tt::music
