/*
 * Turns raw samples, including the clips of the synthesized sound library, into shared read-only
 * clips that carry a serial. Both library lookups build their results through FromArt, which
 * copies the samples. A lookup that finds nothing logs an error and gives null or an empty list.
 */
#include "audio/AudioClip.h"

#include <atomic>

#include "art/SoundLibrary.h"
#include "core/Log.h"

namespace core {

namespace {
// Atomic, so clips built on different threads still draw distinct serials.
std::atomic<uint64_t> nextSerial{1};
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samplesIn, int rate)
    : clipName(std::move(name)), samples(std::move(samplesIn)), sampleRate(rate), serial(nextSerial++) {
    // Duration() divides by the rate, so a bad one must not be kept: a rate of 0 leaves an empty
    // clip at 44100 Hz that lasts 0 seconds.
    if (sampleRate <= 0) {
        Log::Error("AudioClip '" + clipName + "': sample rate " + std::to_string(rate) +
                   " is not positive; the clip is treated as silent. Give the rate of its samples (e.g. 44100).");
        samples.clear();
        sampleRate = kDefaultSampleRate;
    }
}

std::shared_ptr<const AudioClip> AudioClip::FromArt(const art::Clip& clip) {
    return Create(clip.name, clip.samples, clip.sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::FromLibrary(const art::SoundLibrary& library, std::string_view name) {
    const art::Clip* clip = library.Find(name);
    if (!clip) {
        Log::Error("AudioClip: the sound library has no clip named '" + std::string(name) +
                   "'; names are '<kind>/<n>', e.g. 'splat/1'");
        return nullptr;
    }
    return FromArt(*clip);
}

std::vector<std::shared_ptr<const AudioClip>> AudioClip::VariantsFromLibrary(const art::SoundLibrary& library,
                                                                             std::string_view kind) {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (const art::Clip* clip : library.Variants(kind)) out.push_back(FromArt(*clip));
    if (out.empty())
        Log::Error("AudioClip: the sound library has no variants of '" + std::string(kind) + "'");
    return out;
}

} // namespace core
