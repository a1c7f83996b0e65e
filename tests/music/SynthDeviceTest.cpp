/*
 * Drives SynthDevice only through its text commands, with a FakeSynth in place of the real
 * synthesizer. The fake writes into a FakeSynthState that the test also owns. Tests steer the fake
 * by setting playing and loadError, and they read back what the device did from calls, loaded and
 * holding. The cases cover a full open-to-close cycle, a table of refused commands with their
 * codes, mixed letter case and quoted or bare paths, failed opens that must leave the alias free,
 * one distinct text per error code, and release of the song when the device is destroyed.
 */
#include "music/SynthDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "MusicFakes.h"

namespace tt::music {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FakeSynth;
using testing::FakeSynthState;
using testing::TestFolder;
using testing::TinyMidi;

class SynthDeviceTest : public ::testing::Test {
protected:
    // Sends a command and returns its code; the reply is kept in reply.
    int Send(const std::string& command) {
        // The reply is seeded with junk, so any check that it is empty proves the device wrote the
        // reply rather than leaving it untouched.
        reply = "left over";
        return device.Send(command, reply);
    }
    std::string OpenCommand(const std::string& path) { return "open \"" + path + "\" type sequencer alias yada"; }

    TestFolder folder;
    FakeSynthState synth;
    // Members are destroyed in reverse order, so device goes before synth and the fake never
    // outlives the state it writes into.
    SynthDevice device{std::make_unique<FakeSynth>(synth)};
    std::string reply;
    // tune depends on folder, which is declared above it and so already exists. TinyMidi(96)
    // yields the 0.5 s piece that the load check expects.
    const std::string tune = folder.Write("tune.mid", TinyMidi(96));
};

TEST_F(SynthDeviceTest, ServesAPieceFromOpenToClose) {
    ASSERT_EQ(Send(OpenCommand(tune)), 0);
    EXPECT_EQ(reply, "");
    ASSERT_EQ(synth.loaded.size(), 1u);
    EXPECT_DOUBLE_EQ(synth.loaded[0]->seconds, 0.5);
    ASSERT_EQ(Send("status yada mode"), 0);
    EXPECT_EQ(reply, "stopped");

    ASSERT_EQ(Send("play yada"), 0);
    ASSERT_EQ(Send("status yada mode"), 0);
    EXPECT_EQ(reply, "playing");

    // No command is sent here. The device learns of the end only by reading the fake's playing
    // flag on the next status request.
    synth.playing = false;  // the piece reaches its end
    ASSERT_EQ(Send("status yada mode"), 0);
    EXPECT_EQ(reply, "stopped");

    // A start position turns into a "seek 1" call before "play", as the recorded calls confirm.
    // Status requests add nothing to calls.
    ASSERT_EQ(Send("play yada from 1"), 0);
    ASSERT_EQ(Send("status yada mode"), 0);
    EXPECT_EQ(reply, "playing");

    ASSERT_EQ(Send("stop yada"), 0);
    ASSERT_EQ(Send("status yada mode"), 0);
    EXPECT_EQ(reply, "stopped");

    ASSERT_EQ(Send("close yada"), 0);
    // Once the piece is closed, the alias is unknown, so status fails and leaves the reply empty.
    EXPECT_EQ(Send("status yada mode"), kNotOpen);
    EXPECT_EQ(reply, "");
    EXPECT_THAT(synth.calls, ElementsAre("load", "play", "seek 1", "play", "stop", "unload"));
}

struct Refusal {
    const char* name;
    bool open;  // whether a piece is open under "yada" first
    const char* command;
    int code;
};

class SynthDeviceRefuses : public SynthDeviceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SynthDeviceRefuses, WithItsCode) {
    if (GetParam().open) {
        ASSERT_EQ(Send(OpenCommand(tune)), 0);
    }
    // The calls are copied before the command, so the comparison afterwards catches any call a
    // refused command slips through.
    const std::vector<std::string> before = synth.calls;
    EXPECT_EQ(Send(GetParam().command), GetParam().code);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(synth.calls, before);  // a refused command leaves the synthesizer alone
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SynthDeviceRefuses,
    ::testing::Values(Refusal{"Empty", false, "", kUnknownCommand},
                      Refusal{"Blanks", true, "   ", kUnknownCommand},
                      Refusal{"UnknownVerb", true, "pause yada", kUnknownCommand},
                      Refusal{"StatusWhenClosed", false, "status yada mode", kNotOpen},
                      Refusal{"StopWhenClosed", false, "stop yada", kNotOpen},
                      Refusal{"CloseWhenClosed", false, "close yada", kNotOpen},
                      Refusal{"PlayWhenClosed", false, "play yada", kNotOpen},
                      Refusal{"RestartWhenClosed", false, "play yada from 1", kNotOpen},
                      Refusal{"OtherAlias", true, "status other mode", kNotOpen},
                      Refusal{"NoAlias", true, "status", kBadCommand},
                      Refusal{"StatusWithoutItem", true, "status yada", kBadCommand},
                      Refusal{"StatusOfOtherItem", true, "status yada position", kBadCommand},
                      Refusal{"PlayToWord", true, "play yada to 5", kBadCommand},
                      Refusal{"PlayFromNothing", true, "play yada from", kBadCommand},
                      Refusal{"PlayFromWord", true, "play yada from start", kBadCommand},
                      Refusal{"PlayPastTheEnd", true, "play yada from 501", kOutOfRange},
                      Refusal{"StopWithExtra", true, "stop yada now", kBadCommand},
                      Refusal{"OpenNothing", false, "open", kBadCommand},
                      Refusal{"OpenUnclosedQuote", false, "open \"/tmp/x type sequencer alias yada", kBadCommand},
                      Refusal{"OpenUnknownWord", false, "open x.mid type sequencer alias yada loudly", kBadCommand},
                      Refusal{"OpenOtherType", false, "open x.mid type waveaudio alias yada", kUnsupportedType},
                      Refusal{"OpenMissingFile", false, "open \"/no/such/folder/1.Mid\" type sequencer alias yada",
                              kFileNotFound},
                      Refusal{"OpenTwice", true, "open x.mid type sequencer alias yada", kAlreadyOpen}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(SynthDeviceTest, TakesWordsInAnyLetterCaseAndBarePaths) {
    // The path has no quotes and no blanks. The keywords and the alias "Yada" still match the
    // lower-case "yada" used later.
    ASSERT_EQ(Send("OPEN " + tune + " TYPE Sequencer ALIAS Yada"), 0);
    ASSERT_EQ(Send("Play YADA From 250"), 0);
    // A seek to 250 is accepted on this 0.5 s piece, while 501 is refused in the table above as
    // out of range.
    EXPECT_THAT(synth.calls, ElementsAre("load", "seek 250", "play"));
    ASSERT_EQ(Send("STATUS yada MODE"), 0);
    EXPECT_EQ(reply, "playing");
}

TEST_F(SynthDeviceTest, ReadsAQuotedPathWithBlanks) {
    // The blank inside the file name is read only because OpenCommand puts quotes around the path.
    // TinyMidi(48) gives a piece half as long, 0.25 s.
    const std::string spaced = folder.Write("my tune.mid", TinyMidi(48));
    ASSERT_EQ(Send(OpenCommand(spaced)), 0);
    EXPECT_DOUBLE_EQ(synth.loaded.at(0)->seconds, 0.25);
}

struct OpenFailure {
    const char* name;
    std::vector<std::uint8_t> contents;  // empty: the folder itself is opened
    SynthError synthError;
    int code;
    const char* words;
};

class SynthDeviceOpenFails : public SynthDeviceTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(SynthDeviceOpenFails, AndNothingStaysOpen) {
    synth.loadError = GetParam().synthError;
    const std::string path =
        GetParam().contents.empty() ? folder.Path("") : folder.Write("file.mid", GetParam().contents);
    const int code = Send(OpenCommand(path));
    EXPECT_EQ(code, GetParam().code);
    EXPECT_THAT(device.ErrorText(code), HasSubstr(GetParam().words));
    EXPECT_EQ(Send("status yada mode"), kNotOpen);
    // holding false means the fake was left with no loaded song after the failure.
    EXPECT_FALSE(synth.holding);
    // The alias is free again for a good piece.
    synth.loadError = SynthError::None;
    EXPECT_EQ(Send(OpenCommand(tune)), 0);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

INSTANTIATE_TEST_SUITE_P(
    Files, SynthDeviceOpenFails,
    ::testing::Values(
        OpenFailure{"TextFile", Bytes("1\r\n2\r\n0\r\n0\r\n"), SynthError::None, kNotMidiFile, "not a MIDI file"},
        // Four right bytes are not enough.
        OpenFailure{"MagicWordOnly", Bytes("MThd and then some words"), SynthError::None, kNotMidiFile,
                    "not a MIDI file"},
        OpenFailure{"Folder", {}, SynthError::None, kFileNotFound, "cannot be found"},
        OpenFailure{"NoAudio", TinyMidi(), SynthError::NoAudioOutput, kNoAudioOutput,
                    "No audio output device is available, so the music cannot play."},
        OpenFailure{"NoSoundFont", TinyMidi(), SynthError::NoSoundFont, kNoSoundFont, "SoundFont"},
        OpenFailure{"SynthBroken", TinyMidi(), SynthError::Failed, kSynthFailed, "synthesizer"}),
    [](const ::testing::TestParamInfo<OpenFailure>& p) { return std::string(p.param.name); });

TEST_F(SynthDeviceTest, EveryCodeHasItsOwnText) {
    std::set<std::string> texts;
    // The set size matches kOutOfRange only if every code in the range has its own text and the
    // range spans that many codes.
    for (int code = kUnknownCommand; code <= kOutOfRange; ++code) texts.insert(device.ErrorText(code));
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(kOutOfRange));
    // An unknown code's text must differ from all the known ones.
    EXPECT_EQ(texts.count(device.ErrorText(9999)), 0u);
}

TEST_F(SynthDeviceTest, DestroyingTheDeviceLetsTheSongGo) {
    FakeSynthState state;
    {
        // A device on its own scope, over state that outlives it, so the state can be checked
        // after the device's destructor has run.
        SynthDevice local{std::make_unique<FakeSynth>(state)};
        std::string ignored;
        ASSERT_EQ(local.Send(OpenCommand(tune), ignored), 0);
        ASSERT_TRUE(state.holding);
    }
    EXPECT_FALSE(state.holding);
}

}  // namespace
}  // namespace tt::music
