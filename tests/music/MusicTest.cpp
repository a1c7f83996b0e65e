/*
 * Exercises Music's PlayMusic, StopMusic and Poll against a SynthDevice driving a FakeSynth. A
 * LoggingDevice sits in between, so each test can compare the exact command texts sent, and a
 * RecordingSink catches the message boxes. Most tests clear the log after setting up, then check
 * one step: what opening, stopping, a missing or refused file, or a poll sends, and whether the
 * fake ends up playing or holding a song. A strict mock pins the call order when a command fails.
 * The ShortPathName tests cover the path shortening that Music can be given.
 */
#include "music/Music.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "MusicFakes.h"
#include "music/SynthDevice.h"

namespace tt::music {
namespace {

using ::testing::_;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Return;
using testing::FakeSynth;
using testing::FakeSynthState;
using testing::LoggingDevice;
using testing::RecordingSink;
using testing::Shown;
using testing::TestFolder;
using testing::TinyMidi;

const std::string kStatus = "status yada mode";
const std::string kClose = "close yada";
const std::string kPlay = "play yada";
// Poll sends this restart when a looped piece has ended. The fake logs its seek as "seek 1", which
// is lround(0.001 × 1000), one millisecond in.
const std::string kRestart = "play yada from 1";

std::string Open(const std::string& path) { return "open \"" + path + "\" type sequencer alias yada"; }

class MusicTest : public ::testing::Test {
protected:
    // Forgets the commands sent so far.
    void Clear() { device.sent.clear(); }

    // Members are built in declaration order, and each one here needs the ones above it. The
    // folder must exist before the pieces are written, synth must exist before the FakeSynth that
    // refers to it, and real and device must exist before music.
    TestFolder folder;
    const std::string piece1 = folder.Write("1.Mid", TinyMidi(96));
    // TinyMidi(48) lasts 48 of 96 ticks, so 0.25 s, which tells this piece apart from piece 1
    // among the loaded songs.
    const std::string piece2 = folder.Write("2.Mid", TinyMidi(48));
    const std::string missing = folder.Path("3.Mid");
    FakeSynthState synth;
    SynthDevice real{std::make_unique<FakeSynth>(synth)};
    LoggingDevice device{real};
    RecordingSink messages;
    Music music{device, messages};
};

TEST_F(MusicTest, PlayMusicOpensAndPlaysAndReturnsAtOnce) {
    music.PlayMusic(piece1, true);
    // A close is sent first even with nothing open, then the open and the play.
    EXPECT_THAT(device.sent, ElementsAre(kClose, Open(piece1), kPlay));
    EXPECT_TRUE(synth.playing);
    EXPECT_TRUE(music.IsLooping());
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(MusicTest, MissingFileShowsTheMessageAndLeavesThePlayingPieceAlone) {
    music.PlayMusic(piece1, true);
    Clear();
    music.PlayMusic(missing, true);
    EXPECT_THAT(messages.shown, ElementsAre(Shown{"Invalid Filename or Error.", kMessageInformation}));
    // The missing file is caught before any command is sent, so piece 1's alias is left as it was.
    EXPECT_THAT(device.sent, IsEmpty());
    EXPECT_TRUE(synth.playing);
    // Piece 1 is still watched: it starts again when it ends.
    synth.playing = false;
    music.Poll();
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kRestart));
    EXPECT_TRUE(synth.playing);
}

// The entry screen with its piece missing: piece 1 stops, the message shows, no music plays.
TEST_F(MusicTest, StopThenMissingFileLeavesNoMusic) {
    music.PlayMusic(piece1, true);
    music.StopMusic();
    music.PlayMusic(missing, true);
    EXPECT_THAT(messages.shown, ElementsAre(Shown{"Invalid Filename or Error.", kMessageInformation}));
    EXPECT_FALSE(synth.holding);
    Clear();
    music.Poll();
    music.Poll();
    // Two polls but only one query, because the watch ends once a status query fails.
    EXPECT_THAT(device.sent, ElementsAre(kStatus));  // the watch ends at its first failed query
    EXPECT_FALSE(music.IsLooping());
}

struct DeviceRefusal {
    const char* name;
    std::vector<std::uint8_t> contents;
    SynthError synthError;
    std::string text;
};

class MusicRefused : public MusicTest, public ::testing::WithParamInterface<DeviceRefusal> {};

TEST_P(MusicRefused, ShowsTheDeviceErrorAndClosesTheAlias) {
    synth.loadError = GetParam().synthError;
    const std::string path = folder.Write("x.Mid", GetParam().contents);
    music.PlayMusic(path, true);
    EXPECT_THAT(messages.shown, ElementsAre(Shown{GetParam().text, kMessageExclamation}));
    // The open fails, so no play follows, and the alias is closed again after the box is shown.
    EXPECT_THAT(device.sent, ElementsAre(kClose, Open(path), kClose));
    EXPECT_FALSE(synth.holding);
    std::string reply;
    EXPECT_NE(real.Send(kStatus, reply), 0);  // nothing stays open
    Clear();
    music.Poll();
    EXPECT_THAT(device.sent, IsEmpty());  // no watch was started
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

INSTANTIATE_TEST_SUITE_P(
    Files, MusicRefused,
    ::testing::Values(DeviceRefusal{"TextFile", Bytes("Fred&Joe(Hard)\r\n0\r\n0\r\n"), SynthError::None,
                                    "The file is not a MIDI file, so it cannot be played as music."},
                      DeviceRefusal{"MagicWordOnly", Bytes("MThd, then nothing of a song"), SynthError::None,
                                    "The file is not a MIDI file, so it cannot be played as music."},
                      DeviceRefusal{"NoAudioOutput", TinyMidi(), SynthError::NoAudioOutput,
                                    "No audio output device is available, so the music cannot play."}),
    [](const ::testing::TestParamInfo<DeviceRefusal>& p) { return std::string(p.param.name); });

class MockDevice : public CommandDevice {
public:
    MOCK_METHOD(int, Send, (const std::string& command, std::string& reply), (override));
    MOCK_METHOD(std::string, ErrorText, (int code), (override));
};

TEST(MusicPlayFails, ShowsTheTrimmedErrorTextThenCloses) {
    TestFolder folder;
    const std::string path = folder.Write("1.Mid", TinyMidi());
    ::testing::StrictMock<MockDevice> device;
    RecordingSink messages;
    Music music(device, messages);
    ::testing::InSequence order;
    EXPECT_CALL(device, Send(kClose, _)).WillOnce(Return(7));  // ignored
    EXPECT_CALL(device, Send(Open(path), _)).WillOnce(Return(0));
    EXPECT_CALL(device, Send(kPlay, _)).WillOnce(Return(42));
    // The blanks around this text are removed before it is shown.
    EXPECT_CALL(device, ErrorText(42)).WillOnce(Return("   The sequencer is busy.   "));
    EXPECT_CALL(device, Send(kClose, _)).WillOnce(Return(0));
    music.PlayMusic(path, true);
    EXPECT_THAT(messages.shown, ElementsAre(Shown{"The sequencer is busy.", kMessageExclamation}));
    EXPECT_FALSE(music.IsLooping());
}

TEST_F(MusicTest, StopMusicWithNothingOpenSendsOnlyTheTwoQueries) {
    music.StopMusic();
    // With nothing open both queries fail, so neither stop nor close follows. Across the next two
    // tests, the first query decides the stop and the second decides the close.
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kStatus));
}

TEST_F(MusicTest, StopMusicStopsAndClosesAPlayingPiece) {
    music.PlayMusic(piece1, true);
    Clear();
    music.StopMusic();
    EXPECT_THAT(device.sent, ElementsAre(kStatus, "stop yada", kStatus, kClose));
    EXPECT_FALSE(synth.holding);
}

TEST_F(MusicTest, StopMusicClosesAPieceThatEndedWithoutStoppingIt) {
    music.PlayMusic(piece1, false);
    synth.playing = false;
    Clear();
    music.StopMusic();
    // The piece has already ended, so no stop is sent, yet its alias is still open and gets
    // closed.
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kStatus, kClose));
}

TEST_F(MusicTest, APieceThatEndsStartsAgainFromItsStartWithinOnePoll) {
    music.PlayMusic(piece1, true);
    Clear();
    music.Poll();
    EXPECT_THAT(device.sent, ElementsAre(kStatus));  // still playing: nothing more
    synth.playing = false;                           // the end of the piece
    synth.calls.clear();
    Clear();
    music.Poll();
    // A single poll both finds the end and restarts the piece, which reaches the synthesizer as a
    // seek and then a play.
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kRestart));
    EXPECT_THAT(synth.calls, ElementsAre("seek 1", "play"));
    EXPECT_TRUE(synth.playing);
}

TEST_F(MusicTest, AStoppedPieceNeverStartsAgain) {
    music.PlayMusic(piece1, true);
    music.StopMusic();
    synth.calls.clear();
    Clear();
    for (int i = 0; i < 5; ++i) music.Poll();
    // Five polls send one query in all: StopMusic closed the alias, so the first query fails and
    // the watch ends.
    EXPECT_THAT(device.sent, ElementsAre(kStatus));
    EXPECT_THAT(synth.calls, IsEmpty());
    EXPECT_FALSE(music.IsLooping());
}

TEST_F(MusicTest, APieceNotLoopedIsNotStartedAgain) {
    music.PlayMusic(piece1, false);
    synth.playing = false;
    Clear();
    music.Poll();
    // When the piece is not looped, Poll sends no query at all.
    EXPECT_THAT(device.sent, IsEmpty());
    EXPECT_FALSE(synth.playing);
}

TEST_F(MusicTest, AReplacedPieceNeverStartsAgain) {
    music.PlayMusic(piece1, true);
    music.StopMusic();
    music.PlayMusic(piece2, true);
    ASSERT_EQ(synth.loaded.size(), 2u);
    EXPECT_DOUBLE_EQ(synth.loaded[1]->seconds, 0.25);  // piece 2 is the one held
    Clear();
    // Each round restarts piece 2 with play from 1 rather than a new open, so the count of loaded
    // songs stays at two.
    for (int round = 0; round < 3; ++round) {
        synth.playing = false;
        music.Poll();
    }
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kRestart, kStatus, kRestart, kStatus, kRestart));
    EXPECT_EQ(synth.loaded.size(), 2u);  // piece 1 was never opened again
}

// A handler running while PlayMusic's message box is open switches to piece 2;
// the watch does not run inside PlayMusic, and afterwards piece 2 loops.
TEST_F(MusicTest, PlayMusicFromAHandlerInsideAMessageBox) {
    music.PlayMusic(piece1, true);
    Clear();
    std::vector<std::string> sentByPollInside;
    messages.onShow = [&] {
        // The handler clears itself before anything else, so it runs at most once even if another
        // box is shown.
        messages.onShow = nullptr;
        music.Poll();
        sentByPollInside = device.sent;
        music.StopMusic();
        music.PlayMusic(piece2, true);
    };
    music.PlayMusic(missing, true);
    EXPECT_THAT(sentByPollInside, IsEmpty());
    // These are StopMusic's four commands followed by the nested PlayMusic's three. The outer
    // PlayMusic(missing) sends nothing after its box closes.
    EXPECT_THAT(device.sent, ElementsAre(kStatus, "stop yada", kStatus, kClose, kClose, Open(piece2), kPlay));
    synth.playing = false;
    Clear();
    music.Poll();
    EXPECT_THAT(device.sent, ElementsAre(kStatus, kRestart));
    EXPECT_EQ(synth.loaded.size(), 2u);
}

struct ShortPathCase {
    const char* name;
    std::string written;   // put at the start of the buffer
    std::size_t returned;  // 0: the written text's length
    std::string opened;    // the path in the open command; "=" for the path unchanged
};

class MusicShortPath : public MusicTest, public ::testing::WithParamInterface<ShortPathCase> {};

TEST_P(MusicShortPath, OpensWhatTheShortPathGives) {
    const ShortPathCase& c = GetParam();
    std::size_t bufferSize = 0;
    // The shortener writes the case's text into a buffer as long as the path and returns a length.
    // Music opens that many characters, or the unchanged path when the length is more than the
    // buffer holds, as 10'000 is here.
    Music shortened(device, messages, [&](const std::string&, std::string& buffer) {
        bufferSize = buffer.size();
        buffer.replace(0, c.written.size(), c.written);
        return c.returned == 0 ? c.written.size() : c.returned;
    });
    shortened.PlayMusic(piece1, true);
    EXPECT_EQ(bufferSize, piece1.size());  // a buffer as long as the path
    ASSERT_GE(device.sent.size(), 2u);
    // sent[0] is the leading close, so sent[1] is the open command.
    EXPECT_EQ(device.sent[1], Open(c.opened == "=" ? piece1 : c.opened));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MusicShortPath,
                         ::testing::Values(ShortPathCase{"ShortForm", "/TOLVE~1/MID/1.MID", 0, "/TOLVE~1/MID/1.MID"},
                                           ShortPathCase{"BufferTooSmall", "", 10'000, "="}),
                         [](const ::testing::TestParamInfo<ShortPathCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(ShortPathName, GivesTheExistingPathItselfAndFailsForAMissingOne) {
    TestFolder folder;
    const std::string path = folder.Write("1.Mid", TinyMidi());
    std::string buffer(path.size(), ' ');
    // An existing path comes back as it is, with its length as the return value.
    EXPECT_EQ(ShortPathName(path, buffer), path.size());
    EXPECT_EQ(buffer, path);
    std::string small(3, ' ');
    // A buffer too small for the path gets a return value larger than its own size.
    EXPECT_GT(ShortPathName(path, small), small.size());
    const std::string gone = folder.Path("2.Mid");
    std::string other(gone.size(), ' ');
    // A missing file, or an empty path, gives 0.
    EXPECT_EQ(ShortPathName(gone, other), 0u);
    EXPECT_EQ(ShortPathName("", other), 0u);
}


TEST(ShortPathName, NamesAnyFolderInAWayTheOpenCommandCanQuote) {
    // The open command quotes the name, so a name must not hold a quote; every
    // other character is passed as it is.
    for (const char* folderName : {"plain", "with blanks", "Zo\xC3\xAB's m\xC3\xBAsica", "a \"quoted\" one"}) {
        SCOPED_TRACE(folderName);
        // A fresh folder for each name, removed at the end of each pass.
        TestFolder folder;
        const std::filesystem::path dir = std::filesystem::path(folder.Path(folderName));
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "1.Mid").string();
        {
            std::ofstream out(path, std::ios::binary);
            const auto bytes = TinyMidi();
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::string buffer(path.size(), ' ');
        const std::size_t length = ShortPathName(path, buffer);
        ASSERT_GT(length, 0u);
        ASSERT_LE(length, buffer.size());
        const std::string name = buffer.substr(0, length);
        EXPECT_EQ(name.find('"'), std::string::npos) << name;
        // A name holding a quote may come back in another form; every other name must come back
        // unchanged.
        if (std::string(folderName).find('"') == std::string::npos) {
            EXPECT_EQ(name, path);
        }
        // Reading through the returned name must give the TinyMidi bytes, so the name refers to
        // the file just written.
        std::ifstream in(name, std::ios::binary);
        const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto bytes = TinyMidi();
        EXPECT_EQ(read, std::string(bytes.begin(), bytes.end()));
    }
}

}  // namespace
}  // namespace tt::music
