/*
 * Holds the parts of the drawing surface that need no template: ramp lookup, shadows, image
 * drawing and the final conversion. Everything works on one premultiplied float buffer, where
 * colours passed in are straight and the blend step multiplies them by alpha. Call order matters,
 * because a shadow is taken from the alpha present at that moment and slipped beneath it, so later
 * layers cast none. Conversion reads the buffer without changing it, so drawing may go on
 * afterwards.
 */
#include "art/Canvas.h"

#include <algorithm>

namespace art {

// Stops past the eighth are dropped silently. Nothing is sorted here, and the lookup relies on
// positions given in ascending order.
Gradient::Gradient(std::initializer_list<Stop> list) {
    for (const Stop& s : list) {
        if (count == int(stops.size())) break;
        stops[size_t(count++)] = s;
    }
}

Color Gradient::At(float t) const {
    if (count == 0) return Color{};
    if (t <= stops[0].at) return stops[0].color;
    for (int i = 1; i < count; ++i) {
        const Stop& hi = stops[size_t(i)];
        // The first stop at or beyond t ends the search, so the one before it lies below t. With
        // stops at 0, 0.6 and 1, t = 0.75 stops at 1 and mixes (0.75 - 0.6) / 0.4 = 0.375 of the
        // way from the middle colour.
        if (t <= hi.at) {
            const Stop& lo = stops[size_t(i - 1)];
            float span = hi.at - lo.at;
            return Mix(lo.color, hi.color, span > 0 ? (t - lo.at) / span : 1.0f);
        }
    }
    return stops[size_t(count - 1)].color;
}

// Sizes below 1 become 1, so the buffer always holds at least one pixel. It starts fully
// transparent.
Canvas::Canvas(int w, int h) : width(std::max(1, w)), height(std::max(1, h)) {
    px.assign(size_t(width) * size_t(height) * 4, 0.0f);
}

// Picks the compile-time blend at run time. The index counts pixels, not floats.
void Canvas::Put(size_t index, Color c, float coverage, Blend mode) {
    float* d = &px[index * 4];
    switch (mode) {
        case Blend::Over: return Put<Blend::Over>(d, c, coverage);
        case Blend::Atop: return Put<Blend::Atop>(d, c, coverage);
        case Blend::Under: return Put<Blend::Under>(d, c, coverage);
        case Blend::Erase: return Put<Blend::Erase>(d, c, coverage);
    }
}

namespace {

// One box blur pass along rows or columns with a running sum (radius in whole pixels).
void BoxBlur(std::vector<float>& v, int w, int h, int r, bool horizontal) {
    if (r <= 0) return;
    int len = horizontal ? w : h, lines = horizontal ? h : w;
    std::vector<float> line(static_cast<size_t>(len));
    float norm = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? v[size_t(l) * size_t(w) + size_t(i)]
                              : v[size_t(i) * size_t(w) + size_t(l)];
        };
        // The line is copied first because the loop below overwrites it while still subtracting
        // original values that leave the window.
        for (int i = 0; i < len; ++i) line[size_t(i)] = at(i);
        float sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < len) ? line[size_t(i)] : 0.0f;
        for (int i = 0; i < len; ++i) {
            at(i) = sum * norm;
            int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < len) sum += line[size_t(in)];
        }
    }
}

}  // namespace

void Canvas::DropShadow(float dx, float dy, float radius, Color color) {
    // Work only on the drawn content's bounds, shifted and grown by the blur's reach.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (px[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] > 0.0f) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return;
    int ix = int(std::lround(dx)), iy = int(std::lround(dy));
    // Three passes spread alpha by 3r pixels, and the box gets one more as margin. A radius of 10
    // gives r = 6 and a reach of 19.
    int r = std::max(0, int(std::lround(radius / 1.7f)));
    int reach = 3 * r + 1;
    int bx0 = std::max(0, minX + ix - reach), by0 = std::max(0, minY + iy - reach);
    int bx1 = std::min(width, maxX + ix + reach + 1), by1 = std::min(height, maxY + iy + reach + 1);
    if (bx0 >= bx1 || by0 >= by1) return;
    int bw = bx1 - bx0, bh = by1 - by0;
    std::vector<float> alpha(size_t(bw) * size_t(bh), 0.0f);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            // Steps back by the offset to find the pixel casting the shadow here. Alpha goes to a
            // separate buffer, so painting the shadow cannot feed back into its own source.
            int sx = bx0 + x - ix, sy = by0 + y - iy;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            alpha[size_t(y) * size_t(bw) + size_t(x)] = px[(size_t(sy) * size_t(width) + size_t(sx)) * 4 + 3];
        }
    // Three box passes approximate a Gaussian of about the requested radius.
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlur(alpha, bw, bh, r, true);
        BoxBlur(alpha, bw, bh, r, false);
    }
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            float a = alpha[size_t(y) * size_t(bw) + size_t(x)];
            if (a > 0.0f) Put<Blend::Under>(&px[(size_t(by0 + y) * size_t(width) + size_t(bx0 + x)) * 4], color, a);
        }
}

void Canvas::DrawImage(const Image& source, const std::array<float, 6>& m, Color tint,
                       Box destination, Blend mode) {
    // The box is rounded outward and its pixels get full coverage, so a fractional edge is not
    // softened: 10.5 to 20.2 touches columns 10 to 20.
    int x0 = std::max(0, int(std::floor(destination.x0)));
    int y0 = std::max(0, int(std::floor(destination.y0)));
    int x1 = std::min(width, int(std::ceil(destination.x1)));
    int y1 = std::min(height, int(std::ceil(destination.y1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            Color c = SampleEdge(source, m[0] * fx + m[1] * fy + m[2], m[3] * fx + m[4] * fy + m[5]);
            if (c.a <= 0.0f) continue;
            Put(size_t(y) * size_t(width) + size_t(x),
                Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}, 1.0f, mode);
        }
}

void Canvas::DrawImage(const Image& source, float x, float y, float w, float h, Color tint) {
    if (source.Empty() || w <= 0 || h <= 0) return;
    // Builds the inverse map, from canvas to source. A 192 pixel wide image drawn 96 wide at x =
    // 10 has scale 2 and shift -20, so the pixel centre 10.5 samples source position 1.
    float sx = float(source.width) / w, sy = float(source.height) / h;
    DrawImage(source, {sx, 0, -x * sx, 0, sy, -y * sy}, tint, Box{x, y, x + w, y + h});
}

// The coordinates must lie inside the canvas, as the index is not checked. Nearly transparent
// pixels return zero rather than dividing by a tiny alpha.
Color Canvas::Get(int x, int y) const {
    const float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
    if (p[3] <= 1e-6f) return Color{0, 0, 0, 0};
    return Color{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Image Canvas::ToImage() const {
    Image img;
    img.width = width;
    img.height = height;
    const size_t count = size_t(width) * size_t(height);
    img.pixels.resize(count);
    std::vector<uint8_t> known(count, 0);
    bool anyTransparent = false;
    for (size_t i = 0; i < count; ++i) {
        const float* p = &px[i * 4];
        float a = p[3] > 1.0f ? 1.0f : p[3];
        uint32_t alpha = a > 0.0f ? uint32_t(a * 255.0f + 0.5f) : 0u;
        // Decided on the rounded alpha, so a pixel too faint to reach 1 of 255 also counts as
        // transparent and can receive bled colour.
        if (alpha == 0) {
            img.pixels[i] = 0;
            anyTransparent = true;
            continue;
        }
        // Undoes the premultiplication and scales to bytes in one factor. Red 0.25 at alpha 0.5
        // gives 0.25 * 510 = 127.5, stored as 128.
        float inv = 255.0f / a;
        auto q = [inv](float v) {
            float s = v * inv;
            return s <= 0.0f ? 0u : s >= 255.0f ? 255u : uint32_t(s + 0.5f);
        };
        img.pixels[i] = q(p[0]) | (q(p[1]) << 8) | (q(p[2]) << 16) | (alpha << 24);
        known[i] = 1;
    }
    if (!anyTransparent) return img;
    // Bleed colour two pixels out into the transparent area so that filtered sampling of
    // straight alpha does not pull black into the edges. A byte-mask dilation finds the ring
    // of transparent pixels next to known ones; only that ring is averaged.
    std::vector<uint8_t> rowOr(count), ring(count);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* k = &known[size_t(y) * size_t(width)];
            uint8_t* r = &rowOr[size_t(y) * size_t(width)];
            // Spreads the mask sideways; combining three rows below then covers the full 3x3
            // neighbourhood.
            for (int x = 0; x < width; ++x)
                r[x] = uint8_t(k[x] | (x > 0 ? k[x - 1] : 0) | (x + 1 < width ? k[x + 1] : 0));
        }
        bool any = false;
        for (int y = 0; y < height; ++y) {
            const uint8_t* above = &rowOr[size_t(y > 0 ? y - 1 : y) * size_t(width)];
            const uint8_t* mid = &rowOr[size_t(y) * size_t(width)];
            const uint8_t* below = &rowOr[size_t(y + 1 < height ? y + 1 : y) * size_t(width)];
            const uint8_t* k = &known[size_t(y) * size_t(width)];
            uint8_t* out = &ring[size_t(y) * size_t(width)];
            for (int x = 0; x < width; ++x) {
                // Flipping the lowest bit selects unknown pixels, which works because the masks
                // hold only 0 or 1.
                out[x] = uint8_t((above[x] | mid[x] | below[x]) & (k[x] ^ 1));
                any |= out[x] != 0;
            }
        }
        if (!any) break;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = size_t(y) * size_t(width) + size_t(x);
                if (!ring[i]) continue;
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                        size_t j = size_t(ny) * size_t(width) + size_t(nx);
                        // The mask stays unchanged until the whole ring is done, so averages use
                        // only pixels known before this pass and do not depend on scan order.
                        if (!known[j]) continue;
                        uint32_t q = img.pixels[j];
                        r += RedOf(q), g += GreenOf(q), b += BlueOf(q), ++n;
                    }
                // Alpha stays 0, so the bled colour does not show in the pixel itself.
                if (n) img.pixels[i] = PackRgba(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 0);
            }
        // Ring pixels now count as known, letting the second pass extend from them.
        for (size_t i = 0; i < count; ++i) known[i] |= ring[i];
    }
    return img;
}

}  // namespace art
