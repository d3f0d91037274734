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

Image Blender() {
    const int w = 320, h = 256;
    Canvas c(w, h);
    Polygon jarShape{{34, 14}, {286, 14}, {252, 184}, {68, 184}};
    auto jar = Grow(jarShape, 6.0f);
    RoundRect base{58, 182, 262, 250, 24};
    // Base first: the jar's glass sits in front of it.
    c.Fill(Grow(base, 2.0f), Hex(0x2A2370, 0.7f));
    c.Fill(base, paint::Vertical{182, 250, Gradient({{0.0f, Hex(0x8C7DFF)}, {0.5f, Hex(0x5B4BE8)},
                                                     {1.0f, Hex(0x3E30B8)}})});
    c.Fill(RoundRect{68, 186, 252, 204, 9}, paint::Vertical{186, 204, Gradient(WithAlpha(kWhite, 0.5f), WithAlpha(kWhite, 0.05f))},
           1.0f, Blend::Atop);
    c.Fill(Circle{160, 222, 17}, Hex(0x2A2370, 0.6f));
    c.Fill(Circle{160, 222, 15}, paint::Vertical{207, 237, Gradient(Hex(0xFFFFFF), Hex(0xC9CFE6))});
    c.Fill(Capsule{{160, 222}, {168, 212}, 2.5f}, Hex(0xE8453C));
    for (float x : {104.0f, 216.0f}) {
        c.Fill(Circle{x, 224, 8}, Hex(0x2A2370, 0.5f));
        c.Fill(Circle{x, 224, 6.5f}, paint::Vertical{217, 231, Gradient(Hex(0xFFE45C), Hex(0xFFA620))});
    }
    // Blades at the bottom of the jar.
    c.Fill(Rotate(Ellipse{160, 172, 34, 5}, 160, 172, 0.18f), paint::Vertical{165, 180, Gradient(Hex(0xF2F5F9), Hex(0x8E99A8))});
    c.Fill(Rotate(Ellipse{160, 172, 24, 4}, 160, 172, -0.35f), paint::Vertical{166, 178, Gradient(Hex(0xE2E7EE), Hex(0x7C8898))});
    c.Fill(Circle{160, 172, 6}, Hex(0x5A6474));
    // Glass: a faint body, bright rims, and reflections.
    c.Fill(jar, paint::Vertical{8, 190, Gradient(Hex(0xE8FAFF, 0.22f), Hex(0xBFEFFF, 0.32f))});
    c.Fill(Outline(jar, 2.2f), Hex(0x3E7FA8, 0.55f));
    c.Fill(Outline(Grow(jar, -3.0f), 1.2f), WithAlpha(kWhite, 0.7f));
    c.Fill(RoundRect{26, 4, 294, 20, 8}, paint::Vertical{4, 20, Gradient(WithAlpha(kWhite, 0.95f), Hex(0xCFEFFF, 0.9f))});
    c.Fill(Outline(RoundRect{26, 4, 294, 20, 8}, 1.2f), Hex(0x3E7FA8, 0.6f));
    c.Fill(Capsule{{58, 34}, {80, 160}, 5.0f}, WithAlpha(kWhite, 0.45f), 3.0f);
    c.Fill(Capsule{{76, 34}, {90, 110}, 2.5f}, WithAlpha(kWhite, 0.35f), 2.0f);
    c.Fill(Capsule{{262, 40}, {246, 150}, 3.0f}, WithAlpha(kWhite, 0.3f), 3.0f);
    for (int i = 1; i <= 3; ++i) {
        float y = 184.0f - float(i) * 40.0f;
        float half = 92.0f + float(i) * 8.0f;
        c.Fill(Capsule{{160 + half - 26, y}, {160 + half - 8, y}, 1.5f}, WithAlpha(kWhite, 0.6f));
    }
    c.DropShadow(0, 4, 6, Hex(0x000000, 0.25f));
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
}

}  // namespace art
