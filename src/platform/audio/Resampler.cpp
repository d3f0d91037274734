/*
 * Steps a read position through the input by fromRate / toRate per output sample and blends the
 * two samples around it. OutputLength fixes the count for both other methods, so the buffer
 * Resample allocates matches what ResampleInto writes.
 */
#include "audio/Resampler.h"

#include <cmath>

namespace core {

size_t Resampler::OutputLength(size_t inputCount, double fromRate, double toRate) {
    if (inputCount == 0 || !(fromRate > 0) || !(toRate > 0)) return 0;
    const double n = std::llround(double(inputCount) * toRate / fromRate);
    // One sample taken from 44100 to 8000 rounds to 0, but non-empty input still yields one
    // sample.
    return n < 1 ? 1 : size_t(n);
}

std::vector<int16_t> Resampler::Resample(std::span<const int16_t> input, double fromRate, double toRate) {
    std::vector<int16_t> out(OutputLength(input.size(), fromRate, toRate));
    if (!out.empty()) ResampleInto(input, fromRate, toRate, out.data());
    return out;
}

void Resampler::ResampleInto(std::span<const int16_t> input, double fromRate, double toRate, int16_t* output) {
    const size_t count = OutputLength(input.size(), fromRate, toRate);
    if (count == 0) return;
    if (fromRate == toRate) {
        for (size_t i = 0; i < count; ++i) output[i] = input[i];
        return;
    }
    // 32.32 fixed point: exact enough for any clip length and free of per-sample divisions.
    const uint64_t step = uint64_t(std::llround(fromRate / toRate * 4294967296.0));
    const size_t last = input.size() - 1;
    uint64_t pos = 0;
    for (size_t i = 0; i < count; ++i, pos += step) {
        const size_t index = size_t(pos >> 32);
        // Doubling the rate of {0, 100} reads at 0, 0.5, 1 and 1.5 and gives 0, 50, 100, 100: from
        // the last sample on there is no right neighbour, so it is held.
        if (index >= last) {
            output[i] = input[last];
            continue;
        }
        const int64_t frac = int64_t((pos >> 16) & 0xFFFF); // 16 bits of fraction are plenty
        const int64_t a = input[index], b = input[index + 1];
        output[i] = int16_t(a + (((b - a) * frac) >> 16));
    }
}

} // namespace core
