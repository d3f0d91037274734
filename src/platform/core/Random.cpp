#include "core/Random.h"

#include "core/World.h"

namespace core {

namespace {
// xoshiro256** seeded through splitmix64. Each world draws from its own state; code that runs
// with no world (tools, geometry tests) from one of its thread's.

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Seed(uint64_t* s, uint64_t seed) {
    for (int i = 0; i < 4; ++i) s[i] = SplitMix(seed);
}

uint64_t* State() {
    if (World* world = World::Current()) return world->randomState();
    thread_local uint64_t noWorld[4] = {};
    thread_local bool seeded = false;
    if (!seeded) {
        Seed(noWorld, Random::kDefaultSeed);
        seeded = true;
    }
    return noWorld;
}
} // namespace

void Random::InitState(uint64_t seed) { Seed(State(), seed); }

void Random::InitState(uint64_t* state, uint64_t seed) { Seed(state, seed); }

uint64_t Random::NextBits() {
    uint64_t* s = State();
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift with rejection keeps the result unbiased.
    for (;;) {
        const uint64_t x = NextBits() >> 32;
        const uint64_t m = x * span;
        const uint64_t low = m & 0xffffffffULL;
        if (low >= (0x100000000ULL - span) % span || span > 0xffffffffULL)
            return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
    }
}

} // namespace core
