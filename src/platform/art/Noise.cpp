/*
 * Advances the splitmix64 state and layers value noise, giving each octave its own seed.
 */
#include "art/Noise.h"

#include <cmath>

namespace art {

uint64_t Rng::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Noise::Fractal(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Value(x, y, period, seed + uint32_t(o) * 101u) * weight;
        total += weight;
        // The period doubles along with the coordinates, so every octave still tiles.
        x *= 2;
        y *= 2;
        period *= 2;
        weight *= 0.5f;
    }
    // Needs at least one octave; none gives 0 / 0.
    return sum / total;
}

}  // namespace art
