#pragma once
#include <cstdint>
#include <vector>

#include "art/Noise.h"

namespace art {

// Building blocks for the synthesized sounds: float buffers at a fixed rate, a few
// oscillators and filters, envelopes and the final conversion to int16.
class Synth {
public:
    static constexpr int kRate = 44100;

    static int Samples(float seconds) { return int(seconds * float(kRate)); }

    // Adds a sine of frequency `freq` (Hz, may glide linearly to `freqEnd`) with an envelope
    // of `attack` seconds and an exponential decay of time constant `decay`.
    static void AddTone(std::vector<float>& buf, float start, float length, float freq,
                        float freqEnd, float amp, float attack, float decay);
    // Adds a bell-like tone: a sine with inharmonic partials that die away faster.
    static void AddBell(std::vector<float>& buf, float start, float length, float freq, float amp);

    // Resonant state-variable band-pass over white noise whose centre sweeps from f0 to f1
    // (exponentially), shaped by a raised-sine envelope; the whoosh and hiss family.
    static void AddNoiseSweep(std::vector<float>& buf, Rng& rng, float start, float length,
                              float f0, float f1, float q, float amp);

    // One-pole filters in place.
    static void LowPass(std::vector<float>& buf, float cutoff);
    static void HighPass(std::vector<float>& buf, float cutoff);

    // Scales to a peak of `peakDbfs`, fades `fadeIn` / `fadeOut` seconds at the ends with a
    // raised cosine so that no clip starts or stops with a click, and converts.
    static std::vector<int16_t> Finish(std::vector<float> buf, float peakDbfs, float fadeIn,
                                       float fadeOut);
};

}  // namespace art
