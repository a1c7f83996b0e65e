// The real synthesizer, without an audio output.

#include "music/FluidSynthEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "music/Music.h"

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

// An audio output whose sound server stops taking sound: after each period it
// waits, as a write to a stalled server does, until the test lets it go on.
// Destroying it waits for its thread, as FluidSynth's drivers do.
class StalledOutput final : public AudioOutput {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        int periods = 0;      // periods rendered
        bool stalled = true;  // the server takes nothing more
        bool ending = false;
        int opened = 0;
        std::vector<float> last;  // the last period's left channel
    };

    StalledOutput(RenderFunction render, Shared& shared) : shared_(shared) {
        thread_ = std::thread([this, render = std::move(render)] {
            std::vector<float> left(512), right(512);
            for (;;) {
                render(left.data(), right.data(), 512);
                std::unique_lock lock(shared_.mutex);
                ++shared_.periods;
                shared_.last = left;
                shared_.changed.notify_all();
                shared_.changed.wait(lock, [this] { return shared_.ending || !shared_.stalled; });
                if (shared_.ending) return;
            }
        });
    }
    ~StalledOutput() override {
        {
            std::lock_guard lock(shared_.mutex);
            shared_.ending = true;
        }
        shared_.changed.notify_all();
        thread_.join();
    }

private:
    Shared& shared_;
    std::thread thread_;
};

class NoBoxes final : public MessageSink {
public:
    void Show(const std::string& text, int) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A screen change stops one piece and plays the next. With the sound server
// stalled, that must not wait for the audio thread: the synthesizer and its
// output stay open, and the new piece is what the output plays once the server
// takes sound again.
TEST_F(FluidSynthTest, ChangingThePieceNeverWaitsForAStalledAudioOutput) {
    StalledOutput::Shared output;
    FluidSynthOptions options;
    options.openOutput = [&output](RenderFunction render) -> std::unique_ptr<AudioOutput> {
        ++output.opened;
        return std::make_unique<StalledOutput>(std::move(render), output);
    };
    auto engine = std::make_unique<FluidSynthEngine>(options);
    FluidSynthEngine& synth = *engine;
    SynthDevice device(std::move(engine));
    NoBoxes boxes;
    Music music(device, boxes);

    music.PlayMusic(piece, true);
    {
        std::unique_lock lock(output.mutex);
        output.changed.wait(lock, [&] { return output.periods > 0; });
    }
    // The output now sits in its stalled write.
    auto change = std::async(std::launch::async, [&] {
        music.StopMusic();
        music.PlayMusic(std::string(TT_MID_DIR) + "/2.Mid", true);
        music.Poll();
    });
    // However long the change takes, it must end while the output is stalled:
    // a change that waits for the output never does (and the test runner's
    // time limit ends the test as failed).
    change.wait();
    {
        std::lock_guard lock(output.mutex);
        output.stalled = false;
    }
    output.changed.notify_all();
    change.get();
    EXPECT_EQ(output.opened, 1);
    EXPECT_TRUE(synth.OutputOpen());
    EXPECT_TRUE(boxes.shown.empty());

    std::string reply;
    ASSERT_EQ(device.Send("status yada mode", reply), 0);
    EXPECT_EQ(reply, "playing");
    // The second piece moves on, period by period as the output renders them
    // (a piece that does not never gets there, and the runner's time limit
    // fails the test).
    {
        std::unique_lock lock(output.mutex);
        output.changed.wait(lock, [&] { return synth.Position() >= 0.5; });
    }
    music.StopMusic();
}

// One note of half a second on `channel`, after a program change when `program` >= 0.
std::vector<std::uint8_t> OneNote(int channel, int program, std::uint8_t key) {
    std::vector<std::uint8_t> events;
    if (program >= 0) events.insert(events.end(), {0x00, static_cast<std::uint8_t>(0xC0 | channel),
                                                   static_cast<std::uint8_t>(program)});
    events.insert(events.end(), {0x00, static_cast<std::uint8_t>(0x90 | channel), key, 100,  //
                                 96, static_cast<std::uint8_t>(0x80 | channel), key, 0,     //
                                 0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                      'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(events.size())};
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

struct ChannelCase {
    const char* name;
    int channel;
    int program;  // -1: the piece plays without choosing an instrument
    std::uint8_t key;
    friend void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }
};

class FluidSynthChannelTest : public FluidSynthTest, public ::testing::WithParamInterface<ChannelCase> {};

// Each piece starts on fresh channels: whatever the piece before chose, a
// channel sounds with the instrument the piece chooses, or with the first
// one (piano, or the standard kit on channel 10) when it chooses none.
TEST_P(FluidSynthChannelTest, ANoteSoundsWhetherOrNotThePieceChoseItsInstrument) {
    const ChannelCase& c = GetParam();
    OfflineSynth synth;
    ASSERT_EQ(synth.Send(Open(folder.Write("before.mid", OneNote(c.channel, 120, c.key)))), 0);
    ASSERT_EQ(synth.Send("play yada"), 0);
    synth.Render(0.6);
    ASSERT_EQ(synth.Send("close yada"), 0);
    ASSERT_EQ(synth.Send(Open(folder.Write("piece.mid", OneNote(c.channel, c.program, c.key)))), 0);
    ASSERT_EQ(synth.Send("play yada"), 0);
    EXPECT_GT(synth.Render(0.4).rms, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Cases, FluidSynthChannelTest,
                         ::testing::Values(ChannelCase{"FirstChannelNoChoice", 0, -1, 60},
                                           ChannelCase{"FirstChannelChosen", 0, 81, 60},
                                           ChannelCase{"SixthChannelNoChoice", 5, -1, 60},
                                           ChannelCase{"DrumsNoChoice", 9, -1, 38},
                                           ChannelCase{"DrumsChosenKit", 9, 0, 38}),
                         [](const ::testing::TestParamInfo<ChannelCase>& param) {
                             return std::string(param.param.name);
                         });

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

// TT_SOUNDFONT names the SoundFont whatever the system's default is; unset or
// empty, the system's is found as above.
TEST(ChosenSoundFont, TheEnvironmentsChoiceThenTheSystems) {
    const char* outside = std::getenv("TT_SOUNDFONT");
    const std::string given = outside != nullptr ? outside : "";
    ASSERT_EQ(::unsetenv("TT_SOUNDFONT"), 0);
    EXPECT_EQ(ChosenSoundFont(), FindSoundFont());
    ASSERT_EQ(::setenv("TT_SOUNDFONT", "", 1), 0);
    EXPECT_EQ(ChosenSoundFont(), FindSoundFont());
    ASSERT_EQ(::setenv("TT_SOUNDFONT", "/somewhere/Small.sf2", 1), 0);
    EXPECT_EQ(ChosenSoundFont(), "/somewhere/Small.sf2");
    // An engine without a SoundFont of its own opens the chosen one: here none.
    OfflineSynth synth;
    EXPECT_EQ(synth.Send(Open(std::string(TT_MID_DIR) + "/1.Mid")), kNoSoundFont);
    ASSERT_EQ(given.empty() ? ::unsetenv("TT_SOUNDFONT") : ::setenv("TT_SOUNDFONT", given.c_str(), 1), 0);
}

}  // namespace
}  // namespace tt::music
