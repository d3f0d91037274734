#pragma once
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "art/Color.h"
#include "art/Image.h"
#include "art/Shape.h"

namespace art {

// A colour ramp with up to eight stops at positions 0..1.
class Gradient {
public:
    struct Stop {
        float at;
        Color color;
    };
    Gradient(std::initializer_list<Stop> stops);
    Gradient(Color from, Color to) : Gradient({{0.0f, from}, {1.0f, to}}) {}
    Color At(float t) const;

private:
    std::array<Stop, 8> stops{};
    int count = 0;
};

namespace paint {

struct Solid {
    Color color;
    Color operator()(float, float) const { return color; }
};

// Colour along the line from p0 (t = 0) to p1 (t = 1), constant across it.
struct Linear {
    Vec2 p0, p1;
    Gradient ramp;
    Color operator()(float x, float y) const {
        Vec2 d = p1 - p0;
        float len2 = Dot(d, d);
        float t = len2 > 0 ? ((x - p0.x) * d.x + (y - p0.y) * d.y) / len2 : 0.0f;
        return ramp.At(t);
    }
};

// Vertical ramp from y0 (t = 0) to y1 (t = 1): the common case, cheap.
struct Vertical {
    float y0, y1;
    Gradient ramp;
    Color operator()(float, float y) const { return ramp.At((y - y0) / (y1 - y0)); }
};

struct Radial {
    Vec2 centre;
    float radius;
    Gradient ramp;
    Color operator()(float x, float y) const {
        return ramp.At(Length(Vec2{x - centre.x, y - centre.y}) / radius);
    }
};

}  // namespace paint

enum class Blend {
    Over,   // paint over what is there
    Atop,   // paint only where something is already drawn (highlights, textures on a body)
    Under,  // paint behind what is there (shadows, outlines added afterwards)
    Erase,  // cut away what is there (holes)
};

// A drawing surface in premultiplied float RGBA. Pictures are built here layer by layer from
// signed-distance shapes and converted once to a straight RGBA8 Image at the end, so layers
// never lose precision and every edge is anti-aliased from the exact distance.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    // Tileable mode: shapes are also drawn shifted by the canvas size so they wrap around the
    // edges seamlessly.
    void SetWrap(bool enabled) { wrap = enabled; }

    // Covers `shape` with `paintFn` (a callable (x, y) -> Color). `feather` is the width in
    // pixels of the soft edge: 1 gives a crisp anti-aliased edge, larger values blur it (soft
    // shadows, glows). `opacity` scales the paint's alpha.
    template <class S, class P>
    void Fill(const S& shape, const P& paintFn, float feather = 1.0f, Blend mode = Blend::Over,
              float opacity = 1.0f) {
        if (!wrap) {
            FillOnce(shape, paintFn, feather, mode, opacity, 0.0f, 0.0f);
            return;
        }
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                FillOnce(shape, paintFn, feather, mode, opacity, float(ox * width),
                         float(oy * height));
    }
    template <class S>
    void Fill(const S& shape, Color color, float feather = 1.0f, Blend mode = Blend::Over,
              float opacity = 1.0f) {
        Fill(shape, paint::Solid{color}, feather, mode, opacity);
    }

    // Paints every pixel once (backgrounds, per-pixel textures); ignores the wrap mode.
    template <class P>
    void PaintAll(const P& paintFn, Blend mode = Blend::Over, float opacity = 1.0f) {
        bool w = wrap;
        wrap = false;
        Fill(shape::Everywhere{}, paintFn, 1.0f, mode, opacity);
        wrap = w;
    }

    // A soft shadow (or glow) of what is drawn so far, offset by (dx, dy) and blurred by
    // `radius`, placed under the drawing.
    void DropShadow(float dx, float dy, float radius, Color color);

    // Multiplies the alpha of every pixel by a shape's coverage (keeps what is inside).
    template <class S>
    void Clip(const S& shape, float feather = 1.0f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float cov = Coverage(shape(float(x) + 0.5f, float(y) + 0.5f), feather);
                float* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c) p[c] *= cov;
            }
    }

    // Draws an image with an affine map: destination pixel (x, y) samples the source at
    // (m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]) (an inverse map), tinted.
    // Only pixels inside `destination` are touched; the source repeats its edge texels.
    void DrawImage(const Image& source, const std::array<float, 6>& inverseMap, Color tint,
                   Box destination, Blend mode = Blend::Over);
    // Draws an image scaled into the rectangle (x, y, w, h).
    void DrawImage(const Image& source, float x, float y, float w, float h,
                   Color tint = Color{1, 1, 1, 1});

    // Straight colour at a pixel.
    Color Get(int x, int y) const;

    Image ToImage() const;

    static float Coverage(float distance, float feather) {
        float t = Clamp01(0.5f - distance / feather);
        return feather > 1.5f ? t * t * (3.0f - 2.0f * t) : t;
    }

private:
    // Works in blocks: the distance at a block's centre bounds the distance everywhere in
    // it (shapes are distance fields), so blocks far outside are skipped and blocks deep
    // inside are painted without evaluating the shape per pixel.
    template <class S, class P>
    void FillOnce(const S& shape, const P& paintFn, float feather, Blend mode, float opacity,
                  float ox, float oy) {
        switch (mode) {
            case Blend::Over: return FillBlocks<Blend::Over>(shape, paintFn, feather, opacity, ox, oy);
            case Blend::Atop: return FillBlocks<Blend::Atop>(shape, paintFn, feather, opacity, ox, oy);
            case Blend::Under: return FillBlocks<Blend::Under>(shape, paintFn, feather, opacity, ox, oy);
            case Blend::Erase: return FillBlocks<Blend::Erase>(shape, paintFn, feather, opacity, ox, oy);
        }
    }

    template <Blend M, class S, class P>
    void FillBlocks(const S& shape, const P& paintFn, float feather, float opacity, float ox, float oy) {
        Box b = shape.Bounds().Moved(ox, oy).Grown(feather + 1.0f);
        int x0 = std::max(0, int(std::floor(b.x0))), y0 = std::max(0, int(std::floor(b.y0)));
        int x1 = std::min(width, int(std::ceil(b.x1))), y1 = std::min(height, int(std::ceil(b.y1)));
        const float edge = feather * 0.5f;
        constexpr int kBlock = 8;
        const float reach = 1.25f * (float(kBlock) * 0.7072f + edge) + 1.0f;
        for (int by = y0; by < y1; by += kBlock) {
            int ey = std::min(by + kBlock, y1);
            for (int bx = x0; bx < x1; bx += kBlock) {
                int ex = std::min(bx + kBlock, x1);
                float dc = shape(float(bx + ex) * 0.5f - ox, float(by + ey) * 0.5f - oy);
                if (dc > reach) continue;
                bool inside = dc < -reach;
                for (int y = by; y < ey; ++y) {
                    float fy = float(y) + 0.5f - oy;
                    float* row = &px[size_t(y) * size_t(width) * 4];
                    for (int x = bx; x < ex; ++x) {
                        float fx = float(x) + 0.5f - ox;
                        float cov = opacity;
                        if (!inside) {
                            float d = shape(fx, fy);
                            if (d >= edge) continue;
                            cov *= Coverage(d, feather);
                            if (cov <= 0.0f) continue;
                        }
                        Put<M>(row + size_t(x) * 4, paintFn(fx, fy), cov);
                    }
                }
            }
        }
    }

    template <Blend M>
    static void Put(float* d, Color c, float coverage) {
        float a = Clamp01(c.a * coverage);
        if constexpr (M == Blend::Over) {
            float k = 1.0f - a;
            d[0] = c.r * a + d[0] * k;
            d[1] = c.g * a + d[1] * k;
            d[2] = c.b * a + d[2] * k;
            d[3] = a + d[3] * k;
        } else if constexpr (M == Blend::Atop) {
            // Source atop: the destination's coverage is kept, its colour painted over.
            float da = d[3], k = 1.0f - a;
            d[0] = c.r * a * da + d[0] * k;
            d[1] = c.g * a * da + d[1] * k;
            d[2] = c.b * a * da + d[2] * k;
        } else if constexpr (M == Blend::Under) {
            float k = 1.0f - d[3];
            d[0] += c.r * a * k;
            d[1] += c.g * a * k;
            d[2] += c.b * a * k;
            d[3] += a * k;
        } else {
            float k = 1.0f - coverage;
            for (int i = 0; i < 4; ++i) d[i] *= k;
        }
    }
    void Put(size_t index, Color c, float coverage, Blend mode);

    int width, height;
    bool wrap = false;
    std::vector<float> px;  // premultiplied RGBA
};

}  // namespace art
