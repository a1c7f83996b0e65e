// A piece rendered ahead plays from its rendering: it must sound as the live
// synthesizer would have sounded, through its end, its release, the loop's
// restart and a stop.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "OfflineRender.h"

namespace tt::music {
namespace {

using testing::OfflineSynth;

constexpr double kRate = 44100;
const std::string kPiece = std::string(TT_MID_DIR) + "/1.Mid";

bool WaitRendered(OfflineSynth& synth) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!synth.Engine().RenderedAhead() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return synth.Engine().RenderedAhead();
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
    if (renderAhead && waitFirst) {
        EXPECT_TRUE(WaitRendered(synth));
    }
    EXPECT_EQ(synth.Send("play yada"), 0);
    if (renderAhead && !waitFirst) {
        synth.Render(0.5, false, &run.pass);
        EXPECT_TRUE(WaitRendered(synth));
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
    ASSERT_TRUE(WaitRendered(synth));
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
