/*
 * Synthesizes a fixed set of clips in code and looks them up by name. Each recipe function mixes
 * tones or noise into a zeroed float buffer and moves it into Synth::Finish, which fades,
 * normalises and converts it, so levels inside a recipe matter only relative to each other. The
 * recipes that need noise seed a local Rng from their own base number plus the variant, which
 * keeps one clip's randomness apart from the others'. The constructor runs the recipes once and
 * stores the results; the lookups hand out pointers into that vector.
 */
#include "art/SoundLibrary.h"

#include <cmath>

#include "art/Noise.h"
#include "art/Synth.h"

namespace art {

namespace {

// As a linear gain this is 10^(-3/20), about 0.708, so the loudest sample of a clip lands near
// 23197 of 32767.
constexpr float kPeakDb = -3.0f;

std::vector<float> Buffer(float seconds) { return std::vector<float>(size_t(Synth::Samples(seconds)), 0.0f); }

// Both sweeps take their noise from one generator, so changing the first sweep's length also
// changes the noise the second one gets. Variant 0 is the longer and lower of the two.
std::vector<int16_t> KnifeSwing(int v) {
    Rng rng(1000 + uint64_t(v));
    float len = v == 0 ? 0.30f : 0.26f;
    auto buf = Buffer(len);
    Synth::AddNoiseSweep(buf, rng, 0.0f, len, v == 0 ? 450.0f : 650.0f, v == 0 ? 3200.0f : 4400.0f, 2.6f, 1.0f);
    Synth::AddNoiseSweep(buf, rng, 0.02f, len - 0.02f, v == 0 ? 260.0f : 320.0f, v == 0 ? 1300.0f : 1700.0f, 1.6f, 0.5f);
    return Synth::Finish(std::move(buf), kPeakDb, 0.005f, 0.03f);
}

std::vector<int16_t> KnifeCut(int v) {
    Rng rng(2000 + uint64_t(v));
    const float len = 0.22f;
    auto buf = Buffer(len);
    // The slice itself: a bright noise burst.
    std::vector<float> hiss = Buffer(len);
    for (size_t i = 0; i < hiss.size(); ++i) {
        float t = float(i) / float(Synth::kRate);
        hiss[i] = rng.Range(-1, 1) * std::exp(-t / (v == 0 ? 0.012f : 0.018f));
    }
    Synth::HighPass(hiss, 2500.0f);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += hiss[i] * 1.3f;
    Synth::AddNoiseSweep(buf, rng, 0.0f, 0.07f, 6000.0f, 2500.0f, 3.0f, 0.8f);
    // The blade's ring.
    const float ring0[] = {2900.0f, 4130.0f, 5310.0f}, ring1[] = {3350.0f, 4720.0f, 6080.0f};
    const float* ring = v == 0 ? ring0 : ring1;
    Synth::AddTone(buf, 0.004f, len - 0.004f, ring[0], ring[0], 0.35f, 0.001f, 0.06f);
    Synth::AddTone(buf, 0.004f, len - 0.004f, ring[1], ring[1], 0.22f, 0.001f, 0.04f);
    Synth::AddTone(buf, 0.004f, len - 0.004f, ring[2], ring[2], 0.12f, 0.001f, 0.025f);
    // A low thump under the slice. Its 60 ms are four time constants of 15 ms, so under 2% of its
    // level is left when it stops.
    Synth::AddTone(buf, 0.0f, 0.06f, 240.0f, 150.0f, 0.35f, 0.001f, 0.015f);
    return Synth::Finish(std::move(buf), kPeakDb, 0.0015f, 0.03f);
}

std::vector<int16_t> Splat(int v) {
    Rng rng(3000 + uint64_t(v));
    const float len = v == 0 ? 0.38f : 0.42f;
    auto buf = Buffer(len);
    Synth::AddNoiseSweep(buf, rng, 0.0f, 0.26f, 2200.0f, 260.0f, 1.3f, 1.0f);
    Synth::AddTone(buf, 0.0f, 0.25f, v == 0 ? 190.0f : 150.0f, 60.0f, 0.9f, 0.004f, 0.07f);
    // Wet bubbles popping after the hit.
    int bubbles = v == 0 ? 4 : 5;
    for (int i = 0; i < bubbles; ++i) {
        // The latest start leaves 120 ms for a 50 ms bubble, so a bubble ends at least 70 ms
        // before the clip does, ahead of the 50 ms fade-out.
        float at = rng.Range(0.04f, len - 0.12f);
        float f = rng.Range(280.0f, 520.0f);
        Synth::AddTone(buf, at, 0.05f, f, f * rng.Range(1.8f, 2.4f), rng.Range(0.25f, 0.45f), 0.002f, 0.014f);
    }
    Synth::LowPass(buf, 5000.0f);
    return Synth::Finish(std::move(buf), kPeakDb, 0.002f, 0.05f);
}

std::vector<int16_t> Shred(int v) {
    Rng rng(4000 + uint64_t(v));
    const float len = v == 0 ? 0.5f : 0.46f;
    auto buf = Buffer(len);
    // Motor: a few harmonics of a low hum, wobbling as the blades bite.
    float f0 = v == 0 ? 110.0f : 96.0f;
    std::vector<float> motor = Buffer(len);
    for (int h = 1; h <= 6; ++h) Synth::AddTone(motor, 0.0f, len, f0 * float(h), f0 * float(h), 1.0f / float(h), 0.02f, len * 0.6f);
    for (size_t i = 0; i < buf.size(); ++i) {
        float t = float(i) / float(Synth::kRate);
        buf[i] += 0.35f * (1.0f + 0.35f * std::sin(6.2831853f * 23.0f * t)) * motor[i];
    }
    // Crunch: many short noise grains.
    std::vector<float> grains = Buffer(len);
    int count = v == 0 ? 28 : 34;
    for (int g = 0; g < count; ++g) {
        int at = Synth::Samples(rng.Range(0.0f, len * 0.8f));
        float dur = rng.Range(0.003f, 0.009f), amp = rng.Range(0.4f, 1.0f);
        // Four time constants, where the grain has faded to about 2%. With these ranges the last
        // grain of variant 0 ends by 0.4 + 0.036 = 0.436 s of 0.5 s; the bound in the loop matters
        // once the numbers grow.
        int n = Synth::Samples(dur * 4.0f);
        for (int i = 0; i < n && at + i < int(grains.size()); ++i) {
            float t = float(i) / float(Synth::kRate);
            grains[size_t(at + i)] += amp * rng.Range(-1, 1) * std::exp(-t / dur);
        }
    }
    Synth::HighPass(grains, 900.0f);
    Synth::LowPass(grains, 7000.0f);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += grains[i];
    return Synth::Finish(std::move(buf), kPeakDb, 0.004f, 0.06f);
}

std::vector<int16_t> Click(int v) {
    Rng rng(5000 + uint64_t(v));
    const float len = 0.09f;
    auto buf = Buffer(len);
    Synth::AddTone(buf, 0.0f, len, v == 0 ? 1400.0f : 1050.0f, v == 0 ? 700.0f : 560.0f, 1.0f, 0.001f, 0.018f);
    std::vector<float> tick = Buffer(0.01f);
    for (size_t i = 0; i < tick.size(); ++i)
        tick[i] = rng.Range(-1, 1) * std::exp(-float(i) / float(Synth::kRate) / 0.0015f);
    Synth::HighPass(tick, 3000.0f);
    for (size_t i = 0; i < tick.size() && i < buf.size(); ++i) buf[i] += 0.4f * tick[i];
    return Synth::Finish(std::move(buf), kPeakDb, 0.001f, 0.02f);
}

// n must be 0, 1 or 2, as it indexes notes without a check.
std::vector<int16_t> StarChime(int n) {
    const float notes[] = {1046.5f, 1318.5f, 1568.0f};  // C6, E6, G6
    const float len = 0.7f;
    auto buf = Buffer(len);
    float f = notes[n];
    Synth::AddBell(buf, 0.0f, len, f, 1.0f);
    Synth::AddBell(buf, 0.06f, len - 0.06f, f * 2.0f, 0.18f);
    return Synth::Finish(std::move(buf), kPeakDb, 0.002f, 0.08f);
}

std::vector<int16_t> Win() {
    const float len = 1.3f;
    auto buf = Buffer(len);
    // Each note rings from its start to the end of the clip: one at 0.46 s gets 0.84 s. The second
    // and third harmonics are weaker and die sooner, so the tone mellows as it fades.
    auto pluck = [&](float at, float f, float amp, float decay) {
        Synth::AddTone(buf, at, len - at, f, f, amp, 0.004f, decay);
        Synth::AddTone(buf, at, len - at, f * 2.0f, f * 2.0f, amp * 0.3f, 0.004f, decay * 0.6f);
        Synth::AddTone(buf, at, len - at, f * 3.0f, f * 3.0f, amp * 0.12f, 0.004f, decay * 0.4f);
    };
    const float arpeggio[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) pluck(0.11f * float(i), arpeggio[i], 0.5f, 0.18f);
    pluck(0.0f, 130.81f, 0.35f, 0.3f);   // C3 under the run
    pluck(0.46f, 261.63f, 0.35f, 0.45f);  // C4 under the chord
    for (float f : {1046.5f, 1318.5f, 1568.0f}) pluck(0.46f, f, 0.32f, 0.38f);
    Synth::AddBell(buf, 0.5f, 0.8f, 2093.0f, 0.2f);
    return Synth::Finish(std::move(buf), kPeakDb, 0.003f, 0.15f);
}

}  // namespace

// The order of these calls is the order of Clips() and Variants(). Loop indices start at 0 but
// names at 1, so KnifeSwing(0) becomes knife_swing/1.
SoundLibrary::SoundLibrary() {
    auto add = [this](std::string name, std::vector<int16_t> pcm) {
        clips.push_back(Clip{std::move(name), std::move(pcm), Synth::kRate});
    };
    for (int v = 0; v < 2; ++v) add("knife_swing/" + std::to_string(v + 1), KnifeSwing(v));
    for (int v = 0; v < 2; ++v) add("knife_cut/" + std::to_string(v + 1), KnifeCut(v));
    for (int v = 0; v < 2; ++v) add("splat/" + std::to_string(v + 1), Splat(v));
    for (int v = 0; v < 2; ++v) add("shred/" + std::to_string(v + 1), Shred(v));
    for (int v = 0; v < 2; ++v) add("button_click/" + std::to_string(v + 1), Click(v));
    for (int n = 0; n < 3; ++n) add("star/" + std::to_string(n + 1), StarChime(n));
    add("win/1", Win());
}

// Linear search for the full name, null when nothing matches. The pointer refers into this
// library's vector, so it must not outlive the library.
const Clip* SoundLibrary::Find(std::string_view name) const {
    for (const Clip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// A name counts only if a slash follows the kind directly, so "star" finds star/1 but "sta" finds
// nothing. An unknown kind gives an empty vector.
std::vector<const Clip*> SoundLibrary::Variants(std::string_view kind) const {
    std::vector<const Clip*> out;
    for (const Clip& c : clips)
        if (c.name.size() > kind.size() && c.name.compare(0, kind.size(), kind) == 0 &&
            c.name[kind.size()] == '/')
            out.push_back(&c);
    return out;
}

}  // namespace art
