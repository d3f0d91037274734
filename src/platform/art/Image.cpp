/*
 * Converts between float colours and packed pixels, and reads colours from an image at fractional
 * positions. The samplers shift by half a pixel, floor to find the upper left of four texels and
 * blend those by the remaining fractions. They differ in what lies past the border: the opposite
 * side, transparency or the edge texel. An empty image gives transparent black before any texel is
 * read.
 */
#include "art/Image.h"

#include <algorithm>
#include <cmath>

namespace art {

uint32_t PackColor(Color c) {
    // Clamping first keeps the cast within a byte, and the added 0.5 rounds to nearest: 0.5
    // becomes 128.
    auto q = [](float v) { return uint8_t(Clamp01(v) * 255.0f + 0.5f); };
    return PackRgba(q(c.r), q(c.g), q(c.b), q(c.a));
}

Color UnpackColor(uint32_t p) {
    constexpr float k = 1.0f / 255.0f;
    return Color{RedOf(p) * k, GreenOf(p) * k, BlueOf(p) * k, AlphaOf(p) * k};
}

namespace {

// Mixes four straight texels weighted by alpha so that transparent texels do not darken.
Color Bilinear(Color c00, Color c10, Color c01, Color c11, float fx, float fy) {
    float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    float a = c00.a * w00 + c10.a * w10 + c01.a * w01 + c11.a * w11;
    // Too little alpha to divide by, so the hidden colours are averaged by position alone.
    if (a <= 1e-6f) {
        return Color{c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11,
                     c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11,
                     c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11, 0.0f};
    }
    // Half opaque white and half clear black gives alpha 0.5 and colour 0.5 / 0.5 = 1: still
    // white, not grey.
    auto ch = [&](float Color::*m) {
        return (c00.*m * c00.a * w00 + c10.*m * c10.a * w10 + c01.*m * c01.a * w01 +
                c11.*m * c11.a * w11) / a;
    };
    return Color{ch(&Color::r), ch(&Color::g), ch(&Color::b), a};
}

}  // namespace

Color SampleWrapped(const Image& image, float x, float y) {
    if (image.Empty()) return Color{0, 0, 0, 0};
    float fx = x - 0.5f, fy = y - 0.5f;
    float flx = std::floor(fx), fly = std::floor(fy);
    int x0 = int(flx) % image.width, y0 = int(fly) % image.height;
    // The remainder keeps the sign of its left operand: x = 0.2 floors to -1, which becomes the
    // last column, with column 0 as its right neighbour.
    if (x0 < 0) x0 += image.width;
    if (y0 < 0) y0 += image.height;
    int x1 = x0 + 1 == image.width ? 0 : x0 + 1, y1 = y0 + 1 == image.height ? 0 : y0 + 1;
    uint32_t p00 = image.At(x0, y0), p10 = image.At(x1, y0), p01 = image.At(x0, y1), p11 = image.At(x1, y1);
    float tx = fx - flx, ty = fy - fly;
    if ((p00 & p10 & p01 & p11) >> 24 == 0xFF) {
        // Opaque texels (every tileable texture): a plain blend of the four.
        float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        auto ch = [&](int shift) {
            return (float((p00 >> shift) & 0xFF) * w00 + float((p10 >> shift) & 0xFF) * w10 +
                    float((p01 >> shift) & 0xFF) * w01 + float((p11 >> shift) & 0xFF) * w11) *
                   (1.0f / 255.0f);
        };
        return Color{ch(0), ch(8), ch(16), 1.0f};
    }
    return Bilinear(UnpackColor(p00), UnpackColor(p10), UnpackColor(p01), UnpackColor(p11), tx, ty);
}

Color SampleClamped(const Image& image, float x, float y) {
    if (image.Empty()) return Color{0, 0, 0, 0};
    float fx = x - 0.5f, fy = y - 0.5f;
    float flx = std::floor(fx), fly = std::floor(fy);
    int ix = int(flx), iy = int(fly);
    // Outside texels have no alpha, so near the border only the opacity fades, not the colour.
    auto texel = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) return Color{0, 0, 0, 0};
        return UnpackColor(image.At(px, py));
    };
    return Bilinear(texel(ix, iy), texel(ix + 1, iy), texel(ix, iy + 1), texel(ix + 1, iy + 1),
                    fx - flx, fy - fly);
}

Color SampleEdge(const Image& image, float x, float y) {
    if (image.Empty()) return Color{0, 0, 0, 0};
    // The limits are the centres of the edge texels. There the neighbour outside has weight zero,
    // so SampleClamped adds no fade.
    x = std::clamp(x, 0.5f, float(image.width) - 0.5f);
    y = std::clamp(y, 0.5f, float(image.height) - 0.5f);
    return SampleClamped(image, x, y);
}

}  // namespace art
