/*
 * Checks sample-rate conversion against results that can be worked out by hand: output lengths,
 * single samples and zero crossings. Pitch is expressed by scaling the source rate, so reading a
 * 44100 Hz clip as 88200 Hz yields half the samples and twice the frequency. The closing tests
 * cover AudioClip, whose duration is its sample count divided by its rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TestClips.h"
#include "audio/AudioClip.h"
#include "audio/Resampler.h"
#include "core/Log.h"

using namespace core;

namespace {

// Counts sign changes between neighbours, with 0 taken as positive. A sine changes sign twice per
// period, so 440 crossings in 0.5 s mean 220 periods, or 440 Hz.
int ZeroCrossings(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(Resampler, OutputKeepsTheDurationAtTheNewRate) {
    struct Case {
        size_t in;
        double from, to;
        size_t out;
    };
    // The length follows in * to / from, for example 22050 * 44100 / 88200 = 11025. The last three
    // rows are the edges: one sample stays one, no input gives no output, and a source rate of 0
    // gives an empty result instead of a division by zero.
    for (const Case& c : std::vector<Case>{{44100, 44100, 44100, 44100},
                                          {44100, 44100, 48000, 48000},
                                          {22050, 44100 * 2.0, 44100, 11025}, // pitch 2: half as long
                                          {22050, 44100 * 0.5, 44100, 44100}, // pitch 0.5: twice as long
                                          {1, 44100, 48000, 1},
                                          {0, 44100, 48000, 0},
                                          {100, 0, 48000, 0}}) {
        EXPECT_EQ(Resampler::OutputLength(c.in, c.from, c.to), c.out) << c.in << " " << c.from << "->" << c.to;
        std::vector<int16_t> input(c.in, 7);
        EXPECT_EQ(Resampler::Resample(input, c.from, c.to).size(), c.out);
    }
}

TEST(Resampler, SameRateCopiesExactly) {
    std::vector<int16_t> in{0, 100, -32768, 32767, 5};
    EXPECT_EQ(Resampler::Resample(in, 44100, 44100), in);
}

TEST(Resampler, InterpolatesBetweenNeighboursWithoutOverflow) {
    // Doubling the rate puts a midpoint between every pair of samples, also across the full range.
    std::vector<int16_t> in{0, 1000, -32768, 32767};
    auto out = Resampler::Resample(in, 1, 2);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 500);
    EXPECT_EQ(out[2], 1000);
    EXPECT_NEAR(out[3], (1000 - 32768) / 2, 1);
    EXPECT_EQ(out[4], -32768);
    // The exact midpoint is -0.5, hence the tolerance. The two neighbours lie 65535 apart, a
    // difference that does not fit in 16 bits.
    EXPECT_NEAR(out[5], 0, 1);
    EXPECT_EQ(out[6], 32767);
    EXPECT_EQ(out[7], 32767); // past the last sample: held, not read beyond the end
}

TEST(Resampler, PitchTwoRaisesTheToneAnOctave) {
    auto clip = Tone("a", 0.5, 440);
    auto up = Resampler::Resample(clip->Samples(), 44100 * 2.0, 44100);
    auto down = Resampler::Resample(clip->Samples(), 44100 * 0.5, 44100);
    const int base = ZeroCrossings(clip->Samples()); // 440 Hz over 0.5 s: about 440 crossings
    EXPECT_NEAR(base, 440, 2);
    // Same number of periods in the output, squeezed into half (or stretched to twice) the time.
    EXPECT_NEAR(ZeroCrossings(up), base, 2);
    EXPECT_NEAR(ZeroCrossings(down), base, 2);
    EXPECT_EQ(up.size(), clip->SampleCount() / 2);
    EXPECT_EQ(down.size(), clip->SampleCount() * 2);
}

TEST(AudioClip, KnowsItsDuration) {
    EXPECT_DOUBLE_EQ(Tone("half", 0.5)->Duration(), 0.5);
    EXPECT_DOUBLE_EQ(AudioClip("r", std::vector<int16_t>(11025), 22050).Duration(), 0.5);
    EXPECT_DOUBLE_EQ(AudioClip::Create("empty", {})->Duration(), 0.0);
    // Two clips with equal name and samples still get different serials, so a serial identifies
    // the clip object and not its content.
    EXPECT_NE(Tone("a", 0.1)->Serial(), Tone("a", 0.1)->Serial());
}

TEST(AudioClip, ABadSampleRateGivesASilentClipAndAMessage) {
    LogCapture log;
    AudioClip clip("broken", std::vector<int16_t>(100, 1), 0);
    // The 100 samples passed in are dropped, so the clip counts as empty and its duration needs no
    // division by the rate.
    EXPECT_TRUE(clip.Empty());
    EXPECT_DOUBLE_EQ(clip.Duration(), 0.0);
    EXPECT_TRUE(log.Contains("AudioClip 'broken': sample rate 0 is not positive"));
}

} // namespace
