#pragma once
#include <cmath>
#include <cstdint>

namespace art {

// Small deterministic generator (splitmix64): every picture and sound seeds its own, so the
// output is the same on every run and on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next();
    float Uniform() { return float(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    int Int(int lo, int hiInclusive) {
        return lo + int(Next() % uint64_t(hiInclusive - lo + 1));
    }

private:
    uint64_t state;
};

// Value noise on an integer lattice that repeats every `period` cells, so textures built
// from it tile seamlessly. Coordinates are in cells; results are in [0, 1].
class Noise {
public:
    static float Hash(int x, int y, uint32_t seed) {
        uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        h ^= h >> 15;
        return float(h & 0xFFFFFF) * (1.0f / 16777215.0f);
    }
    static float Value(float x, float y, int period, uint32_t seed) {
        float fx = std::floor(x), fy = std::floor(y);
        int ix = int(fx), iy = int(fy);
        float tx = x - fx, ty = y - fy;
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
        int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
        float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
        float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
        float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }
    // Sum of `octaves` layers, each of twice the frequency and half the weight.
    static float Fractal(float x, float y, int period, int octaves, uint32_t seed);

private:
    static int Wrap(int v, int period) {
        if (period <= 0) return v;
        int m = v % period;
        return m < 0 ? m + period : m;
    }
};

}  // namespace art
