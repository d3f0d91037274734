/*
 * Checks the pixel format, texture sampling, canvas fills and blend modes, gradients and polygon
 * distances on pictures small enough to work out by hand. Most canvas tests follow one path: fill
 * a shape, take a snapshot with ToImage, then read single pixels or add up alpha. Each test builds
 * its own canvas or image, so they share no state and can run in any order. Expected values come
 * from geometry or from evaluating the shape directly, not from stored reference pictures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "art/Canvas.h"
#include "art/Image.h"
#include "art/Shape.h"

namespace {

// Measures the painted area in pixels: an opaque pixel adds 1 and a half-covered edge pixel about
// 0.5, so the sum can be compared with a shape's geometric area.
double AlphaSum(const art::Image& img) {
    double s = 0;
    for (uint32_t p : img.pixels) s += art::AlphaOf(p) / 255.0;
    return s;
}

TEST(Image, PixelsAreRgbaBytesInMemory) {
    // Red goes into the lowest byte and alpha into the highest, so the value reads backwards in
    // hex.
    uint32_t p = art::PackRgba(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(p, 0x44332211u);
    unsigned char bytes[4];
    std::memcpy(bytes, &p, 4);
    // The first byte of the integer 1 is 1 on a little-endian host. On other hosts the byte checks
    // below are skipped, since the packed value is the same there but its memory order is not.
    uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    if (first == 1) {  // little-endian: R, G, B, A in memory
        EXPECT_EQ(bytes[0], 0x11);
        EXPECT_EQ(bytes[3], 0x44);
    }
    art::Color c = art::UnpackColor(p);
    EXPECT_EQ(art::PackColor(c), p);
}

TEST(Image, WrappedSamplingBlendsAcrossTheSeam) {
    art::Image img;
    img.width = 2;
    img.height = 1;
    img.pixels = {art::PackRgba(0, 0, 0, 255), art::PackRgba(200, 200, 200, 255)};
    // Halfway between the last texel's centre and the first one's (across the seam).
    art::Color c = art::SampleWrapped(img, 2.0f, 0.5f);
    EXPECT_NEAR(c.r, 100.0f / 255.0f, 0.01f);
    EXPECT_NEAR(art::SampleWrapped(img, -0.5f, 0.5f).r, 200.0f / 255.0f, 0.01f);  // = x 1.5
    // Clamped sampling fades to transparent outside, edge sampling repeats the edge.
    EXPECT_NEAR(art::SampleClamped(img, 3.0f, 0.5f).a, 0.0f, 0.01f);
    EXPECT_NEAR(art::SampleEdge(img, 5.0f, 0.5f).r, 200.0f / 255.0f, 0.01f);
}

// At x = 1.0 both texels weigh one half. Averaging the colours directly would give red 0.5, a dark
// fringe around cut-out shapes. Weighting each colour by its alpha leaves the transparent texel
// out, so red stays at 1 and just the alpha drops to 0.5.
TEST(Image, BilinearSamplingIgnoresTheColourOfTransparentTexels) {
    art::Image img;
    img.width = 2;
    img.height = 1;
    img.pixels = {art::PackRgba(255, 0, 0, 255), art::PackRgba(0, 0, 0, 0)};
    art::Color c = art::SampleClamped(img, 1.0f, 0.5f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);  // still red, not darkened
}

TEST(Canvas, CircleCoversItsAreaWithAnAntiAliasedEdge) {
    art::Canvas c(64, 64);
    c.Fill(art::shape::Circle{32, 32, 20}, art::Color{1, 0, 0, 1});
    art::Image img = c.ToImage();
    // Radius 20 gives an area of about 1256.6 pixels. A hard-edged or shifted coverage ramp would
    // move the sum, hence the small tolerance.
    EXPECT_NEAR(AlphaSum(img), 3.14159265 * 400.0, 3.0);
    EXPECT_EQ(art::AlphaOf(img.At(32, 32)), 255);
    EXPECT_EQ(art::AlphaOf(img.At(2, 2)), 0);
    int partial = 0;
    for (uint32_t p : img.pixels) partial += art::AlphaOf(p) > 0 && art::AlphaOf(p) < 255;
    EXPECT_GT(partial, 60);  // about the circumference
}

// Compares a whole fill with the shape's own distance function, pixel by pixel. The hole in the
// middle matters: a block wrongly taken as fully inside or fully outside would show up as a patch
// of wrong alpha.
TEST(Canvas, BlockShortcutsGiveTheSameResultAsPerPixelEvaluation) {
    // A shape whose bounds are much larger than the shape, and a deep interior.
    art::Canvas fast(96, 96);
    auto shape = art::shape::Subtract(art::shape::RoundRect{4, 4, 92, 92, 20}, art::shape::Circle{48, 48, 17});
    fast.Fill(shape, art::Color{0, 1, 0, 1});
    art::Image img = fast.ToImage();
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Distances are taken at pixel centres, hence the half-pixel offset. The tolerance of
            // 1 below absorbs rounding to 8 bits.
            float d = shape(float(x) + 0.5f, float(y) + 0.5f);
            int expected = int(art::Canvas::Coverage(d, 1.0f) * 255.0f + 0.5f);
            ASSERT_NEAR(art::AlphaOf(img.At(x, y)), expected, 1) << x << "," << y;
        }
}

// The steps build on one canvas, so their order matters: Atop needs the blue left half, Under
// needs the right half still empty, and Erase needs something opaque to cut.
TEST(Canvas, BlendModes) {
    art::Canvas c(32, 32);
    c.Fill(art::shape::RoundRect{0, 0, 16, 32, 0}, art::Color{0, 0, 1, 1});
    // Atop paints only where something is drawn.
    c.Fill(art::shape::RoundRect{0, 0, 32, 32, 0}, art::Color{1, 0, 0, 1}, 1.0f, art::Blend::Atop);
    art::Image atop = c.ToImage();
    EXPECT_EQ(atop.At(8, 8), art::PackRgba(255, 0, 0, 255));
    EXPECT_EQ(art::AlphaOf(atop.At(24, 8)), 0);
    // Under goes behind: the red stays, the empty half turns green.
    c.Fill(art::shape::RoundRect{0, 0, 32, 32, 0}, art::Color{0, 1, 0, 1}, 1.0f, art::Blend::Under);
    art::Image under = c.ToImage();
    EXPECT_EQ(under.At(8, 8), art::PackRgba(255, 0, 0, 255));
    EXPECT_EQ(under.At(24, 8), art::PackRgba(0, 255, 0, 255));
    // Erase cuts a hole.
    c.Fill(art::shape::Circle{16, 16, 6}, art::Color{1, 1, 1, 1}, 1.0f, art::Blend::Erase);
    EXPECT_EQ(art::AlphaOf(c.ToImage().At(16, 16)), 0);
}

// The shape covers rows 8 to 40, and its shadow, moved down by 8, rows 16 to 48. Row 44 therefore
// shows shadow alone and row 4 shows neither. Full shadow strength would be about 128, and the
// range of 60 to 140 leaves room for the soft edge.
TEST(Canvas, DropShadowFallsBelowAndStaysUnderTheShape) {
    art::Canvas c(64, 64);
    c.Fill(art::shape::RoundRect{16, 8, 48, 40, 6}, art::Color{1, 1, 1, 1});
    c.DropShadow(0, 8, 4, art::Color{0, 0, 0, 0.5f});
    art::Image img = c.ToImage();
    EXPECT_EQ(img.At(32, 24), art::PackRgba(255, 255, 255, 255));  // shape untouched
    int below = art::AlphaOf(img.At(32, 44)), above = art::AlphaOf(img.At(32, 4));
    EXPECT_GT(below, 60);
    EXPECT_LT(below, 140);
    EXPECT_EQ(above, 0);
    EXPECT_LT(art::RedOf(img.At(32, 44)), 10);
}

TEST(Canvas, WrapModeDrawsAcrossEdgesForTileableTextures) {
    art::Canvas c(32, 32);
    c.SetWrap(true);
    // The circle spans x from -6 to 6. Its left half must reappear at 26 to 32, which is why
    // column 29 is opaque while column 16 stays empty.
    c.Fill(art::shape::Circle{0, 16, 6}, art::Color{1, 1, 1, 1});
    art::Image img = c.ToImage();
    EXPECT_EQ(art::AlphaOf(img.At(2, 16)), 255);
    EXPECT_EQ(art::AlphaOf(img.At(29, 16)), 255);
    EXPECT_EQ(art::AlphaOf(img.At(16, 16)), 0);
}

// 0.25 is halfway between the first two stops and 0.75 halfway between the last two, so the
// channel that changes is 0.5 in each case. Positions before the first stop or after the last take
// that stop's colour.
TEST(Gradient, InterpolatesBetweenStopsAndClampsOutside) {
    art::Gradient g({{0.0f, art::Color{0, 0, 0, 1}}, {0.5f, art::Color{1, 0, 0, 1}}, {1.0f, art::Color{1, 1, 0, 1}}});
    EXPECT_FLOAT_EQ(g.At(-1.0f).r, 0.0f);
    EXPECT_FLOAT_EQ(g.At(0.25f).r, 0.5f);
    EXPECT_FLOAT_EQ(g.At(0.75f).g, 0.5f);
    EXPECT_FLOAT_EQ(g.At(7.0f).g, 1.0f);
}

TEST(Shapes, PolygonDistanceIsSignedAndExact) {
    art::shape::Polygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FLOAT_EQ(square(5, 5), -5.0f);
    EXPECT_FLOAT_EQ(square(13, 5), 3.0f);
    // The nearest point is the corner (10, 10), 3 across and 4 down, so the distance is 5. Taking
    // the larger of the two edge distances would give 4.
    EXPECT_NEAR(square(13, 14), 5.0f, 1e-5f);
    art::shape::Polygon reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_FLOAT_EQ(reversed(5, 5), -5.0f);  // winding does not matter
    // Two points enclose no area. The result is a huge positive distance, meaning far outside,
    // even at one of the points themselves.
    art::shape::Polygon degenerate{{0, 0}, {1, 1}};
    EXPECT_GT(degenerate(0, 0), 1e6f);
}

}  // namespace
