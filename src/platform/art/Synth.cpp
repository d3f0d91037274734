/*
 * Mixes tones, bells and swept noise into float buffers, filters them and turns the result into
 * 16-bit samples. The adding methods sum into what is already there and drop whatever falls
 * outside the buffer. The filters rewrite the whole buffer from a zero state, so they must run
 * after the sounds they should shape and before those they should leave alone. Finish comes last.
 */
#include "art/Synth.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void Synth::AddTone(std::vector<float>& buf, float start, float length, float freq,
                    float freqEnd, float amp, float attack, float decay) {
    int s0 = Samples(start), n = Samples(length);
    // A rotating phasor, renormalised now and then, instead of a sine per sample; the
    // decay is a running product instead of an exponential per sample.
    double re = 1.0, im = 0.0;
    double env = 1.0;
    const double decayStep = std::exp(-1.0 / (double(decay) * kRate));
    const int attackN = std::max(1, Samples(attack));
    const bool glide = freqEnd != freq;
    double stepRe = std::cos(double(kTwoPi) * freq / kRate), stepIm = std::sin(double(kTwoPi) * freq / kRate);
    for (int i = 0; i < n && s0 + i < int(buf.size()); ++i) {
        // The pitch is updated every 32 samples, about 0.7 ms. The phasor itself carries on, so
        // the wave has no jump where the step changes.
        if (glide && (i & 31) == 0) {
            double f = freq + (freqEnd - freq) * (double(i) / double(n));
            stepRe = std::cos(double(kTwoPi) * f / kRate);
            stepIm = std::sin(double(kTwoPi) * f / kRate);
        }
        if ((i & 1023) == 0) {
            double mag = std::sqrt(re * re + im * im);
            re /= mag, im /= mag;
        }
        // A tone starting before the buffer still turns the phasor and decays here, so it enters
        // partway through.
        if (s0 + i >= 0) {
            double a = i < attackN ? double(i) / attackN : 1.0;
            buf[size_t(s0 + i)] += float(amp * a * env * im);
        }
        double nr = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nr;
        env *= decayStep;
    }
}

// The top partial lies at 5.4 times freq, so freq has to stay below about 4083 Hz to keep it under
// half the sample rate.
void Synth::AddBell(std::vector<float>& buf, float start, float length, float freq, float amp) {
    AddTone(buf, start, length, freq, freq, amp, 0.003f, length * 0.35f);
    AddTone(buf, start, length, freq * 2.0f, freq * 2.0f, amp * 0.35f, 0.002f, length * 0.2f);
    AddTone(buf, start, length, freq * 2.76f, freq * 2.76f, amp * 0.18f, 0.002f, length * 0.12f);
    AddTone(buf, start, length, freq * 5.4f, freq * 5.4f, amp * 0.08f, 0.001f, length * 0.06f);
}

void Synth::AddNoiseSweep(std::vector<float>& buf, Rng& rng, float start, float length,
                          float f0, float f1, float q, float amp) {
    int s0 = Samples(start), n = Samples(length);
    float low = 0, band = 0, k = 0;
    for (int i = 0; i < n && s0 + i < int(buf.size()); ++i) {
        float u = float(i) / float(n);
        if ((i & 15) == 0) {
            // f0 and f1 must be above zero. Halfway through a sweep from 450 to 3200 Hz this gives
            // 450 * sqrt(7.11), about 1200 Hz.
            float f = f0 * std::pow(f1 / f0, u);
            k = 2.0f * std::sin(3.14159265f * std::min(f, 0.45f * float(kRate)) / float(kRate));
        }
        float x = rng.Range(-1.0f, 1.0f);
        low += k * band;
        float high = x - low - band / q;
        band += k * high;
        float env = std::sin(3.14159265f * u);
        env *= env;
        if (s0 + i >= 0) buf[size_t(s0 + i)] += amp * env * band;
    }
}

void Synth::LowPass(std::vector<float>& buf, float cutoff) {
    float a = 1.0f - std::exp(-kTwoPi * cutoff / float(kRate));
    float y = 0;
    for (float& v : buf) {
        y += a * (v - y);
        v = y;
    }
}

void Synth::HighPass(std::vector<float>& buf, float cutoff) {
    float a = std::exp(-kTwoPi * cutoff / float(kRate));
    float prevX = 0, y = 0;
    for (float& v : buf) {
        y = a * (y + v - prevX);
        // The unfiltered sample is kept before v is overwritten, since the next step needs the
        // input and not the output.
        prevX = v;
        v = y;
    }
}

std::vector<int16_t> Synth::Finish(std::vector<float> buf, float peakDbfs, float fadeIn,
                                   float fadeOut) {
    int n = int(buf.size());
    // Capped at half the clip so that the two fades never overlap.
    int in = std::min(n / 2, Samples(fadeIn)), out = std::min(n / 2, Samples(fadeOut));
    for (int i = 0; i < in; ++i) buf[size_t(i)] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(in));
    for (int i = 0; i < out; ++i)
        buf[size_t(n - 1 - i)] *= 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(out));
    // Measured after the fades, so a peak inside a fade does not hold the level down. Silence or
    // an empty buffer gives gain 0 and avoids dividing by zero.
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    float gain = peak > 0 ? std::pow(10.0f, peakDbfs / 20.0f) / peak : 0.0f;
    std::vector<int16_t> pcm(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(buf[i] * gain, -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

}  // namespace art
