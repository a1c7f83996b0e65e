// The rendering ahead (music/RenderAhead.h): a rendering gives only what is
// rendered; the last two pieces are kept and a failed one is made again; and a
// piece played from its rendering sounds as the live synthesizer would have
// sounded, through its end, its release, the loop's restart and a stop.

#include "music/RenderAhead.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "OfflineRender.h"

namespace tt::music {
namespace {

using testing::OfflineSynth;

constexpr double kRate = 44100;
const std::string kPiece = std::string(TT_MID_DIR) + "/1.Mid";

// A rendering adds only the frames already rendered, at the gain asked for.
TEST(Rendering, AddsOnlyWhatIsRenderedAtItsGain) {
    Rendering r;
    r.frames = 3;
    r.samples = {32767, -32767, 16384, 0, 100, 100};
    r.ready = 2;
    std::array<float, 3> left{0.5f, 0.5f, 0.5f}, right{};
    r.AddTo(left.data(), right.data(), 1, 3);  // frames 1 to 3: only frame 1 is there
    EXPECT_FLOAT_EQ(left[0], 0.5f + 16384.0f / 32767.0f);
    EXPECT_FLOAT_EQ(right[0], 0.0f);
    EXPECT_FLOAT_EQ(left[1], 0.5f);
    EXPECT_FLOAT_EQ(left[2], 0.5f);

    std::array<float, 2> fadeLeft{}, fadeRight{};
    r.AddTo(fadeLeft.data(), fadeRight.data(), 0, 2, 1.0f, -0.5f);  // a fade: gain 1, then 0.5
    EXPECT_FLOAT_EQ(fadeLeft[0], 1.0f);
    EXPECT_FLOAT_EQ(fadeRight[0], -1.0f);
    EXPECT_FLOAT_EQ(fadeLeft[1], 0.5f * 16384.0f / 32767.0f);
}

// One note of a tenth of a second.
std::shared_ptr<const MidiSong> Note(std::uint8_t key) {
    auto song = std::make_shared<MidiSong>();
    song->seconds = 0.1;
    song->events = {{0.0, 0x90, key, 100, 0.1}, {0.1, 0x80, key, 0, 0.0}};
    return song;
}

class KeptRenderings : public ::testing::Test {
protected:
    std::shared_ptr<const Rendering> Of(const std::shared_ptr<const MidiSong>& song, const std::string& soundFont) {
        auto frames = std::make_shared<std::vector<std::int64_t>>();
        for (const MidiEvent& event : song->events) frames->push_back(std::llround(event.seconds * kRate));
        return ahead.Of(soundFont, song, frames, std::llround(song->seconds * kRate));
    }
    std::shared_ptr<const Rendering> Of(const std::shared_ptr<const MidiSong>& song) { return Of(song, font); }

    // However long the renderer takes: it tells when it has ended.
    static void WaitFinished(const Rendering& r) { r.finished.wait(false, std::memory_order_acquire); }

    const std::string font = ChosenSoundFont();
    RenderAhead ahead{FluidSynthOptions{}};
};

TEST_F(KeptRenderings, APieceIsRenderedThroughItsEndAndItsRelease) {
    const auto r = Of(Note(60));
    ASSERT_NE(r, nullptr);
    WaitFinished(*r);
    EXPECT_TRUE(r->Complete());
    EXPECT_FALSE(r->Failed());
    EXPECT_EQ(r->frames, std::llround((0.1 + kReleaseSeconds) * kRate));
    const auto loudest = std::max_element(r->samples.begin(), r->samples.end(),
                                          [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 300) << "the note is not heard";
}

TEST_F(KeptRenderings, TheLastTwoPiecesAreKept) {
    const auto a = Of(Note(60));
    EXPECT_EQ(Of(Note(60)), a) << "the same piece, read again, is the same rendering";
    const auto b = Of(Note(62));
    EXPECT_NE(b, a);
    EXPECT_EQ(Of(Note(60)), a);  // now the latest
    const auto c = Of(Note(64));  // the third: the one used least lately goes
    EXPECT_TRUE(b->cancelled);
    EXPECT_FALSE(a->cancelled);
    EXPECT_EQ(Of(Note(60)), a);
    EXPECT_EQ(Of(Note(64)), c);
    EXPECT_NE(Of(Note(62)), b);  // rendered anew
}

TEST_F(KeptRenderings, ARenderingThatFailedIsMadeAgain) {
    const auto failed = Of(Note(60), "/no/such/font.sf2");
    ASSERT_NE(failed, nullptr);
    WaitFinished(*failed);
    EXPECT_TRUE(failed->Failed());
    const auto again = Of(Note(60));
    EXPECT_NE(again, failed);
    WaitFinished(*again);
    EXPECT_TRUE(again->Complete());
}

// The sound of one run through the piece, part by part (left, right, left...).
struct Heard {
    std::vector<float> pass;     // from the start to the piece's end
    std::vector<float> release;  // stopped at its end, before the loop starts it again
    std::vector<float> again;    // after "play yada from 1"
    std::vector<float> stopped;  // after "stop yada"
    bool fromRenderingInPass = false;
    bool fromRenderingAgain = false;
};

// Plays the piece once through and into its restart. waitFirst: the
// rendering is complete before the piece starts; otherwise the piece starts
// live and the rendering takes over as soon as it is ahead.
Heard Play(OfflineSynth& synth, bool renderAhead, bool waitFirst, double releaseSeconds = 0.25) {
    Heard run;
    EXPECT_EQ(synth.Send("open \"" + kPiece + "\" type sequencer alias yada"), 0);
    // However long the rendering takes: its renderer tells when it has ended.
    if (renderAhead && waitFirst) {
        EXPECT_TRUE(synth.Engine().WaitRenderedAhead());
    }
    EXPECT_EQ(synth.Send("play yada"), 0);
    if (renderAhead && !waitFirst) {
        synth.Render(0.5, false, &run.pass);
        EXPECT_TRUE(synth.Engine().WaitRenderedAhead());
    }
    synth.Render(120, true, &run.pass);
    run.fromRenderingInPass = synth.Engine().HeardFromRendering();
    synth.Render(releaseSeconds, false, &run.release);
    EXPECT_EQ(synth.Send("play yada from 1"), 0);
    synth.Render(1.0, false, &run.again);
    run.fromRenderingAgain = synth.Engine().HeardFromRendering();
    EXPECT_EQ(synth.Send("stop yada"), 0);
    synth.Render(1.0, false, &run.stopped);
    return run;
}

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double largest = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, static_cast<double>(std::fabs(a[i] - b[i])));
    }
    return largest;
}

double Rms(const std::vector<float>& sound, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < sound.size(); ++i) sum += double{sound[i]} * sound[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double Peak(const std::vector<float>& sound, std::size_t from) {
    double peak = 0;
    for (std::size_t i = from; i < sound.size(); ++i) peak = std::max(peak, static_cast<double>(std::fabs(sound[i])));
    return peak;
}

struct WhenCase {
    const char* name;
    bool waitFirst;
};

class RenderAhead : public ::testing::TestWithParam<WhenCase> {};

TEST_P(RenderAhead, SoundsAsTheLiveSynthesizerWould) {
    OfflineSynth live(OfflineSynth::Offline(false));
    OfflineSynth ahead(OfflineSynth::Offline(true));
    // Live, the release is heard on its own for longer than the other waits.
    const Heard expected = Play(live, false, false, 1.5);
    const Heard got = Play(ahead, true, GetParam().waitFirst);
    ASSERT_GT(expected.pass.size(), static_cast<std::size_t>(2 * 50 * kRate));

    EXPECT_TRUE(got.fromRenderingInPass);
    EXPECT_TRUE(got.fromRenderingAgain);
    EXPECT_FALSE(expected.fromRenderingInPass);
    // The pass and the release after it: the same sound, to 16-bit precision.
    constexpr double kSixteenBits = 2.0 / 32767;
    EXPECT_LT(LargestDifference(got.pass, expected.pass), kSixteenBits);
    const std::vector<float> liveRelease(expected.release.begin(), expected.release.begin() + got.release.size());
    EXPECT_LT(LargestDifference(got.release, liveRelease), kSixteenBits);
    EXPECT_GT(Rms(got.release, 0, got.release.size()), 1e-4) << "the piece's end has no release to hear";

    // The restart from 1 ms: the piece's opening again, over the rest of the release.
    const std::size_t from = 2 * 44;  // 1 ms, in samples
    std::vector<float> restart;
    for (std::size_t i = 0; i < got.again.size(); ++i) {
        restart.push_back(expected.pass[from + i] + expected.release[got.release.size() + i]);
    }
    EXPECT_LT(LargestDifference(got.again, restart), 2 * kSixteenBits);

    // A stop fades the piece out at once; the release of the pass before dies away.
    const auto window = static_cast<std::size_t>(2 * 0.05 * kRate);
    const auto fifth = static_cast<std::size_t>(2 * 0.2 * kRate);
    EXPECT_GT(Rms(got.stopped, 0, window / 4), 1e-4);
    EXPECT_LT(Peak(got.stopped, fifth), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(When, RenderAhead,
                         ::testing::Values(WhenCase{"RenderedBeforeItPlays", true},
                                           WhenCase{"TakingOverWhileItPlays", false}),
                         [](const ::testing::TestParamInfo<WhenCase>& p) { return std::string(p.param.name); });

// Coming back to a piece plays its kept rendering at once; a piece whose
// renderer is still at work when the engine goes does not hold it up.
TEST(RenderAheadKeeping, APieceComingBackIsNotRenderedAgain) {
    const std::string other = std::string(TT_MID_DIR) + "/2.Mid";
    OfflineSynth synth(OfflineSynth::Offline(true));
    ASSERT_EQ(synth.Send("open \"" + kPiece + "\" alias yada"), 0);
    ASSERT_TRUE(synth.Engine().WaitRenderedAhead());
    ASSERT_EQ(synth.Send("close yada"), 0);
    ASSERT_EQ(synth.Send("open \"" + other + "\" alias yada"), 0);
    ASSERT_EQ(synth.Send("close yada"), 0);
    ASSERT_EQ(synth.Send("open \"" + kPiece + "\" alias yada"), 0);
    EXPECT_TRUE(synth.Engine().RenderedAhead());
    ASSERT_EQ(synth.Send("play yada"), 0);
    EXPECT_GT(synth.Render(0.5).rms, 0.01);
    EXPECT_TRUE(synth.Engine().HeardFromRendering());
}

}  // namespace
}  // namespace tt::music
