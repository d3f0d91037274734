#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core {

// Rate conversion of mono 16-bit samples by linear interpolation. A pitched play is made by
// reading the clip as if it had been recorded at sampleRate * pitch: it gets shorter and higher
// (or longer and lower) in one pass, done once when the play starts.
class Resampler {
public:
    // Number of samples `inputCount` samples at `fromRate` become at `toRate` (same duration).
    static size_t OutputLength(size_t inputCount, double fromRate, double toRate);
    static std::vector<int16_t> Resample(std::span<const int16_t> input, double fromRate, double toRate);
    // Writes OutputLength(input.size(), ...) samples to `output`.
    static void ResampleInto(std::span<const int16_t> input, double fromRate, double toRate, int16_t* output);
};

} // namespace core
