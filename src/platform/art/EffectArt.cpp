#include "art/EffectArt.h"

#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

using namespace shape;
constexpr float kTwoPi = 6.2831853f;

const Color kWhite{1, 1, 1, 1};

Image Stain(uint64_t seed) {
    Canvas c(128, 128);
    Rng rng(seed);
    Blobs splat{{{64, 60, rng.Range(20, 24)}}, 7.0f};
    int lobes = rng.Int(6, 9);
    for (int i = 0; i < lobes; ++i) {
        float ang = kTwoPi * (float(i) + rng.Range(-0.3f, 0.3f)) / float(lobes);
        float dist = rng.Range(14, 26);
        splat.circles.push_back({64 + std::cos(ang) * dist, 60 + std::sin(ang) * dist, rng.Range(7, 14)});
    }
    Group g;
    g.Add(splat);
    // Flung droplets and short streaks around the splat.
    int drops = rng.Int(7, 11);
    for (int i = 0; i < drops; ++i) {
        float ang = rng.Range(0, kTwoPi), dist = rng.Range(38, 54);
        Vec2 p{64 + std::cos(ang) * dist, 60 + std::sin(ang) * dist * 0.9f};
        float r = rng.Range(1.8f, 5.0f);
        if (rng.Uniform() < 0.35f) {
            Vec2 in{64 + std::cos(ang) * (dist - 14), 60 + std::sin(ang) * (dist - 14)};
            g.Add(Capsule{in, p, r * 0.6f});
        }
        g.Add(Circle{p.x, p.y, r});
    }
    // Drips running down the wall, each ending in a bead.
    int drips = rng.Int(2, 4);
    for (int i = 0; i < drips; ++i) {
        float x = 64 + rng.Range(-22, 22), len = rng.Range(14, 40), r = rng.Range(2.5f, 4.0f);
        g.Add(Capsule{{x, 70}, {x, 70 + len}, r});
        g.Add(Circle{x, 70 + len + 1.0f, r + 1.3f});
    }
    c.Fill(g, WithAlpha(kWhite, 0.82f));
    c.Fill(Outline(g, 1.6f), kWhite, 1.0f, Blend::Atop);  // the denser, drying rim
    return c.ToImage();
}

Image Dot() {
    Canvas c(32, 32);
    c.Fill(Circle{16, 16, 12.5f}, paint::Radial{{16, 16}, 13, Gradient(kWhite, WithAlpha(kWhite, 0.85f))}, 3.0f);
    return c.ToImage();
}

Image Drop() {
    Canvas c(32, 48);
    auto drop = Union(Circle{16, 33, 11}, Grow(Polygon{{16, 5}, {25.6f, 29}, {6.4f, 29}}, 0.5f));
    c.Fill(drop, paint::Linear{{8, 10}, {24, 44}, Gradient(kWhite, Color{0.82f, 0.82f, 0.82f, 1})});
    c.Fill(Rotate(Ellipse{12, 31, 2.5f, 5}, 12, 31, 0.3f), kWhite, 1.5f);
    return c.ToImage();
}

Image Confetti() {
    Canvas c(24, 16);
    c.Fill(RoundRect{2.5f, 3.5f, 21.5f, 12.5f, 2.5f}, paint::Vertical{3, 13, Gradient(kWhite, Color{0.84f, 0.84f, 0.84f, 1})});
    return c.ToImage();
}

Image SmallStar() {
    Canvas c(32, 32);
    auto star = Grow(Star(16, 17, 11, 5), 1.5f);
    c.Fill(Grow(star, 3.0f), WithAlpha(kWhite, 0.35f), 5.0f);
    c.Fill(star, kWhite);
    return c.ToImage();
}

Image WaterBlob() {
    Canvas c(64, 64);
    c.PaintAll([](float x, float y) {
        float r = std::sqrt((x - 32.0f) * (x - 32.0f) + (y - 32.0f) * (y - 32.0f)) / 31.0f;
        float f = r < 1.0f ? (1.0f - r * r) * (1.0f - r * r) : 0.0f;
        return WithAlpha(kWhite, f);
    });
    return c.ToImage();
}

Image Playfield() {
    const int w = 270, h = 480;
    Canvas c(w, h);
    Gradient sky({{0.0f, Hex(0x6FCBF5)}, {0.5f, Hex(0xAEE6FB)}, {1.0f, Hex(0xE6F8FF)}});
    c.PaintAll([&](float x, float y) {
        Color base = sky.At(y / float(h));
        // A soft light from the top centre.
        float glow = std::exp(-(((x - 135) * (x - 135)) / 18000.0f + (y * y) / 60000.0f));
        return Shade(base, 0.18f * glow);
    });
    // Staggered soft polka dots, fainter towards the bottom where the blender sits.
    for (int row = 0; row < 18; ++row)
        for (int col = 0; col < 10; ++col) {
            float x = float(col) * 30.0f + (row % 2 ? 15.0f : 0.0f);
            float y = float(row) * 28.0f + 10.0f;
            float a = 0.2f * (1.0f - y / float(h) * 0.7f);
            c.Fill(Circle{x, y, row % 2 ? 4.0f : 5.5f}, WithAlpha(kWhite, a), 1.5f);
        }
    return c.ToImage();
}

Image Wall() {
    Canvas c(128, 128);
    c.PaintAll([](float, float) { return Hex(0xC6DCE8); });
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            float x0 = float(tx) * 32.0f + 1.5f, y0 = float(ty) * 32.0f + 1.5f;
            RoundRect tile{x0, y0, x0 + 29, y0 + 29, 4};
            c.Fill(tile, paint::Vertical{y0, y0 + 29, Gradient(Hex(0xFBFEFF), Hex(0xE4F0F7))});
            c.Fill(Intersect(tile, Capsule{{x0 + 2, y0 + 16}, {x0 + 16, y0 + 2}, 3.0f}),
                   WithAlpha(kWhite, 0.8f), 2.0f);
        }
    return c.ToImage();
}

// The blender seen from the front, 352x192 for the world box x -2.2..2.2 below y -3.23 (80 px a
// unit): the glass jug from its mouth (y 10, x 20..332) down to the collar (y 100), and the
// motor base under it past the bottom of the screen. The glass is only edges, reflections and a
// faint body, so that the liquid and the pieces inside show through it.
Image Blender() {
    const int w = 352, h = 192;
    Canvas c(w, h);
    // The base, with its dial and two buttons.
    RoundRect base{40, 96, 312, 240, 28};
    c.Fill(Grow(base, 2.0f), Hex(0x2A2F45, 0.55f));
    c.Fill(base, paint::Vertical{96, 192, Gradient({{0.0f, Hex(0xF6F8FB)}, {0.4f, Hex(0xDDE2EB)}, {1.0f, Hex(0xA3ADBF)}})});
    c.Fill(RoundRect{52, 112, 300, 124, 6}, paint::Vertical{112, 124, Gradient(WithAlpha(kWhite, 0.7f), WithAlpha(kWhite, 0.0f))},
           1.0f, Blend::Atop);
    c.Fill(Circle{176, 146, 17}, Hex(0x2A2F45, 0.5f));
    c.Fill(Circle{176, 146, 14.5f}, paint::Radial{{171, 140}, 20, Gradient(Hex(0xFFFFFF), Hex(0xB9C1D0))});
    c.Fill(Capsule{{176, 146}, {184, 136}, 2.5f}, Hex(0xE8453C));
    for (float x : {110.0f, 242.0f}) {
        c.Fill(RoundRect{x - 15, 139, x + 15, 153, 7}, Hex(0x2A2F45, 0.45f));
        c.Fill(RoundRect{x - 13, 140, x + 13, 152, 6}, paint::Vertical{140, 152, Gradient(Hex(0xFFE45C), Hex(0xFFA620))});
    }
    // The steel collar the jug stands in.
    c.Fill(RoundRect{24, 92, 328, 110, 8}, paint::Vertical{92, 110, Gradient({{0.0f, Hex(0xF1F5FA)}, {0.45f, Hex(0xA4AFC0)},
                                                                                {1.0f, Hex(0x677387)}})});
    c.Fill(Outline(RoundRect{24, 92, 328, 110, 8}, 1.0f), Hex(0x3E4A60, 0.6f));
    // Glass: a faint body, its walls bright at the edges, two long reflections and the scale.
    Polygon glass{{20, 8}, {332, 8}, {324, 94}, {28, 94}};
    c.Fill(glass, paint::Vertical{8, 94, Gradient(Hex(0xE8FAFF, 0.08f), Hex(0xBFEFFF, 0.2f))});
    for (float side : {-1.0f, 1.0f}) {
        const float top = 176 + side * 156, bottom = 176 + side * 148;
        c.Fill(Capsule{{top, 6}, {bottom, 94}, 3.4f}, Hex(0xD8F3FF, 0.55f));
        c.Fill(Capsule{{top - side * 1.2f, 6}, {bottom - side * 1.2f, 94}, 1.1f}, WithAlpha(kWhite, 0.95f));
        c.Fill(Capsule{{top + side * 2.6f, 6}, {bottom + side * 2.6f, 94}, 0.8f}, Hex(0x3E7FA8, 0.55f));
        c.Fill(Circle{top, 6, 4.2f}, WithAlpha(kWhite, 0.95f));
        c.Fill(Outline(Circle{top, 6, 4.2f}, 0.8f), Hex(0x3E7FA8, 0.6f));
    }
    c.Fill(Capsule{{44, 18}, {50, 84}, 4.0f}, WithAlpha(kWhite, 0.32f), 3.0f);
    c.Fill(Capsule{{58, 18}, {62, 56}, 2.0f}, WithAlpha(kWhite, 0.26f), 2.0f);
    c.Fill(Capsule{{306, 22}, {300, 80}, 2.5f}, WithAlpha(kWhite, 0.22f), 3.0f);
    for (int i = 1; i <= 3; ++i) {
        const float y = 94.0f - float(i) * 21.0f, x = 318.0f - float(i) * 2.0f;
        c.Fill(Capsule{{x - 16, y}, {x - 4, y}, 1.3f}, WithAlpha(kWhite, 0.6f));
    }
    c.DropShadow(0, 3, 5, Hex(0x000000, 0.2f));
    return c.ToImage();
}

// One blade of the blender seen from the side, its root at the left: 96x32.
Image Blade() {
    Canvas c(96, 32);
    Polygon blade{{2, 12}, {60, 8}, {86, 11}, {94, 15}, {92, 18}, {62, 24}, {2, 20}};
    c.Fill(Grow(blade, 1.2f), Hex(0x2E3644, 0.85f));
    c.Fill(blade, paint::Vertical{8, 24, Gradient({{0.0f, Hex(0xFFFFFF)}, {0.35f, Hex(0xD3D9E2)}, {1.0f, Hex(0x7C8797)}})});
    c.Fill(Capsule{{8, 12.5f}, {80, 11.5f}, 0.9f}, WithAlpha(kWhite, 0.9f));
    return c.ToImage();
}

// The nut that holds the blades: 48x48.
Image Hub() {
    Canvas c(48, 48);
    c.Fill(Circle{24, 25, 19}, Hex(0x2E3644, 0.8f));
    c.Fill(Circle{24, 24, 17}, paint::Radial{{18, 17}, 26, Gradient(Hex(0xFFFFFF), Hex(0x8994A5))});
    c.Fill(Grow(Polygon{{24, 13}, {33.5f, 18.5f}, {33.5f, 29.5f}, {24, 35}, {14.5f, 29.5f}, {14.5f, 18.5f}}, 1.0f),
           paint::Vertical{12, 36, Gradient(Hex(0xE9EDF2), Hex(0x6E7888))});
    c.Fill(Circle{24, 24, 4}, Hex(0x4A5363));
    return c.ToImage();
}

// The smear of fast blades: 128x32, brightest in the middle, tintable.
Image BladeBlur() {
    Canvas c(128, 32);
    c.PaintAll([](float x, float y) {
        const float u = (x - 64.0f) / 62.0f, v = (y - 16.0f) / 12.0f;
        const float r = u * u + v * v;
        const float a = r < 1.0f ? (1.0f - r) * (0.55f + 0.45f * std::fabs(u)) : 0.0f;
        return WithAlpha(Hex(0xE6ECF4), Clamp01(a));
    });
    return c.ToImage();
}

}  // namespace

void EffectArt::Register(PictureLibrary& lib) {
    for (int i = 1; i <= kStainCount; ++i)
        lib.Register("stain/" + std::to_string(i), [i](PictureLibrary&) { return Stain(uint64_t(i) * 7919u); });
    auto add = [&lib](const char* name, Image (*make)()) {
        lib.Register(name, [make](PictureLibrary&) { return make(); });
    };
    add("particle/dot", Dot);
    add("particle/drop", Drop);
    add("particle/confetti", Confetti);
    add("particle/star", SmallStar);
    add("water/blob", WaterBlob);
    add("bg/playfield", Playfield);
    add("bg/wall", Wall);
    add("bg/blender", Blender);
    add("blender/blade", Blade);
    add("blender/hub", Hub);
    add("blender/blur", BladeBlur);
}

}  // namespace art
