#include "art/ItemArt.h"

#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/ItemBaker.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

constexpr int kTile = 128;
constexpr float kTwoPi = 6.2831853f;

float Fbm(float x, float y, float cell, int octaves, uint32_t seed) {
    int period = int(float(kTile) / cell);
    return Noise::Fractal(x / cell, y / cell, period, octaves, seed);
}

// Scatters `count` discs of random radius over a tile (wrapping at the edges).
template <class Draw>
void Scatter(Rng& rng, int count, Draw draw) {
    for (int i = 0; i < count; ++i) {
        float x = rng.Range(0, float(kTile)), y = rng.Range(0, float(kTile));
        draw(x, y, rng);
    }
}

Image WatermelonSkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        float wob = (Fbm(x, y, 32, 2, 11) - 0.5f) * 16.0f;
        float s = std::sin((x + wob) / float(kTile) * kTwoPi * 5.0f);
        float jag = (Fbm(x, y, 8, 2, 12) - 0.5f) * 0.7f;
        float t = SmoothStep(0.05f, 0.35f, s + jag);
        Color light = Mix(Hex(0x5FBF4B), Hex(0x7AD35A), Fbm(x, y, 16, 3, 13));
        Color dark = Mix(Hex(0x1C6E2A), Hex(0x24843A), Fbm(x, y, 16, 2, 14));
        return Mix(light, dark, t);
    });
    c.SetWrap(true);
    Rng rng(101);
    Scatter(rng, 50, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.6f, 1.4f)}, Hex(0xB6F08A, r.Range(0.25f, 0.5f)));
    });
    return c.ToImage();
}

Image WatermelonFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        float n = Fbm(x, y, 16, 3, 21);
        float fibre = Fbm(x * 4.0f, y, 32, 2, 22);
        Color base = Mix(Hex(0xE92A42), Hex(0xFF5566), n);
        return Shade(base, (fibre - 0.5f) * 0.16f);
    });
    c.SetWrap(true);
    Rng rng(202);
    // Juice glints, then seeds.
    Scatter(rng, 40, [&](float x, float y, Rng& r) {
        c.Fill(shape::Ellipse{x, y, r.Range(0.8f, 1.6f), r.Range(1.6f, 3.0f)},
               Hex(0xFF9AA0, r.Range(0.3f, 0.6f)));
    });
    const Vec2 seeds[] = {{14, 20}, {58, 12}, {100, 34}, {34, 66}, {84, 78}, {120, 96},
                          {16, 110}, {62, 116}};
    for (const Vec2& s : seeds) {
        float ang = rng.Range(-0.5f, 0.5f);
        auto seed = shape::Rotate(shape::Ellipse{s.x, s.y, 3.4f, 5.8f}, s.x, s.y, ang);
        c.Fill(shape::Grow(seed, 1.6f), Hex(0xFFB8B0, 0.55f));
        c.Fill(seed, paint::Vertical{s.y - 6, s.y + 6, Gradient(Hex(0x4A2E22), Hex(0x1A0F0B))});
        c.Fill(shape::Circle{s.x - 1.0f, s.y - 2.4f, 1.1f}, Hex(0xFFFFFF, 0.7f));
    }
    return c.ToImage();
}

Image OrangeSkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xFF8A0C), Hex(0xFFA630), Fbm(x, y, 16, 3, 31));
    });
    c.SetWrap(true);
    Rng rng(303);
    Scatter(rng, 260, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.6f, 1.3f)}, Hex(0xD86A00, r.Range(0.3f, 0.6f)));
    });
    Scatter(rng, 70, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.5f, 1.0f)}, Hex(0xFFD699, r.Range(0.4f, 0.7f)));
    });
    return c.ToImage();
}

Image OrangeFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xFF9B12), Hex(0xFFB23A), Fbm(x, y, 16, 2, 41));
    });
    c.SetWrap(true);
    Rng rng(404);
    Scatter(rng, 110, [&](float x, float y, Rng& r) {
        float rx = r.Range(2.2f, 3.6f), ry = r.Range(5.5f, 9.0f);
        auto cell = shape::Rotate(shape::Ellipse{x, y, rx, ry}, x, y, r.Range(-0.6f, 0.6f));
        c.Fill(shape::Grow(cell, 0.8f), Hex(0xF08400, 0.45f));
        c.Fill(cell, paint::Radial{{x - rx * 0.3f, y - ry * 0.3f}, ry,
                                   Gradient(Hex(0xFFE08A), Hex(0xFFAA2A))});
    });
    Scatter(rng, 30, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.6f, 1.1f)}, Hex(0xFFFFFF, 0.6f));
    });
    return c.ToImage();
}

Image CakeSkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xFF86B4), Hex(0xFFA8CA), Fbm(x, y, 32, 3, 51));
    });
    c.SetWrap(true);
    Rng rng(505);
    const Color sprinkle[] = {Hex(0xFFFFFF), Hex(0xFFE14D), Hex(0x5BC8FF), Hex(0x7CE06A),
                              Hex(0xB07CFF), Hex(0xFF5A5A)};
    Scatter(rng, 46, [&](float x, float y, Rng& r) {
        float ang = r.Range(0, kTwoPi), len = r.Range(2.5f, 4.0f);
        Vec2 d{std::cos(ang) * len, std::sin(ang) * len};
        shape::Capsule cap{Vec2{x, y} - d, Vec2{x, y} + d, 1.5f};
        c.Fill(shape::Move(cap, 0.6f, 1.0f), Hex(0xC2476F, 0.35f));
        c.Fill(cap, sprinkle[r.Int(0, 5)]);
    });
    return c.ToImage();
}

Image CakeFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xF5C86E), Hex(0xFBDA8E), Fbm(x, y, 16, 3, 61));
    });
    c.SetWrap(true);
    Rng rng(606);
    Scatter(rng, 180, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.7f, 1.8f)}, Hex(0xD9A04A, r.Range(0.35f, 0.7f)));
    });
    c.SetWrap(false);
    // Cream and jam layers; their wobble repeats every tile so the layers tile seamlessly.
    struct Band {
        float centre, half;
        uint32_t seed;
        float operator()(float x, float y) const {
            float wob = std::sin(x / float(kTile) * kTwoPi * 2.0f + float(seed)) * 1.6f +
                        (Fbm(x, 0.0f, 16, 2, seed) - 0.5f) * 3.0f;
            float dy = y - centre - wob;
            dy -= float(kTile) * std::round(dy / float(kTile));
            return std::fabs(dy) - half;
        }
        Box Bounds() const { return {0, 0, float(kTile), float(kTile)}; }
    };
    auto cream = [&](float centre, uint32_t seed) {
        c.Fill(Band{centre, 6.0f, seed},
               paint::Vertical{centre - 6, centre + 6,
                               Gradient({{0.0f, Hex(0xFFFFFF)}, {0.6f, Hex(0xFFF4E2)},
                                         {1.0f, Hex(0xF2DCC0)}})});
    };
    auto jam = [&](float centre, uint32_t seed) {
        c.Fill(Band{centre, 4.0f, seed},
               paint::Vertical{centre - 4, centre + 4,
                               Gradient({{0.0f, Hex(0xFF6A84)}, {0.5f, Hex(0xE0304F)},
                                         {1.0f, Hex(0xB81E3C)}})});
    };
    cream(48, 71);
    jam(58, 71);
    cream(112, 72);
    jam(122, 72);
    return c.ToImage();
}

Image CheeseSkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xE8A22A), Hex(0xF6BF48), Fbm(x, y, 16, 3, 81));
    });
    c.SetWrap(true);
    Rng rng(808);
    Scatter(rng, 90, [&](float x, float y, Rng& r) {
        c.Fill(shape::Circle{x, y, r.Range(0.5f, 1.1f)}, Hex(0xB87A10, r.Range(0.25f, 0.5f)));
    });
    return c.ToImage();
}

Image CheeseFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0xFFD24A), Hex(0xFFE27C), Fbm(x, y, 32, 3, 91));
    });
    c.SetWrap(true);
    const shape::Circle holes[] = {{20, 22, 11}, {74, 14, 6}, {104, 44, 13}, {50, 58, 8},
                                   {16, 92, 7},  {70, 100, 12}, {118, 104, 5}, {40, 124, 4}};
    for (const shape::Circle& h : holes) {
        c.Fill(shape::Move(h, 0.0f, 1.6f), Hex(0xFFF2B0, 0.9f));
        c.Fill(h, paint::Vertical{h.cy - h.r, h.cy + h.r,
                                  Gradient({{0.0f, Hex(0xC98A14)}, {0.55f, Hex(0xE3AA2E)},
                                            {1.0f, Hex(0xF3C546)}})});
    }
    return c.ToImage();
}

// Wood grain: noise stretched along x, with darker growth lines.
Color Grain(float x, float y, Color light, Color dark, uint32_t seed) {
    float g = Noise::Fractal(x / 64.0f, y / 8.0f, 2, 3, seed);
    float lines = g * 9.0f;
    float f = lines - std::floor(lines);
    float line = 1.0f - SmoothStep(0.0f, 0.18f, std::min(f, 1.0f - f));
    return Mix(Mix(light, dark, g * 0.6f), dark, line * 0.55f);
}

Image CrateSkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) { return Grain(x, y, Hex(0xB8742F), Hex(0x8A4E1E), 111); });
    return c.ToImage();
}

Image CrateFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        // Planks of 32 px, each with its own grain and tone.
        int plank = int(y) / 32;
        Color light = plank % 2 ? Hex(0xE8B46A) : Hex(0xDDA55C);
        return Grain(x + float(plank) * 37.0f, y, light, Hex(0xB9783A), 121 + uint32_t(plank));
    });
    for (int i = 0; i <= 4; ++i) {
        float y = float(i) * 32.0f;
        c.Fill(shape::RoundRect{-2, y - 1.5f, float(kTile) + 2, y + 1.0f, 0}, Hex(0x7A4519));
        c.Fill(shape::RoundRect{-2, y + 1.0f, float(kTile) + 2, y + 2.5f, 0}, Hex(0xF6CC8A, 0.7f));
    }
    c.SetWrap(true);
    const Vec2 knots[] = {{40, 15}, {100, 78}, {18, 110}};
    for (const Vec2& k : knots) {
        c.Fill(shape::Ellipse{k.x, k.y, 6.0f, 3.2f}, Hex(0xA8652A, 0.7f));
        c.Fill(shape::Ellipse{k.x, k.y, 3.0f, 1.6f}, Hex(0x7A4519, 0.9f));
    }
    return c.ToImage();
}

Image JellySkin() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0x6A36D6), Hex(0x8450EA), Fbm(x, y, 32, 2, 131));
    });
    c.SetWrap(true);
    Rng rng(1313);
    Scatter(rng, 14, [&](float x, float y, Rng& r) {
        c.Fill(shape::Ellipse{x, y, r.Range(4, 9), r.Range(2, 4)}, Hex(0xFFFFFF, 0.16f), 4.0f);
    });
    return c.ToImage();
}

Image JellyFlesh() {
    Canvas c(kTile, kTile);
    c.PaintAll([](float x, float y) {
        return Mix(Hex(0x9C68F4), Hex(0xB68CFF), Fbm(x, y, 32, 3, 141));
    });
    c.SetWrap(true);
    Rng rng(1414);
    Scatter(rng, 16, [&](float x, float y, Rng& r) {
        float rad = r.Range(1.5f, 4.5f);
        c.Fill(shape::Circle{x, y, rad}, Hex(0xE6D6FF, 0.35f));
        c.Fill(shape::Outline(shape::Circle{x, y, rad}, 0.5f), Hex(0xFFFFFF, 0.55f));
        c.Fill(shape::Circle{x - rad * 0.35f, y - rad * 0.35f, rad * 0.3f}, Hex(0xFFFFFF, 0.85f));
    });
    return c.ToImage();
}

struct Canonical {
    std::string_view kind;
    Vec2 centre;  // a point well inside, for radial sampling and patterns
};

}  // namespace

const std::vector<ItemStyle>& ItemArt::Styles() {
    static const std::vector<ItemStyle> styles = {
        {"watermelon", Hex(0xF23B4C), Hex(0x5CB84A), 14, 0, 12, Hex(0xBFEA94), Hex(0xFFEDE4), Hex(0x17561F)},
        {"orange", Hex(0xFF9A1A), Hex(0xFFD05A), 9, 0, 5, Hex(0xFFF0D6), Hex(0xFFFAF0), Hex(0xC25A00)},
        {"cake", Hex(0xFF8DB8), Hex(0xF7CF7C), 9, 16, 3, Hex(0xFFFFFF), Hex(0xFFF0DC), Hex(0xC2476F)},
        {"cheese", Hex(0xFFD54F), Hex(0xF5BE48), 7, 0, 0, Hex(0xFFD54F), Hex(0xFFD54F), Hex(0xB87A10)},
        {"crate", Hex(0xC8843E), Hex(0x8A5222), 20, 0, 3, Hex(0x5E3212), Hex(0x7A4519), Hex(0x4A2A10)},
        {"jelly", Hex(0x9B62F2), Hex(0xC9A6FF), 8, 0, 7, Hex(0x6A38C8), Hex(0x9C68F4), Hex(0x4A2596)},
    };
    return styles;
}

const ItemStyle* ItemArt::Style(std::string_view kind) {
    for (const ItemStyle& s : Styles())
        if (s.kind == kind) return &s;
    return nullptr;
}

namespace {

const shape::Polygon& CheeseWedge() {
    static const shape::Polygon wedge{{-0.40f, -0.25f}, {0.41f, -0.25f}, {0.41f, 0.27f}};
    return wedge;
}
const shape::Polygon& JellyMould() {
    static const shape::Polygon mould{{-0.36f, -0.30f}, {0.36f, -0.30f}, {0.25f, 0.26f}, {-0.25f, 0.26f}};
    return mould;
}
constexpr float kCheeseRound = 0.035f, kJellyRound = 0.06f;

}  // namespace

float ItemArt::CanonicalDistance(std::string_view kind, float x, float y) {
    using namespace shape;
    if (kind == "watermelon") return Ellipse{0, 0, 0.46f, 0.35f}(x, y);
    if (kind == "orange") return Circle{0, 0, 0.44f}(x, y);
    if (kind == "cake") return RoundRect{-0.45f, -0.29f, 0.45f, 0.29f, 0.07f}(x, y);
    if (kind == "cheese") return CheeseWedge()(x, y) - kCheeseRound;
    if (kind == "crate") return RoundRect{-0.42f, -0.42f, 0.42f, 0.42f, 0.04f}(x, y);
    if (kind == "jelly") return JellyMould()(x, y) - kJellyRound;
    return 1e9f;
}

namespace {

Vec2 CanonicalCentre(std::string_view kind) {
    if (kind == "cheese") return {0.14f, -0.08f};
    if (kind == "jelly") return {0.0f, -0.03f};
    return {0.0f, 0.0f};
}

// The canonical distance for every pixel of a size x size picture, in pixels.
template <class S>
void FillField(std::vector<float>& field, int size, const S& shape) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            field[size_t(y) * size_t(size) + size_t(x)] =
                shape((float(x) + 0.5f) / float(size) - 0.5f, 0.5f - (float(y) + 0.5f) / float(size)) *
                float(size);
}

std::vector<float> CanonicalField(std::string_view kind, int size) {
    std::vector<float> field(size_t(size) * size_t(size), 1e9f);
    using namespace shape;
    if (kind == "watermelon") FillField(field, size, Ellipse{0, 0, 0.46f, 0.35f});
    else if (kind == "orange") FillField(field, size, Circle{0, 0, 0.44f});
    else if (kind == "cake") FillField(field, size, RoundRect{-0.45f, -0.29f, 0.45f, 0.29f, 0.07f});
    else if (kind == "crate") FillField(field, size, RoundRect{-0.42f, -0.42f, 0.42f, 0.42f, 0.04f});
    else if (kind == "cheese") FillField(field, size, Grow(CheeseWedge(), kCheeseRound));
    else if (kind == "jelly") FillField(field, size, Grow(JellyMould(), kJellyRound));
    return field;
}

}  // namespace

std::vector<Vec2> ItemArt::CanonicalOutline(std::string_view kind, int points) {
    std::vector<Vec2> out;
    if (!Style(kind) || points < 3) return out;
    Vec2 c = CanonicalCentre(kind);
    for (int i = 0; i < points; ++i) {
        float ang = kTwoPi * float(i) / float(points);
        Vec2 dir{std::cos(ang), std::sin(ang)};
        // Every canonical shape is convex around its centre: bisect along the ray.
        float lo = 0.0f, hi = 1.0f;
        for (int it = 0; it < 32; ++it) {
            float mid = 0.5f * (lo + hi);
            Vec2 p = c + dir * mid;
            (CanonicalDistance(kind, p.x, p.y) < 0 ? lo : hi) = mid;
        }
        out.push_back(c + dir * lo);
    }
    return out;
}

void ItemArt::Register(PictureLibrary& library) {
    struct Textures {
        std::string_view kind;
        Image (*skin)();
        Image (*flesh)();
    };
    static const Textures textures[] = {
        {"watermelon", WatermelonSkin, WatermelonFlesh}, {"orange", OrangeSkin, OrangeFlesh},
        {"cake", CakeSkin, CakeFlesh},                   {"cheese", CheeseSkin, CheeseFlesh},
        {"crate", CrateSkin, CrateFlesh},                {"jelly", JellySkin, JellyFlesh},
    };
    for (const Textures& t : textures) {
        std::string base = "item/" + std::string(t.kind);
        library.Register(base + "/skin", [f = t.skin](PictureLibrary&) { return f(); });
        library.Register(base + "/flesh", [f = t.flesh](PictureLibrary&) { return f(); });
        library.Register(base, [kind = t.kind](PictureLibrary& lib) {
            constexpr int size = 256;
            const ItemStyle& style = *Style(kind);
            std::vector<float> field = CanonicalField(kind, size);
            Vec2 c = CanonicalCentre(kind);
            return ItemBaker::Paint(lib, style, size, size, field, 0.9f * float(size),
                                    {(c.x + 0.5f) * float(size), (0.5f - c.y) * float(size)});
        });
    }
}

}  // namespace art
