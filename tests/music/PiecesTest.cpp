// Our two pieces, as the build lays them beside the program: their structure,
// and their sound on the real synthesizer, rendered without an audio output.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "OfflineRender.h"
#include "music/MidiFile.h"

namespace tt::music {
namespace {

using testing::Loudness;
using testing::OfflineSynth;

// One piece as the build ships it: its file name under TT_MID_DIR, and the bar count and tempo
// from which both tests derive the piece's designed length.
struct PieceCase {
    const char* file;
    int bars;
    int beatsPerMinute;
};

class Piece : public ::testing::TestWithParam<PieceCase> {
protected:
    std::string Path() const { return std::string(TT_MID_DIR) + "/" + GetParam().file; }
    // Four beats to the bar, so "1.Mid" gives 32 × 4 × 60 / 150 = 51.2 s and "2.Mid" gives 24 × 4
    // × 60 / 96 = 60 s. Both fall inside the 30 to 90 s bounds checked below.
    double DesignedSeconds() const { return GetParam().bars * 4 * 60.0 / GetParam().beatsPerMinute; }
};

TEST_P(Piece, IsBuiltAsDesigned) {
    std::ifstream in(Path(), std::ios::binary);
    ASSERT_TRUE(in) << Path();
    // The whole file is read into memory, because ParseMidiFile works on a byte vector and not on
    // a stream.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Result<MidiSong> song = ParseMidiFile(bytes);
    ASSERT_TRUE(song.ok()) << song.error().message;

    EXPECT_EQ(song->format, 1);
    ASSERT_EQ(song->division, 480);
    // With 480 ticks per beat, 32 bars come to 32 × 4 × 480 = 61440 ticks.
    EXPECT_EQ(song->totalTicks, static_cast<std::uint32_t>(GetParam().bars * 4 * 480));  // ends on a bar line
    EXPECT_NEAR(song->seconds, DesignedSeconds(), 1e-6);
    EXPECT_GE(song->seconds, 30.0);
    EXPECT_LE(song->seconds, 90.0);

    std::set<int> programs;
    std::set<int> soundingChannels;
    for (const MidiEvent& event : song->events) {
        // The status high nibble 0xC0 marks a program change, and data1 holds the program number,
        // so the set counts distinct instruments.
        if ((event.status & 0xF0) == 0xC0) programs.insert(event.data1);
        if (event.IsNoteOn()) {
            // The low nibble is the channel. Channel 9 counted from zero is the General MIDI drum
            // channel.
            soundingChannels.insert(event.status & 0x0F);
            EXPECT_LT(event.seconds, event.endSeconds);
            EXPECT_LE(event.endSeconds, song->seconds);  // no note hangs over the loop point
        }
    }
    EXPECT_GE(programs.size(), 4u);
    EXPECT_EQ(soundingChannels.count(9), 1u) << "no drums";
    EXPECT_GE(soundingChannels.size(), 5u);
}

TEST_P(Piece, SoundsForItsWholeLengthThenStartsAgain) {
    OfflineSynth synth;
    ASSERT_EQ(synth.Send("open \"" + Path() + "\" type sequencer alias yada"), 0);
    ASSERT_EQ(synth.Send("play yada"), 0);

    // Second by second, so that a silent stretch shows.
    double quietest = 1;
    Loudness whole;
    double sumSquares = 0;
    // The 120 s cap ends the loop even if the piece never reports "stopped".
    while (synth.Mode() == "playing" && whole.seconds < 120) {
        const Loudness second = synth.Render(1.0, true);
        // Render stops early once the mode reads "stopped", so a final short chunk is left out of
        // the quietest measure. A full call rounds up to whole 1024-frame blocks, which is 45056
        // frames, about 1.02 s at 44100 Hz, so it passes the 0.99 test.
        quietest = std::min(quietest, second.seconds >= 0.99 ? second.rms : 1.0);
        // Weighting each chunk's squared RMS by its length gives a whole-piece RMS over all
        // samples, so the short last chunk counts only for its own duration.
        sumSquares += second.rms * second.rms * second.seconds;
        whole.seconds += second.seconds;
        whole.peak = std::max(whole.peak, second.peak);
    }
    whole.rms = std::sqrt(sumSquares / whole.seconds);
    EXPECT_NEAR(whole.seconds, DesignedSeconds(), 0.05);
    EXPECT_NEAR(synth.Engine().Position(), DesignedSeconds(), 0.01);
    EXPECT_GT(whole.rms, 0.03);
    EXPECT_GT(quietest, 0.005) << "a second of near silence";
    EXPECT_LT(whole.peak, 1.0) << "clipped";

    // The loop's restart: sound again at once, from the start.
    ASSERT_EQ(synth.Send("play yada from 1"), 0);
    EXPECT_EQ(synth.Mode(), "playing");
    // A plain render with no stop condition, for exactly half a second from the restart.
    const Loudness again = synth.Render(0.5);
    EXPECT_GT(again.rms, 0.01);
    EXPECT_NEAR(synth.Engine().Position(), 0.5, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Both, Piece,
                         ::testing::Values(PieceCase{"1.Mid", 32, 150}, PieceCase{"2.Mid", 24, 96}),
                         [](const ::testing::TestParamInfo<PieceCase>& p) {
                             // The test is named by the file's first character, because "1.Mid"
                             // and "2.Mid" alone are not usable test names.
                             return std::string(p.param.file[0] == '1' ? "Racing" : "Typing");
                         });

}  // namespace
}  // namespace tt::music
