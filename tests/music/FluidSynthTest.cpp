// The real synthesizer, without an audio output.

#include "music/FluidSynthEngine.h"

#include <gtest/gtest.h>

#include "MusicFakes.h"
#include "OfflineRender.h"

namespace tt::music {
namespace {

using testing::OfflineSynth;
using testing::TestFolder;
using testing::TinyMidi;

std::string Open(const std::string& path) { return "open \"" + path + "\" type sequencer alias yada"; }

class FluidSynthTest : public ::testing::Test {
protected:
    TestFolder folder;
    const std::string piece = std::string(TT_MID_DIR) + "/1.Mid";
};

TEST_F(FluidSynthTest, StopSilencesAndKeepsThePlaceAndPlayGoesOnFromIt) {
    OfflineSynth synth;
    ASSERT_EQ(synth.Send(Open(piece)), 0);
    ASSERT_EQ(synth.Send("play yada"), 0);
    ASSERT_GT(synth.Render(3.0).rms, 0.01);
    ASSERT_EQ(synth.Send("stop yada"), 0);
    EXPECT_EQ(synth.Mode(), "stopped");
    const double stoppedAt = synth.Engine().Position();
    synth.Render(3.0);  // released notes and the reverb die away
    EXPECT_LT(synth.Render(1.0).peak, 1e-3);
    EXPECT_DOUBLE_EQ(synth.Engine().Position(), stoppedAt);

    ASSERT_EQ(synth.Send("play yada"), 0);
    EXPECT_GT(synth.Render(1.0).rms, 0.01);
    EXPECT_NEAR(synth.Engine().Position(), stoppedAt + 1.0, 0.03);
}

// Playing from 1 ms starts the notes struck at the very start, as a restart needs.
TEST_F(FluidSynthTest, PlayingFromAPlaceSoundsTheNotesHeldThere) {
    const std::string tune = folder.Write("tune.mid", TinyMidi(96));  // one note of half a second
    OfflineSynth synth;
    ASSERT_EQ(synth.Send(Open(tune)), 0);
    ASSERT_EQ(synth.Send("play yada from 1"), 0);
    EXPECT_GT(synth.Render(0.3).rms, 0.005);
    ASSERT_EQ(synth.Send("play yada from 250"), 0);
    EXPECT_GT(synth.Render(0.2).rms, 0.005);
}

TEST_F(FluidSynthTest, ClosingLetsThePieceGo) {
    OfflineSynth synth;
    ASSERT_EQ(synth.Send(Open(piece)), 0);
    ASSERT_EQ(synth.Send("play yada"), 0);
    synth.Render(0.5);
    ASSERT_EQ(synth.Send("close yada"), 0);
    EXPECT_NE(synth.Send("status yada mode"), 0);
    EXPECT_EQ(synth.Engine().Position(), 0.0);
    EXPECT_FALSE(synth.Engine().IsPlaying());
    ASSERT_EQ(synth.Send(Open(piece)), 0);  // and the alias can be used again
}

TEST_F(FluidSynthTest, WithoutAnAudioOutputOpenFailsWithAClearText) {
    FluidSynthOptions options;
    options.audioDrivers = {"no-such-audio-driver"};
    OfflineSynth synth(options);
    const int code = synth.Send(Open(piece));
    EXPECT_EQ(code, kNoAudioOutput);
    EXPECT_EQ(synth.Device().ErrorText(code), "No audio output device is available, so the music cannot play.");
    EXPECT_NE(synth.Send("status yada mode"), 0);
    EXPECT_EQ(synth.Engine().AudioDriver(), "");
}

TEST_F(FluidSynthTest, WithoutASoundFontOpenFails) {
    FluidSynthOptions options = OfflineSynth::Offline();
    options.soundFont = folder.Path("none.sf2");
    OfflineSynth synth(options);
    EXPECT_EQ(synth.Send(Open(piece)), kNoSoundFont);
    EXPECT_NE(synth.Send("status yada mode"), 0);
}

TEST(FindSoundFont, PrefersTheDefaultThenTheFirstByName) {
    TestFolder folder;
    EXPECT_EQ(FindSoundFont(folder.Path("")), "");
    folder.Write("readme.txt", std::string("not a font"));
    folder.Write("zeta.sf2", std::string("z"));
    const std::string alpha = folder.Write("Alpha.SF2", std::string("a"));
    EXPECT_EQ(FindSoundFont(folder.Path("")), alpha);
    const std::string preferred = folder.Write("default-GM.sf2", std::string("g"));
    EXPECT_EQ(FindSoundFont(folder.Path("")), preferred);
    EXPECT_EQ(FindSoundFont(folder.Path("missing")), "");
}

}  // namespace
}  // namespace tt::music
