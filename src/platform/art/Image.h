#pragma once
#include <cstdint>
#include <vector>

#include "art/Color.h"

namespace art {

// A picture in memory. Pixels are straight (not premultiplied) RGBA8, one uint32_t each,
// packed as 0xAABBGGRR: red in the lowest byte, alpha in the highest. On little-endian machines
// the bytes in memory therefore read R, G, B, A, which is SDL_PIXELFORMAT_RGBA32
// (SDL_PIXELFORMAT_ABGR8888) and what GL_RGBA/GL_UNSIGNED_BYTE uploads expect.
// Rows are stored top row first; x grows to the right, y grows downwards.
// Fully transparent pixels carry the colour of their nearest visible neighbour so that
// bilinear filtering of straight alpha shows no dark fringe.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool Empty() const { return width <= 0 || height <= 0; }
};

constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}
constexpr uint8_t RedOf(uint32_t p) { return uint8_t(p & 0xFF); }
constexpr uint8_t GreenOf(uint32_t p) { return uint8_t((p >> 8) & 0xFF); }
constexpr uint8_t BlueOf(uint32_t p) { return uint8_t((p >> 16) & 0xFF); }
constexpr uint8_t AlphaOf(uint32_t p) { return uint8_t(p >> 24); }

uint32_t PackColor(Color c);
Color UnpackColor(uint32_t p);

// Bilinear sample at pixel coordinates (pixel centres at +0.5), wrapping around both edges:
// the sampler for tileable textures. Returns a straight colour.
Color SampleWrapped(const Image& image, float x, float y);
// Bilinear sample; outside the picture it is transparent (sprites drawn with a margin).
Color SampleClamped(const Image& image, float x, float y);
// Bilinear sample that repeats the edge texels outside the picture (stretched pictures).
Color SampleEdge(const Image& image, float x, float y);

}  // namespace art
