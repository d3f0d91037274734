#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace art {
struct Clip;
class SoundLibrary;
} // namespace art

namespace core {

// A sound's samples: mono, signed 16-bit, at a fixed sample rate. Clips are shared, read-only
// assets (hold them through std::shared_ptr<const AudioClip>); players never change them.
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    AudioClip(std::string name, std::vector<int16_t> samples, int sampleRate = kDefaultSampleRate);
    AudioClip(std::string name, std::span<const int16_t> samples, int sampleRate = kDefaultSampleRate)
        : AudioClip(std::move(name), std::vector<int16_t>(samples.begin(), samples.end()), sampleRate) {}

    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<int16_t> samples,
                                                   int sampleRate = kDefaultSampleRate) {
        return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
    }

    // The synthesized sounds: a copy of one clip, one clip by name (null and a message naming
    // it when the library has no such clip), or every variant of a kind in order.
    static std::shared_ptr<const AudioClip> FromArt(const art::Clip& clip);
    static std::shared_ptr<const AudioClip> FromLibrary(const art::SoundLibrary& library, std::string_view name);
    static std::vector<std::shared_ptr<const AudioClip>> VariantsFromLibrary(const art::SoundLibrary& library,
                                                                            std::string_view kind);

    const std::string& Name() const { return clipName; }
    const std::vector<int16_t>& Samples() const { return samples; }
    int SampleRate() const { return sampleRate; }
    size_t SampleCount() const { return samples.size(); }
    // Length in seconds at pitch 1.
    double Duration() const { return double(samples.size()) / double(sampleRate); }
    bool Empty() const { return samples.empty(); }
    // Unique for the life of the process, unlike the address: keys the players' caches.
    uint64_t Serial() const { return serial; }

private:
    std::string clipName;
    std::vector<int16_t> samples;
    int sampleRate;
    uint64_t serial;
};

} // namespace core
