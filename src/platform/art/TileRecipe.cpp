/*
 * Paints a 128 px texture by running a list of steps over one canvas. Paint visits each step with
 * StepPainter, where some overloads compute a colour for every pixel from noise and others stamp
 * shapes on top. Scattered and fixed marks turn the canvas's wrapping on, while bands and seams
 * turn it off because they handle the edges themselves. The wrap setting and the generator carry
 * over from step to step, so reordering steps can change the marks as well as the layering.
 */
#include "art/TileRecipe.h"

#include <cmath>

#include "art/Noise.h"

namespace art {

namespace {

constexpr float kTile = float(TileRecipe::kSize);
constexpr float kTwoPi = 6.2831853f;

// Fractal noise that repeats every tile.
float Fbm(float x, float y, float cell, int octaves, uint32_t seed) {
    // Cells per tile, rounded down: a cell of 16 gives 8. The cell should divide 128 evenly, since
    // 30 gives 4 cells, which repeat after 120 px and not 128. Cells over 128 px are held at one.
    int period = std::max(1, int(kTile / cell));
    return Noise::Fractal(x / cell, y / cell, period, octaves, seed);
}

Color Ground(const tile::Base& b, float x, float y) {
    return Mix(b.from, b.to, Fbm(x, y, b.cell, b.octaves, b.seed));
}

float Draw(Rng& rng, tile::Range r) { return rng.Range(r.lo, r.hi); }

// The noise cells are 64 px wide and 8 px high, hence the long streaks. Growth lines are contours
// of that noise, drawn where g * 9 is near a whole number: g = 4/9 lies on a line, g = 0.5 gives
// 4.5 and lies midway between two.
Color GrainAt(float x, float y, Color light, Color dark, uint32_t seed) {
    float g = Noise::Fractal(x / 64.0f, y / 8.0f, 2, 3, seed);
    float lines = g * 9.0f;
    float f = lines - std::floor(lines);
    float line = 1.0f - SmoothStep(0.0f, 0.18f, std::min(f, 1.0f - f));
    return Mix(Mix(light, dark, g * 0.6f), dark, line * 0.55f);
}

// A band's signed distance: a wavy horizontal strip, repeated every tile vertically.
struct BandShape {
    float centre, half;
    uint32_t seed;
    float operator()(float x, float y) const {
        float wob = std::sin(x / kTile * kTwoPi * 2.0f + float(seed)) * 1.6f +
                    (Fbm(x, 0.0f, 16, 2, seed) - 0.5f) * 3.0f;
        float dy = y - centre - wob;
        // Picks the nearest copy of the band: with centre 4 and y 126, dy of 122 becomes -6
        // (leaving out the wave).
        dy -= kTile * std::round(dy / kTile);
        return std::fabs(dy) - half;
    }
    Box Bounds() const { return {0, 0, kTile, kTile}; }
};

// Paints one step. Every draw is a statement of its own, so the order of draws is the order
// written here on every compiler.
struct StepPainter {
    Canvas& c;
    Rng& rng;

    // The position of the next scattered mark.
    Vec2 Place() {
        float x = rng.Range(0, kTile);
        float y = rng.Range(0, kTile);
        return {x, y};
    }

    void operator()(const tile::Base& b) {
        c.PaintAll([&](float x, float y) { return Ground(b, x, y); });
    }
    void operator()(const tile::Fibres& f) {
        c.PaintAll([&](float x, float y) {
            // Noise is centred on zero: a value of 0.8 with amount 0.16 gives white at 4.8%
            // opacity, and 0.2 gives black at the same.
            float s = (Fbm(x * float(f.stretch), y, f.cell, f.octaves, f.seed) - 0.5f) * f.amount;
            return s > 0 ? Color{1, 1, 1, s} : Color{0, 0, 0, -s};
        });
    }
    void operator()(const tile::Stripes& s) {
        c.PaintAll([&](float x, float y) {
            float wob = (Fbm(x, y, 32, 2, s.seed) - 0.5f) * s.wobble;
            float wave = std::sin((x + wob) / kTile * kTwoPi * float(s.count));
            float jag = (Fbm(x, y, 8, 2, s.seed + 1) - 0.5f) * s.jag;
            return Mix(Ground(s.light, x, y), Ground(s.dark, x, y), SmoothStep(0.05f, 0.35f, wave + jag));
        });
    }
    void operator()(const tile::Dots& d) {
        c.SetWrap(true);
        for (int i = 0; i < d.count; ++i) {
            Vec2 p = Place();
            float r = Draw(rng, d.radius);
            float a = Draw(rng, d.alpha);
            c.Fill(shape::Circle{p.x, p.y, r}, WithAlpha(d.color, a));
        }
    }
    void operator()(const tile::Ovals& o) {
        c.SetWrap(true);
        for (int i = 0; i < o.count; ++i) {
            Vec2 p = Place();
            float rx = Draw(rng, o.rx);
            float ry = Draw(rng, o.ry);
            float a = Draw(rng, o.alpha);
            c.Fill(shape::Ellipse{p.x, p.y, rx, ry}, WithAlpha(o.color, a), o.feather);
        }
    }
    void operator()(const tile::Sprinkles& s) {
        c.SetWrap(true);
        // An empty list gives -1, and then only the shadows are painted. With a single colour no
        // index is drawn, so adding a second one shifts all later random values.
        const int last = int(s.colors.size()) - 1;
        for (int i = 0; i < s.count; ++i) {
            Vec2 p = Place();
            float ang = rng.Range(0, kTwoPi);
            float len = Draw(rng, s.halfLength);
            int pick = last > 0 ? rng.Int(0, last) : 0;
            Vec2 d{std::cos(ang) * len, std::sin(ang) * len};
            shape::Capsule cap{p - d, p + d, s.radius};
            c.Fill(shape::Move(cap, s.shadowOffset.x, s.shadowOffset.y), s.shadow);
            if (last >= 0) c.Fill(cap, s.colors[size_t(pick)]);
        }
    }
    void operator()(const tile::Cells& k) {
        c.SetWrap(true);
        for (int i = 0; i < k.count; ++i) {
            Vec2 p = Place();
            float rx = Draw(rng, k.rx);
            float ry = Draw(rng, k.ry);
            float ang = Draw(rng, k.angle);
            auto cell = shape::Rotate(shape::Ellipse{p.x, p.y, rx, ry}, p.x, p.y, ang);
            c.Fill(shape::Grow(cell, k.rim), k.rimColor);
            // Only the shape is rotated and not the paint, so every cell is lit from the same
            // side.
            c.Fill(cell, paint::Radial{{p.x - rx * 0.3f, p.y - ry * 0.3f}, ry, Gradient(k.light, k.dark)});
        }
    }
    void operator()(const tile::Bubbles& b) {
        c.SetWrap(true);
        for (int i = 0; i < b.count; ++i) {
            Vec2 p = Place();
            float r = Draw(rng, b.radius);
            c.Fill(shape::Circle{p.x, p.y, r}, b.fill);
            c.Fill(shape::Outline(shape::Circle{p.x, p.y, r}, b.edgeWidth), b.edge);
            c.Fill(shape::Circle{p.x - r * 0.35f, p.y - r * 0.35f, r * 0.3f}, b.glint);
        }
    }
    void operator()(const tile::Seeds& s) {
        c.SetWrap(true);
        for (const Vec2& at : s.at) {
            // The places are fixed but each seed still uses up a draw, so adding one moves the
            // marks of later steps.
            float ang = Draw(rng, s.angle);
            auto seed = shape::Rotate(shape::Ellipse{at.x, at.y, s.rx, s.ry}, at.x, at.y, ang);
            c.Fill(shape::Grow(seed, s.halo), s.haloColor);
            c.Fill(seed, paint::Vertical{at.y - s.ry, at.y + s.ry, Gradient(s.top, s.bottom)});
            c.Fill(shape::Circle{at.x - s.rx * 0.3f, at.y - s.ry * 0.4f, s.rx * 0.32f}, s.glint);
        }
    }
    void operator()(const tile::Holes& h) {
        c.SetWrap(true);
        for (const shape::Circle& hole : h.at) {
            c.Fill(shape::Move(hole, h.lipOffset.x, h.lipOffset.y), h.lip);
            c.Fill(hole, paint::Vertical{hole.cy - hole.r, hole.cy + hole.r,
                                         Gradient({{0.0f, h.shadow}, {0.55f, h.wall}, {1.0f, h.floor}})});
        }
    }
    void operator()(const tile::Knots& k) {
        c.SetWrap(true);
        for (const Vec2& at : k.at) {
            c.Fill(shape::Ellipse{at.x, at.y, k.rx, k.ry}, k.outer);
            c.Fill(shape::Ellipse{at.x, at.y, k.rx * 0.5f, k.ry * 0.5f}, k.inner);
        }
    }
    void operator()(const tile::Bands& bands) {
        // Each band repeats itself across the edges, so the canvas must not wrap it again.
        c.SetWrap(false);
        for (const tile::Band& b : bands.bands) {
            const Gradient ramp({{0.0f, b.top}, {b.middleAt, b.middle}, {1.0f, b.bottom}});
            // The ramp runs top to bottom across the band, measured the short way round the
            // tile so a band over the edge is shaded the same on both sides.
            c.Fill(BandShape{b.centre, b.half, b.seed}, [&](float, float y) {
                // For centre 0, half 4 and y 126, dy becomes -2 and the ramp is read at (-2 + 4) /
                // 8 = 0.25.
                float dy = y - b.centre;
                dy -= kTile * std::round(dy / kTile);
                return ramp.At((dy + b.half) / (2.0f * b.half));
            });
        }
    }
    void operator()(const tile::Grain& g) {
        c.PaintAll([&](float x, float y) { return GrainAt(x, y, g.light, g.dark, g.seed); });
    }
    void operator()(const tile::Planks& p) {
        c.PaintAll([&](float x, float y) {
            // With height 32, y = 40 falls in plank 1: lightB, grain shifted by 37 px, seed + 1.
            // Height should divide 128 into an even number of planks, or two of the same tone meet
            // at the tile's edge.
            int plank = int(y / p.height);
            Color light = plank % 2 ? p.lightB : p.lightA;
            return GrainAt(x + float(plank) * p.shift, y, light, p.dark, p.seed + uint32_t(plank));
        });
        // Seams across the full width, the ones on the top and bottom edge meeting as one.
        c.SetWrap(false);
        // The extra half pixel keeps the seam at y = 128 despite rounding; it supplies the upper
        // part of the seam that the one at 0 completes. Height must be above zero for the loop to
        // end.
        for (float y = 0.0f; y <= kTile + 0.5f; y += p.height) {
            c.Fill(shape::RoundRect{-2, y - 1.5f, kTile + 2, y + 1.0f, 0}, p.seam);
            c.Fill(shape::RoundRect{-2, y + 1.0f, kTile + 2, y + 2.5f, 0}, p.seamLight);
        }
    }
    void operator()(tile::Painter paint) {
        // A null painter is skipped. The painter starts with whatever wrap setting the steps
        // before left behind.
        if (paint) paint(c, rng);
    }
};

}  // namespace

// Canvas and generator are created anew, so repeated calls start from the same state.
Image TileRecipe::Paint() const {
    Canvas canvas(kSize, kSize);
    Rng rng(seed);
    StepPainter painter{canvas, rng};
    for (const tile::Step& step : steps) std::visit(painter, step);
    return canvas.ToImage();
}

}  // namespace art
