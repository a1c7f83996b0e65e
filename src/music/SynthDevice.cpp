/*
 * Parses the music device's command texts and carries each out on the Synth it owns, answering
 * with a numeric code and, for status, a reply word. Send splits off the verb and passes open to
 * Open, which reads the file path and its keyword pairs, reads and parses the MIDI file, and loads
 * it into the synth before it records the alias and song. Every other verb needs the first word
 * after it to match the open alias, and an empty alias means nothing is open. Synth failures are
 * turned into the device's codes, and ErrorText words each code for the user.
 */
#include "music/SynthDevice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tt::music {
namespace {

// Larger files are not taken for MIDI files (ours are a few kilobytes).
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// The byte goes through unsigned char, because passing a negative char value to tolower is
// undefined behaviour.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits on spaces and tabs only, and runs of blanks make no empty words: " a  b " gives {"a",
// "b"}.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (IsBlank(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Takes 1 to 12 decimal digits with no sign. Twelve digits keep the value below 10^12, far inside
// uint64, so the running value cannot overflow. `out` may already be partly written when a later
// character is refused.
bool ParseMilliseconds(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    out = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// None becomes 0 (success). Failed, and any value outside the enum, fall through to kSynthFailed.
int FromSynthError(SynthError error) {
    switch (error) {
        case SynthError::None: return 0;
        case SynthError::NoSoundFont: return kNoSoundFont;
        case SynthError::NoAudioOutput: return kNoAudioOutput;
        case SynthError::Failed: break;
    }
    return kSynthFailed;
}

}  // namespace

SynthDevice::SynthDevice(std::unique_ptr<Synth> synth) : synth_(std::move(synth)) {}

// The synth is told to unload only while a piece is open.
SynthDevice::~SynthDevice() {
    if (!alias_.empty()) synth_->Unload();
}

int SynthDevice::Send(const std::string& command, std::string& reply) {
    reply.clear();
    // The verb is the first run of non-blanks after any leading blanks. `rest` keeps everything
    // after it, leading blanks included, so Open can find a quoted path: "  PLAY song from 500"
    // gives verb "play" and rest " song from 500".
    std::size_t start = 0;
    while (start < command.size() && IsBlank(command[start])) ++start;
    std::size_t stop = start;
    while (stop < command.size() && !IsBlank(command[stop])) ++stop;
    const std::string verb = Lower(command.substr(start, stop - start));
    const std::string rest = command.substr(stop);

    // open is handled before the alias check, because it is the one verb that needs no piece open.
    if (verb == "open") return Open(rest);
    if (verb != "play" && verb != "stop" && verb != "close" && verb != "status") return kUnknownCommand;

    const std::vector<std::string> words = Words(rest);
    if (words.empty()) return kBadCommand;
    // The alias is compared without regard to case. While nothing is open, every verb except open
    // answers kNotOpen.
    if (alias_.empty() || Lower(words[0]) != Lower(alias_)) return kNotOpen;
    std::vector<std::string> arguments;
    // The arguments are lowercased, so "FROM" and "Mode" are accepted.
    std::transform(words.begin() + 1, words.end(), std::back_inserter(arguments), Lower);

    if (verb == "play") {
        if (arguments.empty()) {
            synth_->Play();
            return 0;
        }
        std::uint64_t milliseconds = 0;
        // play takes either no arguments or exactly "from <digits>": "play m from 1500" seeks to
        // 1.5 seconds and plays.
        if (arguments.size() != 2 || arguments[0] != "from" || !ParseMilliseconds(arguments[1], milliseconds)) {
            return kBadCommand;
        }
        const double seconds = static_cast<double>(milliseconds) / 1000.0;
        // A position equal to the song's length is accepted; only one past the end is refused, and
        // then the position is not moved. song_ is set whenever alias_ is, because Open and close
        // change them together.
        if (seconds > song_->seconds) return kOutOfRange;
        synth_->Seek(seconds);
        synth_->Play();
        return 0;
    }
    if (verb == "status") {
        if (arguments.size() != 1 || arguments[0] != "mode") return kBadCommand;
        reply = synth_->IsPlaying() ? "playing" : "stopped";
        return 0;
    }
    // stop and close take nothing after the alias.
    if (!arguments.empty()) return kBadCommand;
    if (verb == "stop") {
        synth_->Stop();
        return 0;
    }
    // Clearing the alias makes later commands answer kNotOpen and lets a new open succeed.
    synth_->Unload();  // close
    alias_.clear();
    song_.reset();
    return 0;
}

int SynthDevice::Open(const std::string& arguments) {
    std::size_t pos = 0;
    while (pos < arguments.size() && IsBlank(arguments[pos])) ++pos;
    std::string path;
    // A quoted path may hold blanks. The closing quote must be followed by a blank or the end, so
    // "a"b is refused.
    if (pos < arguments.size() && arguments[pos] == '"') {
        const std::size_t close = arguments.find('"', pos + 1);
        if (close == std::string::npos) return kBadCommand;
        path = arguments.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        if (pos < arguments.size() && !IsBlank(arguments[pos])) return kBadCommand;
    } else {
        // find_first_of returns npos when no blank follows, and min then lets the path run to the
        // end of the text.
        const std::size_t end = std::min(arguments.size(), arguments.find_first_of(" \t", pos));
        path = arguments.substr(pos, end - pos);
        pos = end;
    }
    if (path.empty()) return kBadCommand;

    std::string type;
    // The alias defaults to the path exactly as written, so "close <path>" works when no alias was
    // given.
    std::string alias = path;
    const std::vector<std::string> words = Words(arguments.substr(pos));
    // After the path, the words are keyword/value pairs. An odd count leaves a keyword without its
    // value, which is refused, and a repeated keyword keeps its last value.
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return kBadCommand;
        const std::string keyword = Lower(words[i]);
        if (keyword == "type") {
            type = Lower(words[i + 1]);
        } else if (keyword == "alias") {
            alias = words[i + 1];
        } else {
            return kBadCommand;
        }
    }
    // Syntax and type are checked before kAlreadyOpen, so a malformed open answers kBadCommand
    // even while a piece is open.
    if (!type.empty() && type != "sequencer") return kUnsupportedType;
    if (!alias_.empty()) return kAlreadyOpen;

    std::error_code error;
    // The error_code overloads turn filesystem failures into return codes instead of exceptions.
    if (!std::filesystem::is_regular_file(path, error)) return kFileNotFound;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return kFileNotFound;
    // The size is checked before reading, so an oversized file is never read into memory.
    if (size > kMaxFileSize) return kNotMidiFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return kFileNotFound;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return kFileNotFound;

    Result<MidiSong> song = ParseMidiFile(bytes);
    if (!song) return kNotMidiFile;
    auto shared = std::make_shared<const MidiSong>(std::move(song).value());
    // The device's state changes only after Load succeeds, so a failed open leaves nothing open.
    if (const int code = FromSynthError(synth_->Load(shared)); code != 0) return code;
    alias_ = alias;
    song_ = std::move(shared);
    return 0;
}

// Any code not listed, negative ones included, gets the generic text.
std::string SynthDevice::ErrorText(int code) {
    switch (code) {
        case 0: return "The command was carried out.";
        case kUnknownCommand: return "The music device does not know this command.";
        case kBadCommand: return "The music command is incomplete or has words the music device does not know.";
        case kNotOpen: return "No piece of music is open under that name.";
        case kAlreadyOpen: return "A piece of music is already open; close it first.";
        case kUnsupportedType: return "The music device plays only MIDI sequences.";
        case kFileNotFound: return "The music file cannot be found or read.";
        case kNotMidiFile: return "The file is not a MIDI file, so it cannot be played as music.";
        case kNoSoundFont:
            return "No General MIDI sound set (SoundFont) is installed, so the music cannot play.";
        case kNoAudioOutput: return "No audio output device is available, so the music cannot play.";
        case kSynthFailed: return "The synthesizer could not be started, so the music cannot play.";
        case kOutOfRange: return "The position is beyond the end of the piece.";
        default: return "Unknown music device error.";
    }
}

}  // namespace tt::music
