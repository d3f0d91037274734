#include "art/ChapterArt.h"

#include <cmath>

#include "art/Canvas.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

using namespace shape;

constexpr int kW = ChapterArt::kWidth, kH = ChapterArt::kHeight;
constexpr float kTwoPi = 6.2831853f;
// Where the play field's parts fall on the picture (the field is 10.6 units tall from y 5.4): the
// HUD above kHudBottom, the chute's top at kChuteTop, below it only the chute and the blender.
// A taller phone shows the picture's top rows again above it, upside down, up to kMirrored on a
// 21:9 screen: nothing there has an up and a down.
constexpr float kHudBottom = 70.0f, kChuteTop = 362.0f, kMirrored = 150.0f;

const Color kWhite{1, 1, 1, 1};

// A vertical gradient with a faint noise grain, so large areas do not band.
void Ground(Canvas& c, const Gradient& ramp, uint32_t seed, float grain = 0.025f) {
    c.PaintAll([&](float x, float y) {
        const float n = Noise::Fractal(x / 24.0f, y / 24.0f, 0, 3, seed) - 0.5f;
        return Shade(ramp.At(y / float(kH)), grain * n * 2.0f);
    });
}

// A soft light spot, lightening what is under it.
void Glow(Canvas& c, float x, float y, float r, Color color, float strength) {
    c.Fill(Circle{x, y, r}, paint::Radial{{x, y}, r, Gradient(WithAlpha(color, strength), WithAlpha(color, 0.0f))}, 1.0f);
}

// A cord sagging between the picture's sides: `sag` px at the middle.
template <class F>
void Cord(Canvas& c, float y0, float sag, float width, Color color, F&& offset) {
    Vec2 last{-10, y0 + offset(-10.0f)};
    for (float x = -4; x <= kW + 10; x += 6) {
        const float t = x / float(kW);
        const Vec2 p{x, y0 + sag * 4 * t * (1 - t) + offset(x)};
        c.Fill(Capsule{last, p, width}, color);
        last = p;
    }
}

// Darkens the picture's sides a little, drawing the eye to the middle where the items are.
void Vignette(Canvas& c, float strength) {
    c.PaintAll(
        [&](float x, float) {
            const float d = std::fabs(x - kW * 0.5f) / (kW * 0.5f);
            return Color{0, 0, 0, strength * d * d};
        },
        Blend::Over);
}

// ------------------------------------------------------------------------------------ kitchen
Image Kitchen() {
    Canvas c(kW, kH);
    Ground(c, Gradient({{0.0f, Hex(0xFDF1DF)}, {0.6f, Hex(0xFBE7CC)}, {1.0f, Hex(0xF3D6B4)}}), 71);
    // Subway tiles, staggered, their grout barely darker than the glaze.
    for (int row = 0; row * 22 < int(kChuteTop); ++row)
        for (int col = -1; col * 44 < kW + 44; ++col) {
            const float x = float(col) * 44.0f + (row % 2 ? 22.0f : 0.0f), y = float(row) * 22.0f + 4.0f;
            RoundRect tile{x + 1.2f, y + 1.2f, x + 42.8f, y + 20.8f, 4.0f};
            c.Fill(Outline(tile, 0.6f), Hex(0xC9A27C, 0.13f));
            c.Fill(Capsule{{x + 6, y + 5}, {x + 22, y + 5}, 1.4f}, WithAlpha(kWhite, 0.22f), 1.5f);
        }
    // Morning light through a window off to the upper left.
    Glow(c, 40, 90, 170, Hex(0xFFFBEA), 0.55f);
    // A high shelf with jars, faint behind the play.
    const float shelf = kMirrored + 40.0f;
    c.Fill(RoundRect{-4, shelf, 92, shelf + 6, 2}, Hex(0xC79466, 0.35f));
    for (int i = 0; i < 3; ++i) {
        const float x = 12.0f + float(i) * 26.0f, h = 20.0f + float(i % 2) * 6.0f;
        c.Fill(RoundRect{x, shelf - h, x + 18, shelf, 4}, Hex(0xE8C9A8, 0.35f));
        c.Fill(RoundRect{x - 1, shelf - h - 4, x + 19, shelf - h + 2, 2}, Hex(0xD98C6A, 0.35f));
    }
    // The counter the blender stands on, and the cupboards under it.
    c.Fill(RoundRect{-4, kChuteTop + 14, kW + 4, kH + 4, 0}, paint::Vertical{kChuteTop + 14, kH, Gradient(Hex(0xA8D8C8), Hex(0x86C0AE))});
    for (float x : {-30.0f, 60.0f, 150.0f, 240.0f}) {
        c.Fill(Outline(RoundRect{x + 6, kChuteTop + 30, x + 84, kH + 10, 6}, 1.0f), Hex(0x5E9C88, 0.45f));
        c.Fill(Capsule{{x + 70, kChuteTop + 44}, {x + 70, kChuteTop + 60}, 2.2f}, Hex(0xF4F1EA, 0.8f));
    }
    c.Fill(RoundRect{-4, kChuteTop, kW + 4, kChuteTop + 16, 3},
           paint::Vertical{kChuteTop, kChuteTop + 16, Gradient({{0.0f, Hex(0xE9C79C)}, {0.3f, Hex(0xD7A877)}, {1.0f, Hex(0xAE7A4C)}})});
    c.Fill(RoundRect{-4, kChuteTop, kW + 4, kChuteTop + 2.5f, 1}, WithAlpha(kWhite, 0.45f));
    Vignette(c, 0.08f);
    return c.ToImage();
}

// ------------------------------------------------------------------------------------ garden
Image Garden() {
    Canvas c(kW, kH);
    Ground(c, Gradient({{0.0f, Hex(0xBFE6FA)}, {0.55f, Hex(0xDDF3F4)}, {0.75f, Hex(0xE8F6E0)}, {1.0f, Hex(0xCFEAB8)}}), 72);
    Glow(c, 210, 40, 150, Hex(0xFFF8DC), 0.5f);
    // Clouds, soft and pale.
    Rng rng(7201);
    for (int i = 0; i < 6; ++i) {
        const float x = rng.Range(-20, kW + 20), y = rng.Range(20, 210), s = rng.Range(0.7f, 1.3f);
        Blobs cloud{{{x, y, 16 * s}, {x + 18 * s, y - 6 * s, 20 * s}, {x + 40 * s, y, 15 * s}, {x + 20 * s, y + 6 * s, 15 * s}}, 8.0f};
        c.Fill(cloud, WithAlpha(kWhite, 0.45f), 4.0f);
    }
    // Hills in the distance, then a hedge with a few flowers.
    c.Fill(Blobs{{{40, 420, 120}, {200, 430, 140}, {320, 410, 100}}, 30.0f}, Hex(0xB8DDA0, 0.65f), 6.0f);
    Blobs hedge{{}, 10.0f};
    for (int i = 0; i < 12; ++i) hedge.circles.push_back({float(i) * 26.0f - 8.0f, kChuteTop - 6.0f + 6.0f * std::sin(float(i) * 1.7f), 22.0f});
    c.Fill(hedge, paint::Vertical{kChuteTop - 30, kChuteTop + 20, Gradient(Hex(0x8DCB76), Hex(0x6DB05A))}, 2.0f);
    for (int i = 0; i < 22; ++i) {
        const float x = rng.Range(0, kW), y = rng.Range(kChuteTop - 22, kChuteTop + 8);
        const Color petal = i % 3 == 0 ? Hex(0xFFF3A0) : (i % 3 == 1 ? Hex(0xFFC2D8) : Hex(0xFFFFFF));
        c.Fill(Circle{x, y, 2.6f}, WithAlpha(petal, 0.85f));
        c.Fill(Circle{x, y, 1.0f}, Hex(0xF0A020, 0.8f));
    }
    // The lawn the blender stands on.
    c.Fill(RoundRect{-4, kChuteTop + 12, kW + 4, kH + 4, 0}, paint::Vertical{kChuteTop + 12, kH, Gradient(Hex(0x93D26F), Hex(0x6EB552))});
    for (int i = 0; i < 90; ++i) {
        const float x = rng.Range(0, kW), y = rng.Range(kChuteTop + 16, kH);
        c.Fill(Capsule{{x, y}, {x + rng.Range(-2, 2), y - rng.Range(4, 8)}, 0.7f}, Hex(0x4E9A3C, 0.35f));
    }
    Vignette(c, 0.06f);
    return c.ToImage();
}

// ------------------------------------------------------------------------------------- beach
Image Beach() {
    Canvas c(kW, kH);
    const float horizon = 300.0f;
    Ground(c, Gradient({{0.0f, Hex(0xA9DDF6)}, {0.45f, Hex(0xD2EEF8)}, {horizon / kH, Hex(0xFFF0D8)}, {1.0f, Hex(0xFFF0D8)}}), 73);
    Glow(c, 70, horizon - 40, 130, Hex(0xFFE9B0), 0.55f);
    c.Fill(Circle{70, horizon - 40, 22}, Hex(0xFFF4CF, 0.8f), 3.0f);
    // The sea, its far edge soft, with lines of swell.
    c.Fill(RoundRect{-4, horizon, kW + 4, kChuteTop + 8, 0},
           paint::Vertical{horizon, kChuteTop + 8, Gradient({{0.0f, Hex(0x9FDCEB)}, {0.6f, Hex(0x7FCFE3)}, {1.0f, Hex(0x6CC4DC)}})}, 2.0f);
    Rng rng(7301);
    for (int i = 0; i < 14; ++i) {
        const float x = rng.Range(-20, kW), y = rng.Range(horizon + 6, kChuteTop), w = rng.Range(16, 40);
        c.Fill(Capsule{{x, y}, {x + w, y}, 0.9f}, WithAlpha(kWhite, 0.45f), 1.5f);
    }
    // Sand, with the foam's wavy edge on it.
    c.Fill(RoundRect{-4, kChuteTop + 10, kW + 4, kH + 4, 0}, paint::Vertical{kChuteTop + 10, kH, Gradient(Hex(0xF7E2B5), Hex(0xEBCB92))});
    Cord(c, kChuteTop + 11, 0, 2.2f, WithAlpha(kWhite, 0.6f), [](float x) { return 2.5f * std::sin(x / 13.0f); });
    for (int i = 0; i < 120; ++i) c.Fill(Circle{rng.Range(0, kW), rng.Range(kChuteTop + 20, kH), rng.Range(0.4f, 1.0f)}, Hex(0xC9A66A, 0.4f));
    // Seabirds far off, high above the sea.
    for (int i = 0; i < 3; ++i) {
        const float x = 150.0f + float(i) * 28.0f, y = kMirrored + 30.0f + float(i % 2) * 16.0f;
        c.Fill(Arc{x - 4, y, 5, 0.8f, 3.6f, 5.6f}, Hex(0x5A7A8C, 0.4f));
        c.Fill(Arc{x + 4, y, 5, 0.8f, 3.8f, 5.8f}, Hex(0x5A7A8C, 0.4f));
    }
    Vignette(c, 0.06f);
    return c.ToImage();
}

// ------------------------------------------------------------------------------ night market
Image NightMarket() {
    Canvas c(kW, kH);
    Ground(c, Gradient({{0.0f, Hex(0x262A5E)}, {0.5f, Hex(0x3A3272)}, {0.8f, Hex(0x553A78)}, {1.0f, Hex(0x5E3F6E)}}), 74, 0.03f);
    Rng rng(7401);
    // Stars, a few bright ones.
    for (int i = 0; i < 40; ++i) c.Fill(Circle{rng.Range(0, kW), rng.Range(0, 260), rng.Range(0.5f, 1.2f)}, WithAlpha(kWhite, rng.Range(0.25f, 0.6f)));
    // Strings of lights sagging across, their bulbs glowing warm.
    for (int s = 0; s < 3; ++s) {
        const float y0 = kMirrored + float(s) * 70.0f, sag = 22.0f;
        Cord(c, y0 + 6.0f * float(s % 2), sag, 0.6f, Hex(0x1A1530, 0.55f), [](float) { return 0.0f; });
        for (int i = 0; i < 9; ++i) {
            const float x = 10.0f + float(i) * 31.0f + float(s) * 9.0f, t = x / float(kW);
            const float y = y0 + sag * 4 * t * (1 - t) + 6.0f * float(s % 2) + 4.0f;
            const Color bulb = i % 3 == 0 ? Hex(0xFFD27A) : (i % 3 == 1 ? Hex(0xFF9C7A) : Hex(0xFFF0B0));
            Glow(c, x, y, 14, bulb, 0.28f);
            c.Fill(Circle{x, y, 2.4f}, WithAlpha(bulb, 0.9f));
        }
    }
    // Paper lanterns at the sides.
    for (float x : {24.0f, 246.0f}) {
        const float y = 270.0f;
        Glow(c, x, y, 40, Hex(0xFF7A5A), 0.3f);
        c.Fill(Ellipse{x, y, 13, 16}, paint::Vertical{y - 16, y + 16, Gradient(Hex(0xFF8A60, 0.75f), Hex(0xC8403A, 0.75f))});
        for (float dy : {-8.0f, 0.0f, 8.0f}) c.Fill(Capsule{{x - 12, y + dy}, {x + 12, y + dy}, 0.5f}, Hex(0x7A2030, 0.35f));
        c.Fill(RoundRect{x - 6, y - 19, x + 6, y - 15, 1}, Hex(0x2A1A30, 0.7f));
    }
    // Stalls: striped awnings, and their wooden counters under the blender.
    for (int i = 0; i < 3; ++i) {
        const float x0 = float(i) * 96.0f - 12.0f, y = kChuteTop - 26.0f;
        Polygon awning({{x0, y}, {x0 + 92, y}, {x0 + 98, y + 18}, {x0 - 6, y + 18}});
        c.Fill(awning, Hex(0xE9E1F2, 0.5f));
        for (int k = 0; k < 6; ++k)
            c.Fill(Intersect(awning, RoundRect{x0 - 6 + float(k) * 18.0f, y - 2, x0 + 3 + float(k) * 18.0f, y + 20, 0}),
                   Hex(i == 1 ? 0xE0506A : 0x3E9AA8, 0.55f));
    }
    c.Fill(RoundRect{-4, kChuteTop + 10, kW + 4, kH + 4, 0}, paint::Vertical{kChuteTop + 10, kH, Gradient(Hex(0x6A4632), Hex(0x4A2F24))});
    for (float y = kChuteTop + 24; y < kH; y += 16) c.Fill(Capsule{{-4, y}, {kW + 4, y}, 0.6f}, Hex(0x2E1C16, 0.5f));
    Vignette(c, 0.1f);
    return c.ToImage();
}

// ------------------------------------------------------------------------------------- party
Image Party() {
    Canvas c(kW, kH);
    Ground(c, Gradient({{0.0f, Hex(0xFFD9EC)}, {0.5f, Hex(0xF3DCFA)}, {1.0f, Hex(0xDCD6FF)}}), 75);
    Rng rng(7501);
    const Color confetti[] = {Hex(0xFF7AA8), Hex(0xFFC94A), Hex(0x6CCFF6), Hex(0x9B7BFF), Hex(0x7EE0A0)};
    for (int i = 0; i < 70; ++i) {
        const float x = rng.Range(0, kW), y = rng.Range(kHudBottom, kChuteTop), a = rng.Range(0, kTwoPi);
        c.Fill(Rotate(RoundRect{x - 3, y - 1.3f, x + 3, y + 1.3f, 0.8f}, x, y, a), WithAlpha(confetti[i % 5], 0.32f));
    }
    // Balloons at the sides, on their strings.
    struct Balloon {
        float x, y;
        Color color;
    };
    for (const Balloon& b : {Balloon{28, 250, Hex(0xFF8AB4)}, Balloon{52, 290, Hex(0x8FD8FF)}, Balloon{236, 240, Hex(0xFFD36A)},
                             Balloon{250, 286, Hex(0xB79BFF)}}) {
        c.Fill(Capsule{{b.x, b.y + 20}, {b.x + 4, b.y + 70}, 0.5f}, Hex(0x8A6A9A, 0.35f));
        c.Fill(Ellipse{b.x, b.y, 16, 20}, WithAlpha(b.color, 0.55f), 1.5f);
        c.Fill(Ellipse{b.x - 5, b.y - 7, 4, 6}, WithAlpha(kWhite, 0.45f), 2.0f);
    }
    // Bunting across the top.
    for (int row = 0; row < 2; ++row) {
        const float y0 = kMirrored + 10.0f + float(row) * 56.0f;
        Cord(c, y0, 14, 0.6f, Hex(0x8A6A9A, 0.5f), [](float) { return 0.0f; });
        for (int i = 0; i < 10; ++i) {
            const float x = float(i) * 29.0f + float(row) * 14.0f, t = (x + 10) / float(kW), y = y0 + 14 * 4 * t * (1 - t);
            c.Fill(Polygon({{x, y}, {x + 20, y}, {x + 10, y + 16}}), WithAlpha(confetti[(i + row * 2) % 5], 0.6f));
        }
    }
    // A striped floor for the blender.
    c.Fill(RoundRect{-4, kChuteTop + 10, kW + 4, kH + 4, 0}, paint::Vertical{kChuteTop + 10, kH, Gradient(Hex(0xF7B8D6), Hex(0xE69BC4))});
    for (float x = -40; x < kW + 40; x += 28) c.Fill(Polygon({{x, kChuteTop + 10}, {x + 14, kChuteTop + 10}, {x + 34, kH}, {x + 20, kH}}), WithAlpha(kWhite, 0.22f));
    Vignette(c, 0.06f);
    return c.ToImage();
}

}  // namespace

void ChapterArt::Register(PictureLibrary& library) {
    auto add = [&library](const char* name, Image (*make)()) {
        library.Register(name, [make](PictureLibrary&) { return make(); });
    };
    add("bg/kitchen", Kitchen);
    add("bg/garden", Garden);
    add("bg/beach", Beach);
    add("bg/market", NightMarket);
    add("bg/party", Party);
}

}  // namespace art
