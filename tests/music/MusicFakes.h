#pragma once
// Stand-ins for the music tests: a synthesizer that records what it is told,
// a device wrapper that records the command texts, a message box that records
// what it shows, and a folder of small test files.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "music/CommandDevice.h"
#include "music/Music.h"
#include "music/Synth.h"

namespace tt::music::testing {

// What the fake synthesizer was told, and what it will answer.
struct FakeSynthState {
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<const MidiSong>> loaded;
    bool playing = false;
    bool holding = false;
    SynthError loadError = SynthError::None;
};

class FakeSynth final : public Synth {
public:
    explicit FakeSynth(FakeSynthState& state) : s_(state) {}
    SynthError Load(std::shared_ptr<const MidiSong> song) override {
        s_.calls.push_back("load");
        if (s_.loadError != SynthError::None) return s_.loadError;
        s_.loaded.push_back(std::move(song));
        s_.holding = true;
        s_.playing = false;
        return SynthError::None;
    }
    void Play() override {
        s_.calls.push_back("play");
        s_.playing = true;
    }
    void Stop() override {
        s_.calls.push_back("stop");
        s_.playing = false;
    }
    void Seek(double seconds) override { s_.calls.push_back("seek " + std::to_string(std::lround(seconds * 1000))); }
    bool IsPlaying() const override { return s_.playing; }
    void Unload() override {
        s_.calls.push_back("unload");
        s_.holding = false;
        s_.playing = false;
    }

private:
    FakeSynthState& s_;
};

// Passes commands on and keeps the texts sent.
class LoggingDevice final : public CommandDevice {
public:
    explicit LoggingDevice(CommandDevice& inner) : inner_(inner) {}
    int Send(const std::string& command, std::string& reply) override {
        sent.push_back(command);
        return inner_.Send(command, reply);
    }
    std::string ErrorText(int code) override { return inner_.ErrorText(code); }

    std::vector<std::string> sent;

private:
    CommandDevice& inner_;
};

struct Shown {
    std::string text;
    int flags;
    bool operator==(const Shown&) const = default;
};

class RecordingSink final : public MessageSink {
public:
    void Show(const std::string& text, int flags) override {
        shown.push_back({text, flags});
        if (onShow) onShow();
    }
    std::vector<Shown> shown;
    std::function<void()> onShow;  // runs "while the box is open"
};

// A tiny valid Standard MIDI File: one track, one note, `ticks` long at 120 beats a minute.
inline std::vector<std::uint8_t> TinyMidi(std::uint8_t ticks = 96) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  //
            'M', 'T', 'r', 'k', 0, 0, 0, 13,                   //
            0x00, 0x90, 60, 100,                               // note on
            ticks, 0x80, 60, 0,                                // note off
            0x00, 0xFF, 0x2F, 0x00, 0x00};                     // end of track (and one byte of padding)
}

// A private folder with a few files, removed at the end.
class TestFolder {
public:
    TestFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tt_music_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string Path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

}  // namespace tt::music::testing
