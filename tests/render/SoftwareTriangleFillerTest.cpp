#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "art/Image.h"
#include "render/SoftwareTriangleFiller.h"

using namespace core;

namespace {

using Filler = SoftwareTriangleFiller;

// A frame in memory with a margin right of each row (its pitch is wider than the frame), every
// pixel starting as `fill`.
struct Frame {
    int width, height, pitch;
    std::vector<uint32_t> pixels;
    Frame(int w, int h, uint32_t fill = 0) : width(w), height(h), pitch(w + 3), pixels(size_t(pitch) * size_t(h), fill) {}
    Filler::Target Target() {
        Filler::Target t;
        t.pixels = pixels.data();
        t.width = width;
        t.height = height;
        t.pitch = pitch;
        t.clipX1 = width;
        t.clipY1 = height;
        return t;
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(pitch) + size_t(x)]; }
};

SDL_Vertex V(float x, float y, SDL_Color c = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

// Adds one to the red of every pixel the triangle covers: red is then how often it was written.
void Count(Filler::Target t, SDL_Vertex a, SDL_Vertex b, SDL_Vertex c) {
    a.color = b.color = c.color = SDL_Color{1, 0, 0, 255};
    Filler::Fill(t, {}, BlendMode::Additive, a, b, c);
}

// ---- the fill rule: neighbouring triangles neither overlap nor leave gaps

struct QuadCase {
    const char* name;
    float x[4], y[4]; // corners in order round the quad; split along corner 0 - corner 2
};

class FillRule : public ::testing::TestWithParam<QuadCase> {};

TEST_P(FillRule, EveryPixelOfASplitQuadIsWrittenOnce) {
    const QuadCase& q = GetParam();
    Frame frame(40, 40, art::PackRgba(0, 0, 0, 255));
    const SDL_Vertex c[4] = {V(q.x[0], q.y[0]), V(q.x[1], q.y[1]), V(q.x[2], q.y[2]), V(q.x[3], q.y[3])};
    Count(frame.Target(), c[0], c[1], c[2]);
    Count(frame.Target(), c[0], c[2], c[3]);
    // The same quad cut along its other diagonal covers exactly the same pixels.
    Frame other(40, 40, art::PackRgba(0, 0, 0, 255));
    Count(other.Target(), c[1], c[2], c[3]);
    Count(other.Target(), c[1], c[3], c[0]);
    int covered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t n = art::RedOf(frame.At(x, y));
            ASSERT_LE(n, 1u) << "pixel " << x << "," << y << " written twice";
            ASSERT_EQ(n, art::RedOf(other.At(x, y))) << "pixel " << x << "," << y << " depends on the diagonal";
            covered += int(n);
        }
    // Vertices are cut to whole pixels, so the quad's area in whole-pixel corners is its count.
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        area += double(int(q.x[i])) * double(int(q.y[j])) - double(int(q.x[j])) * double(int(q.y[i]));
    }
    area = std::abs(area) / 2;
    EXPECT_NEAR(covered, area, q.x[0] == q.x[3] && q.y[0] == q.y[1] ? 0.0 : area * 0.15 + 4) << "no gaps";
}

INSTANTIATE_TEST_SUITE_P(Quads, FillRule,
                         ::testing::Values(QuadCase{"Upright", {4, 20, 20, 4}, {5, 5, 17, 17}},
                                           QuadCase{"UprightCounterClockwise", {4, 4, 20, 20}, {5, 17, 17, 5}},
                                           QuadCase{"Diamond", {20, 34, 20, 6}, {2, 16, 30, 16}},
                                           QuadCase{"Skewed", {3, 30, 37, 9}, {4, 9, 33, 26}},
                                           QuadCase{"Thin", {2, 38, 38, 2}, {10, 12, 13, 11}},
                                           QuadCase{"FractionalCorners", {3.7f, 25.2f, 31.9f, 8.5f}, {2.2f, 6.8f, 29.4f, 35.1f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftwareTriangleFiller, AFanAroundOnePointWritesEveryPixelOnce) {
    Frame frame(48, 48, art::PackRgba(0, 0, 0, 255));
    const float cx = 24, cy = 23;
    std::vector<SDL_Vertex> ring;
    for (int i = 0; i < 9; ++i) {
        const float a = float(i) * 6.2831853f / 9;
        ring.push_back(V(cx + 20 * std::cos(a), cy + 19 * std::sin(a)));
    }
    for (size_t i = 0; i < ring.size(); ++i) Count(frame.Target(), V(cx, cy), ring[i], ring[(i + 1) % ring.size()]);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_LE(art::RedOf(frame.At(x, y)), 1u) << x << "," << y;
    EXPECT_EQ(art::RedOf(frame.At(24, 23)), 1u) << "the shared centre is filled once";
    EXPECT_EQ(art::RedOf(frame.At(30, 20)), 1u);
}

// ---- clipping and degenerate triangles

TEST(SoftwareTriangleFiller, NothingIsWrittenOutsideTheFrameOrTheClipRectangle) {
    const uint32_t background = art::PackRgba(1, 2, 3, 4), red = art::PackRgba(255, 0, 0, 255);
    struct Case {
        const char* name;
        int clipX0, clipY0, clipX1, clipY1;
    } cases[] = {{"frame edge", 0, 0, 30, 20}, {"clip rectangle", 5, 4, 17, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame(30, 20, background);
        Filler::Target t = frame.Target();
        t.clipX0 = c.clipX0;
        t.clipY0 = c.clipY0;
        t.clipX1 = c.clipX1;
        t.clipY1 = c.clipY1;
        // Far larger than the frame on every side.
        Filler::Fill(t, {}, BlendMode::None, V(-50, -40, {255, 0, 0, 255}), V(90, -40, {255, 0, 0, 255}),
                     V(10, 90, {255, 0, 0, 255}));
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.pitch; ++x) {
                const bool inside = x >= c.clipX0 && x < c.clipX1 && y >= c.clipY0 && y < c.clipY1;
                ASSERT_EQ(frame.pixels[size_t(y * frame.pitch + x)], inside ? red : background) << x << "," << y;
            }
    }
}

TEST(SoftwareTriangleFiller, ATriangleWithoutAreaWritesNothing) {
    const SDL_Vertex cases[][3] = {
        {V(3, 3), V(12, 12), V(20, 20)},       // on one line
        {V(7, 7), V(7, 7), V(7, 7)},           // one point
        {V(5.1f, 5.2f), V(5.9f, 5.3f), V(5.5f, 5.95f)}, // inside one pixel: its corners are cut to it
        {V(2, 9), V(25, 9), V(14, 9.7f)},      // level within a pixel
    };
    for (const auto& c : cases) {
        Frame frame(30, 30, art::PackRgba(9, 9, 9, 9));
        Filler::Fill(frame.Target(), {}, BlendMode::None, c[0], c[1], c[2]);
        EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                [](uint32_t p) { return p == art::PackRgba(9, 9, 9, 9); }));
    }
}

// ---- colour: modulation and the blend modes against a known background

struct BlendCase {
    const char* name;
    BlendMode blend;
    uint32_t texel, background;
    SDL_Color tint;
    uint32_t expected;
};

class Blending : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Blending, ModulatesThenBlendsAsTheModeSays) {
    const BlendCase& c = GetParam();
    Frame frame(8, 8, c.background);
    const uint32_t texel = c.texel;
    Filler::Fill(frame.Target(), {&texel, 1, 1}, c.blend, V(0, 0, c.tint), V(8, 0, c.tint), V(0, 8, c.tint));
    const uint32_t got = frame.At(2, 2);
    EXPECT_EQ(got, c.expected) << "got " << art::RedOf(got) << "," << art::GreenOf(got) << "," << art::BlueOf(got)
                               << "," << art::AlphaOf(got);
    EXPECT_EQ(frame.At(7, 7), c.background) << "outside the triangle";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Blending,
    ::testing::Values(
        // Half-transparent red over opaque blue: src*a + dst*(1-a), alpha a + dstA*(1-a).
        BlendCase{"AlphaOverOpaque", BlendMode::Alpha, art::PackRgba(255, 0, 0, 128), art::PackRgba(0, 0, 255, 255),
                  {255, 255, 255, 255}, art::PackRgba(128, 0, 127, 255)},
        BlendCase{"AlphaOverClear", BlendMode::Alpha, art::PackRgba(255, 0, 0, 128), art::PackRgba(0, 0, 0, 0),
                  {255, 255, 255, 255}, art::PackRgba(128, 0, 0, 128)},
        BlendCase{"AlphaOpaqueTexelReplaces", BlendMode::Alpha, art::PackRgba(10, 20, 30, 255),
                  art::PackRgba(200, 200, 200, 255), {255, 255, 255, 255}, art::PackRgba(10, 20, 30, 255)},
        BlendCase{"AlphaClearTexelLeavesTheBackground", BlendMode::Alpha, art::PackRgba(250, 250, 250, 0),
                  art::PackRgba(40, 50, 60, 255), {255, 255, 255, 255}, art::PackRgba(40, 50, 60, 255)},
        // The tint multiplies colour and alpha before the blend.
        BlendCase{"TintModulates", BlendMode::Alpha, art::PackRgba(200, 100, 50, 255), art::PackRgba(0, 0, 0, 255),
                  {128, 255, 0, 255}, art::PackRgba(100, 100, 0, 255)},
        BlendCase{"TintAlphaBlends", BlendMode::Alpha, art::PackRgba(255, 255, 255, 255),
                  art::PackRgba(0, 0, 0, 255), {255, 0, 0, 51}, art::PackRgba(51, 0, 0, 255)},
        BlendCase{"NoneCopiesTransparency", BlendMode::None, art::PackRgba(255, 0, 0, 128),
                  art::PackRgba(0, 0, 255, 255), {255, 255, 255, 255}, art::PackRgba(255, 0, 0, 128)},
        BlendCase{"AdditiveAddsAndKeepsAlpha", BlendMode::Additive, art::PackRgba(100, 200, 100, 128),
                  art::PackRgba(50, 50, 250, 200), {255, 255, 255, 255}, art::PackRgba(100, 150, 255, 200)},
        BlendCase{"MultiplyMultiplies", BlendMode::Multiply, art::PackRgba(128, 255, 0, 255),
                  art::PackRgba(200, 200, 200, 77), {255, 255, 255, 255}, art::PackRgba(100, 200, 0, 77)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoftwareTriangleFiller, WithoutATextureTheVertexColourIsDrawn) {
    Frame frame(10, 10, art::PackRgba(0, 0, 255, 255));
    const SDL_Color c{255, 0, 0, 128};
    Filler::Fill(frame.Target(), {}, BlendMode::Alpha, V(0, 0, c), V(10, 0, c), V(0, 10, c));
    EXPECT_EQ(frame.At(1, 1), art::PackRgba(128, 0, 127, 255));
}

TEST(SoftwareTriangleFiller, VertexColoursBlendAcrossTheTriangle) {
    Frame frame(64, 8, art::PackRgba(0, 0, 0, 255));
    // Opaque on the left edge, clear on the right: the white fades out left to right.
    const SDL_Color solid{255, 255, 255, 255}, clear{255, 255, 255, 0};
    Filler::Fill(frame.Target(), {}, BlendMode::Alpha, V(0, 0, solid), V(64, 0, clear), V(0, 64, solid));
    const uint32_t left = art::RedOf(frame.At(0, 0)), middle = art::RedOf(frame.At(31, 0)),
                   right = art::RedOf(frame.At(62, 0));
    EXPECT_GE(left, 250u);
    EXPECT_NEAR(double(middle), 128, 6);
    EXPECT_LE(right, 8u);
}

// ---- texture coordinates

// SDL maps a triangle's texels from its corners' texel columns and rows, the largest taken one
// in (a coordinate of 1 would be past the picture's edge): over a quad of 16 pixels and 4 texels,
// pixel x samples column floor(3 * (x + 0.5) / 16). The offscreen frames have always looked so.
TEST(SoftwareTriangleFiller, TexelsFollowTheCornersCoordinates) {
    std::vector<uint32_t> texels(16); // each texel tells its column and row
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texels[size_t(y * 4 + x)] = art::PackRgba(uint8_t(x), uint8_t(y), 0, 255);
    const SDL_Color w{255, 255, 255, 255};
    struct Case {
        const char* name;
        float u0, u1; // u at the left and the right edge
    } cases[] = {{"upright", 0, 1}, {"mirrored", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame frame(16, 16);
        const SDL_Vertex tl = V(0, 0, w, c.u0, 0), tr = V(16, 0, w, c.u1, 0), br = V(16, 16, w, c.u1, 1),
                         bl = V(0, 16, w, c.u0, 1);
        Filler::Fill(frame.Target(), {texels.data(), 4, 4}, BlendMode::None, tl, tr, br);
        Filler::Fill(frame.Target(), {texels.data(), 4, 4}, BlendMode::None, tl, br, bl);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int column = c.u0 == 0 ? 3 * (2 * x + 1) / 32 : 3 * (31 - 2 * x) / 32;
                const int row = 3 * (2 * y + 1) / 32;
                ASSERT_EQ(art::RedOf(frame.At(x, y)), uint32_t(column)) << x << "," << y;
                ASSERT_EQ(art::GreenOf(frame.At(x, y)), uint32_t(row)) << x << "," << y;
            }
        // The corners: the top-left texel at the top left, the far ones taken one in.
        EXPECT_EQ(frame.At(0, 0), c.u0 == 0 ? texels[0] : texels[2]);
        EXPECT_EQ(frame.At(15, 15), c.u0 == 0 ? texels[2 * 4 + 2] : texels[2 * 4 + 0]);
    }
}

// A texture of one texel row at the picture's last column (every corner at a coordinate of 1)
// reads that texel, not past the picture.
TEST(SoftwareTriangleFiller, CoordinatesAllAtTheEdgeStayOnThePicture) {
    const uint32_t texels[2] = {art::PackRgba(1, 1, 1, 255), art::PackRgba(200, 100, 50, 255)};
    Frame frame(8, 8);
    const SDL_Color w{255, 255, 255, 255};
    Filler::Fill(frame.Target(), {texels, 2, 1}, BlendMode::None, V(0, 0, w, 1, 1), V(8, 0, w, 1, 1), V(0, 8, w, 1, 1));
    EXPECT_EQ(frame.At(1, 1), texels[1]);
}

// ---- the batch: rectangles go to SDL in their place

TEST(SoftwareTriangleFiller, ABatchHandsOverTheRectanglesSdlCopiesAndFillsTheRest) {
    Frame frame(40, 40);
    const SDL_Color w{255, 255, 255, 255}, tinted{255, 0, 0, 255};
    const std::vector<SDL_Vertex> v = {
        V(2, 2, w), V(12, 2, w), V(12, 12, w), V(2, 12, w),                  // an upright quad of one colour
        V(20, 2, w), V(30, 4, w), V(30, 14, w), V(20, 12, w),                // a slanted one
        V(2, 20, w), V(12, 20, tinted), V(12, 30, w), V(2, 30, w),           // upright, two colours
    };
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    std::vector<std::vector<int>> handed;
    Filler::FillBatch(frame.Target(), {}, BlendMode::None, v, indices,
                      [&](std::span<const int> six) { handed.emplace_back(six.begin(), six.end()); });
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(frame.At(5, 5), 0u) << "the rectangle is left to SDL";
    EXPECT_NE(frame.At(25, 8), 0u) << "the slanted quad is filled";
    EXPECT_NE(frame.At(5, 25), 0u) << "the two-coloured one too";

    // A bad index draws nothing at all, as SDL refuses the whole call.
    Frame untouched(40, 40);
    const std::vector<int> bad = {4, 5, 6, 4, 6, 99};
    Filler::FillBatch(untouched.Target(), {}, BlendMode::None, v, bad, nullptr);
    EXPECT_TRUE(std::all_of(untouched.pixels.begin(), untouched.pixels.end(), [](uint32_t p) { return p == 0; }));
}

// ---- against SDL's own software renderer

class AgainstSdl : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override {
        for (auto* s : {&sdlFrame, &ourFrame}) {
            *s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(*s, nullptr);
        }
        sdl = SDL_CreateSoftwareRenderer(sdlFrame);
        ASSERT_NE(sdl, nullptr);
        // A picture with soft, partly transparent parts and every channel varying.
        texW = 37;
        texH = 23;
        texels.resize(size_t(texW * texH));
        for (int y = 0; y < texH; ++y)
            for (int x = 0; x < texW; ++x)
                texels[size_t(y * texW + x)] = art::PackRgba(uint8_t(x * 7), uint8_t(y * 11), uint8_t((x * y) % 256),
                                                             uint8_t(x < 4 ? 0 : std::min(255, x * 9 + y)));
        texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texW, texH);
        ASSERT_NE(texture, nullptr);
        SDL_UpdateTexture(texture, nullptr, texels.data(), texW * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    void TearDown() override {
        if (texture) SDL_DestroyTexture(texture);
        if (sdl) SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(sdlFrame);
        SDL_FreeSurface(ourFrame);
    }

    static SDL_BlendMode ToSdl(BlendMode b) {
        switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: break;
        }
        return SDL_BLENDMODE_BLEND;
    }

    // Draws the scene both ways over the same background; returns the largest channel
    // difference and counts the pixels that differ.
    int Compare(bool textured, BlendMode blend, const std::vector<SDL_Vertex>& v, const std::vector<int>& indices,
                const SDL_Rect* clip, int& differing, bool opaqueFrame = false) {
        for (SDL_Surface* s : {sdlFrame, ourFrame}) {
            uint32_t* p = static_cast<uint32_t*>(s->pixels);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    p[y * (s->pitch / 4) + x] = art::PackRgba(uint8_t(x), uint8_t(y * 2), uint8_t(255 - x),
                                                                     uint8_t(opaqueFrame ? 255 : 128 + y));
        }
        SDL_RenderSetClipRect(sdl, clip);
        if (textured) SDL_SetTextureBlendMode(texture, ToSdl(blend));
        else SDL_SetRenderDrawBlendMode(sdl, ToSdl(blend));
        SDL_RenderGeometry(sdl, textured ? texture : nullptr, v.data(), int(v.size()), indices.data(), int(indices.size()));
        SDL_RenderFlush(sdl);

        Filler::Target t;
        t.pixels = static_cast<uint32_t*>(ourFrame->pixels);
        t.width = kW;
        t.height = kH;
        t.pitch = ourFrame->pitch / 4;
        t.clipX1 = kW;
        t.clipY1 = kH;
        if (clip) {
            t.clipX0 = clip->x;
            t.clipY0 = clip->y;
            t.clipX1 = clip->x + clip->w;
            t.clipY1 = clip->y + clip->h;
        }
        Filler::Source source;
        if (textured) source = {texels.data(), texW, texH};
        Filler::FillBatch(t, source, blend, v, indices, nullptr);

        int worst = 0;
        differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t a = static_cast<uint32_t*>(sdlFrame->pixels)[y * (sdlFrame->pitch / 4) + x];
                const uint32_t b = static_cast<uint32_t*>(ourFrame->pixels)[y * (ourFrame->pitch / 4) + x];
                int d = 0;
                for (int shift = 0; shift < (opaqueFrame ? 24 : 32); shift += 8) d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
                worst = std::max(worst, d);
                differing += d > 0;
            }
        return worst;
    }

    // Random triangles over (and past) the frame; `varying` gives each vertex its own colour.
    static void Scene(uint32_t seed, bool varying, std::vector<SDL_Vertex>& v, std::vector<int>& indices,
                      int fans = 40) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(-30, kW + 30), y(-30, kH + 30), uv(0, 1);
        std::uniform_int_distribution<int> byte(0, 255);
        v.clear();
        indices.clear();
        for (int i = 0; i < fans; ++i) {
            const SDL_Color shared{Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng))};
            // A fan of two triangles sharing an edge, like a cut piece's fill.
            const int base = int(v.size());
            for (int k = 0; k < 4; ++k) {
                const SDL_Color c = varying ? SDL_Color{Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng)), Uint8(byte(rng))} : shared;
                v.push_back(SDL_Vertex{{x(rng), y(rng)}, c, {uv(rng), uv(rng)}});
            }
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
    }

    SDL_Surface* sdlFrame = nullptr;
    SDL_Surface* ourFrame = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> texels;
    int texW = 0, texH = 0;
};

// Textured triangles come out exactly as SDL draws them: the same coverage, texels and integer
// blend arithmetic.
TEST_F(AgainstSdl, TexturedTrianglesMatchSdlExactly) {
    const SDL_Rect clip{13, 9, 120, 90};
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::None, BlendMode::Additive, BlendMode::Multiply})
        for (bool varying : {false, true})
            for (const SDL_Rect* c : {static_cast<const SDL_Rect*>(nullptr), &clip}) {
                SCOPED_TRACE("blend " + std::to_string(int(blend)) + (varying ? " varying" : " uniform") +
                             (c ? " clipped" : ""));
                std::vector<SDL_Vertex> v;
                std::vector<int> indices;
                Scene(1234u + uint32_t(blend) * 7u + (varying ? 1u : 0u), varying, v, indices);
                int differing = 0;
                EXPECT_EQ(Compare(true, blend, v, indices, c, differing), 0);
                EXPECT_EQ(differing, 0);
            }
}

// Plain colour: SDL fills a copy of the triangle and blends that with its surface blitter, which
// rounds differently (a shift by 8 in place of a division by 255, and it takes a little off an
// opaque frame's alpha, which stays opaque here): within three levels of colour a layer, on an
// opaque frame as the game's frames are. Copied colour is exact.
TEST_F(AgainstSdl, PlainTrianglesMatchSdlWithinThreeLevelsALayer) {
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::None})
        for (bool varying : {false, true}) {
            SCOPED_TRACE("blend " + std::to_string(int(blend)) + (varying ? " varying" : " uniform"));
            std::vector<SDL_Vertex> v;
            std::vector<int> indices;
            Scene(99u + uint32_t(blend), varying, v, indices, 1);
            int differing = 0;
            EXPECT_LE(Compare(false, blend, v, indices, nullptr, differing, true), blend == BlendMode::None ? 0 : 3);
            EXPECT_GT(differing, blend == BlendMode::None ? -1 : 0) << "the scene drew something translucent";
            const uint32_t* p = static_cast<const uint32_t*>(ourFrame->pixels);
            for (int i = 0; blend == BlendMode::Alpha && i < kH * (ourFrame->pitch / 4); ++i) ASSERT_EQ(art::AlphaOf(p[i]), 255u) << "an opaque frame stays opaque";
        }
}

} // namespace
