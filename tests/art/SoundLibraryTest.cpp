/*
 * Checks the synthesised sound clips as raw samples: lookup by name, level, silent ends, pitch
 * order, length and repeatability. The tests read one shared library, while the helpers reduce a
 * clip to a single number (loudest sample, RMS or strongest frequency) to hold against a bound.
 * The bounds on offset and silence scale with each clip's own peak, so they mean the same for loud
 * and quiet clips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "art/SoundLibrary.h"

namespace {

// Built on the first call and then shared, so the tests pay for the synthesis once.
const art::SoundLibrary& Sounds() {
    static const art::SoundLibrary lib;
    return lib;
}

const char* kNames[] = {"knife_swing/1", "knife_swing/2", "knife_cut/1", "knife_cut/2", "splat/1",
                        "splat/2", "shred/1", "shred/2", "button_click/1", "button_click/2",
                        "star/1", "star/2", "star/3", "win/1"};

// Divides by the requested count, so the part of a window that runs past the clip's end counts as
// silence. The count must not be zero.
double Rms(const art::Clip& c, size_t from, size_t count) {
    double s = 0;
    for (size_t i = from; i < from + count && i < c.samples.size(); ++i) s += double(c.samples[i]) * c.samples[i];
    return std::sqrt(s / double(count));
}

int Peak(const art::Clip& c) {
    int p = 0;
    for (int16_t v : c.samples) p = std::max(p, std::abs(int(v)));
    return p;
}

// Frequency (Hz) with the most energy between lo and hi, by a Goertzel scan.
double DominantFrequency(const art::Clip& c, double seconds, double lo, double hi) {
    // Only the opening is analysed: 0.25 s at 44100 Hz is 11025 samples. A shorter clip is used
    // whole.
    size_t n = std::min(c.samples.size(), size_t(seconds * c.sampleRate));
    double best = 0, bestF = 0;
    // A 0.25 s window separates frequencies about 1 / 0.25 = 4 Hz apart, so steps of 4 Hz do not
    // jump over a peak.
    for (double f = lo; f <= hi; f += 4.0) {
        double w = 2.0 * 3.14159265358979 * f / c.sampleRate, k = 2.0 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < n; ++i) {
            double s = c.samples[i] + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        // The squared magnitude at f follows from the last two states alone, with no complex
        // arithmetic.
        double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        // The strict comparison keeps the lowest of equal peaks, and pure silence returns 0.
        if (power > best) best = power, bestF = f;
    }
    return bestF;
}

TEST(SoundLibrary, EveryNameExistsAsShortMonoClipAt44100) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const art::Clip* c = Sounds().Find(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_EQ(c->sampleRate, 44100);
        EXPECT_GE(c->Seconds(), 0.05f);
        EXPECT_LE(c->Seconds(), name == std::string("win/1") ? 2.0f : 1.0f);
    }
    EXPECT_EQ(Sounds().Find("knife_swing/3"), nullptr);
    EXPECT_EQ(Sounds().Find("knife_swing"), nullptr);
}

TEST(SoundLibrary, LevelsPeakNearMinusThreeDecibelsWithoutClipping) {
    for (const art::Clip& c : Sounds().Clips()) {
        SCOPED_TRACE(c.name);
        int peak = Peak(c);
        EXPECT_LT(peak, 32000);
        double db = 20.0 * std::log10(peak / 32767.0);
        // One decibel either way allows peaks from about 20675 to 26028.
        EXPECT_NEAR(db, -3.0, 1.0);
        double mean = 0;
        for (int16_t v : c.samples) mean += v;
        mean /= double(c.samples.size());
        EXPECT_LT(std::fabs(mean), peak * 0.02) << "DC offset";
    }
}

TEST(SoundLibrary, ClipsStartAndEndInSilence) {
    for (const art::Clip& c : Sounds().Clips()) {
        SCOPED_TRACE(c.name);
        int peak = Peak(c);
        EXPECT_LT(std::abs(int(c.samples.front())), peak / 100 + 2);
        EXPECT_LT(std::abs(int(c.samples.back())), peak / 100 + 2);
        // Integer division gives 44 samples at 44100 Hz. The opening window is then 22 samples
        // with the looser bound, which leaves room for a sharp attack; the closing one is 88.
        size_t ms = size_t(c.sampleRate / 1000);
        EXPECT_LT(Rms(c, 0, ms / 2), peak * 0.1);
        EXPECT_LT(Rms(c, c.samples.size() - 2 * ms, 2 * ms), peak * 0.05);
        // Not a click: something actually sounds in the middle.
        EXPECT_GT(Rms(c, c.samples.size() / 8, c.samples.size() / 2), peak * 0.05);
    }
}

TEST(SoundLibrary, VariantsOfAKindDiffer) {
    for (const char* kind : {"knife_swing", "knife_cut", "splat", "shred", "button_click", "star"}) {
        SCOPED_TRACE(kind);
        std::vector<const art::Clip*> v = Sounds().Variants(kind);
        ASSERT_GE(v.size(), 2u);
        for (size_t a = 0; a < v.size(); ++a)
            for (size_t b = a + 1; b < v.size(); ++b) {
                size_t n = std::min(v[a]->samples.size(), v[b]->samples.size());
                double diff = 0, energy = 0;
                for (size_t i = 0; i < n; ++i) {
                    double d = double(v[a]->samples[i]) - v[b]->samples[i];
                    diff += d * d;
                    energy += double(v[a]->samples[i]) * v[a]->samples[i];
                }
                // Identical clips give 0 and fail. So does a mere volume change to 70 %, whose
                // difference is 0.3 * 0.3 = 0.09 of the energy.
                EXPECT_GT(diff, 0.1 * energy) << v[a]->name << " vs " << v[b]->name;
            }
    }
}

TEST(SoundLibrary, VariantsAreFoundByWholeKindInOrder) {
    std::vector<const art::Clip*> stars = Sounds().Variants("star");
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(stars[0]->name, "star/1");
    EXPECT_EQ(stars[2]->name, "star/3");
    EXPECT_EQ(Sounds().Variants("win").size(), 1u);
    EXPECT_TRUE(Sounds().Variants("knife").empty());  // a prefix of a kind is not a kind
    EXPECT_TRUE(Sounds().Variants("").empty());
}

TEST(SoundLibrary, StarChimesRiseInPitch) {
    double f1 = DominantFrequency(*Sounds().Find("star/1"), 0.25, 300, 4000);
    double f2 = DominantFrequency(*Sounds().Find("star/2"), 0.25, 300, 4000);
    double f3 = DominantFrequency(*Sounds().Find("star/3"), 0.25, 300, 4000);
    // Each chime must be over 5 % higher than the last, a little less than a semitone: after 1000
    // Hz, more than 1050 Hz.
    EXPECT_LT(f1 * 1.05, f2);
    EXPECT_LT(f2 * 1.05, f3);
}

TEST(SoundLibrary, ClicksAreShorterThanChimesAndTheJingleIsLongest) {
    float click = Sounds().Find("button_click/1")->Seconds();
    float star = Sounds().Find("star/1")->Seconds();
    float win = Sounds().Find("win/1")->Seconds();
    EXPECT_LT(click, 0.15f);
    EXPECT_LT(click, star);
    for (const art::Clip& c : Sounds().Clips()) EXPECT_LE(c.Seconds(), win) << c.name;
}

TEST(SoundLibrary, SynthesisIsDeterministic) {
    art::SoundLibrary again;
    // The sizes must match before the loop below may index both lists with one counter.
    ASSERT_EQ(again.Clips().size(), Sounds().Clips().size());
    for (size_t i = 0; i < again.Clips().size(); ++i)
        EXPECT_TRUE(again.Clips()[i].samples == Sounds().Clips()[i].samples) << again.Clips()[i].name;
}

}  // namespace
