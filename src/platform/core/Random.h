#pragma once
#include <cstdint>

namespace core {

// The one seeded random number service; a run is reproducible from its seed and its input.
// Its own generator and mappings (not the standard library's distributions) so that a seed gives
// the same numbers on every platform.
//
// The numbers come from the current world (World::Current()): each world has its own state,
// seeded with kDefaultSeed when it is made, so worlds side by side do not draw from each other.
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x5eed;
    // Seeds the current world's state.
    static void InitState(uint64_t seed);
    // Seeds a state of four words (a new world's).
    static void InitState(uint64_t* state, uint64_t seed);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1].
    static float Value();
    static uint64_t NextBits();
};

} // namespace core
