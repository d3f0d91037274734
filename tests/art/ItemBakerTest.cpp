/*
 * Checks the item outlines and the baking of an item picture onto an arbitrary outline. The
 * ItemArt tests compare a kind's canonical outline, distance function and finished picture with
 * each other; the ItemBaker tests bake polygons and look up pixels through the mapping returned
 * with the picture. Textures come from the shared library, so the first test that needs it pays
 * for generating the pictures. Outlines use y up while pictures use y down, and several checks
 * depend on that flip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArtTestSupport.h"
#include "art/ItemArt.h"
#include "art/ItemBaker.h"
#include "art/Noise.h"

using arttest::Library;

namespace {

// Reads the pixel under a point given in the outline's own units. Uv yields fractions of the
// picture, which are scaled and truncated to a pixel index. The point must lie inside the picture:
// a fraction of exactly 1 would index one past the last column or row.
uint32_t PixelAtLocal(const art::BakedItem& b, float x, float y) {
    art::Vec2 uv = b.Uv(x, y);
    int px = int(uv.x * float(b.image.width)), py = int(uv.y * float(b.image.height));
    return b.image.At(px, py);
}

TEST(ItemArt, EveryKindHasAStyleAndACanonicalOutlineOnItsBoundary) {
    ASSERT_GE(art::ItemArt::Styles().size(), 6u);
    for (const art::ItemStyle& s : art::ItemArt::Styles()) {
        SCOPED_TRACE(std::string(s.kind));
        std::vector<art::Vec2> outline = art::ItemArt::CanonicalOutline(s.kind, 48);
        ASSERT_EQ(outline.size(), 48u);
        double area2 = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            // The modulo joins the last point back to the first, so the closing edge counts
            // towards the area too.
            const art::Vec2 &p = outline[i], &q = outline[(i + 1) % outline.size()];
            EXPECT_NEAR(art::ItemArt::CanonicalDistance(s.kind, p.x, p.y), 0.0f, 1e-4f);
            EXPECT_LT(std::fabs(p.x), 0.5f);
            EXPECT_LT(std::fabs(p.y), 0.5f);
            // Shoelace sum, twice the signed area. For the unit square (0,0), (1,0), (1,1), (0,1)
            // it adds up to 2; the reverse order would give -2.
            area2 += double(p.x) * q.y - double(q.x) * p.y;
        }
        EXPECT_GT(area2, 0.0);  // counter-clockwise, y up
    }
    EXPECT_TRUE(art::ItemArt::CanonicalOutline("banana").empty());
}

TEST(ItemArt, CanonicalPictureMatchesTheCanonicalOutline) {
    for (const art::ItemStyle& s : art::ItemArt::Styles()) {
        SCOPED_TRACE(std::string(s.kind));
        const art::Image& img = *Library().Find("item/" + std::string(s.kind));
        int n = 0, mismatch = 0;
        // Every third row and column is enough to notice a shifted or mirrored picture, at a ninth
        // of the work.
        for (int y = 0; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3) {
                // Maps the pixel centre to the unit square around the origin, flipping y, then
                // scales the distance to pixels. In a picture 200 wide, column 0 becomes 0.5 / 200
                // - 0.5 = -0.4975.
                float d = art::ItemArt::CanonicalDistance(s.kind, (x + 0.5f) / img.width - 0.5f,
                                                          0.5f - (y + 0.5f) / img.height) * img.width;
                // Within 1.5 pixels of the outline the alpha is partly covered, so inside and
                // outside cannot be told apart reliably.
                if (std::fabs(d) < 1.5f) continue;
                ++n;
                mismatch += (d < 0) != (art::AlphaOf(img.At(x, y)) > 128);
            }
        EXPECT_EQ(mismatch, 0) << "of " << n;
    }
}

TEST(ItemBaker, RimFollowsTheOutlineAndFleshFillsTheInside) {
    // A hexagon, not the canonical ellipse: the rim must follow it anyway.
    std::vector<art::Vec2> hex;
    // 1.0472 is a sixth of a turn. The corners lie 1.2 from the origin and the edge midpoints
    // about 1.04, so the point (1.19, 0.9) tested at the end is within the bounding box but
    // outside the slanted edge.
    for (int i = 0; i < 6; ++i) hex.push_back({std::cos(i * 1.0472f) * 1.2f, std::sin(i * 1.0472f) * 1.2f});
    art::BakedItem b = art::ItemBaker::Bake(Library(), "watermelon", hex, 100.0f);
    ASSERT_FALSE(b.image.Empty());
    // Just inside each edge midpoint: green rind. Deep inside: red flesh.
    for (int i = 0; i < 6; ++i) {
        art::Vec2 a = hex[size_t(i)], c = hex[size_t((i + 1) % 6)];
        art::Vec2 mid = (a + c) * 0.5f;
        // Moves the midpoint 0.06 units towards the centre, which is 6 pixels at 100 pixels per
        // unit: past the soft edge but still within the rind.
        art::Vec2 in = mid * (1.0f - 0.06f / art::Length(mid));
        uint32_t p = PixelAtLocal(b, in.x, in.y);
        EXPECT_GT(int(art::GreenOf(p)), int(art::RedOf(p))) << "edge " << i;
        EXPECT_EQ(art::AlphaOf(p), 255);
    }
    // Averaged over a patch, since seeds are scattered through the flesh.
    long red = 0, green = 0;
    // Steps of 0.02 units are 2 pixels, so roughly 31 by 31 samples are summed.
    for (float y = -0.3f; y <= 0.3f; y += 0.02f)
        for (float x = -0.3f; x <= 0.3f; x += 0.02f) {
            uint32_t p = PixelAtLocal(b, x, y);
            red += art::RedOf(p), green += art::GreenOf(p);
        }
    EXPECT_GT(red, 2 * green);
    // Outside the outline but inside the picture: transparent.
    EXPECT_EQ(art::AlphaOf(PixelAtLocal(b, 1.19f, 0.9f)), 0);
}

TEST(ItemBaker, MappingPlacesTheOutlineInsideThePicture) {
    // The rectangle is deliberately not centred on the origin, so a mapping that ignored the
    // outline's minimum corner would fail.
    std::vector<art::Vec2> rect = {{-1, -0.5f}, {2, -0.5f}, {2, 1.5f}, {-1, 1.5f}};
    art::BakedItem b = art::ItemBaker::Bake(Library(), "crate", rect, 50.0f);
    ASSERT_FALSE(b.image.Empty());
    EXPECT_NEAR(b.unitsPerPixel, 1.0f / 50.0f, 1e-6f);
    // 3 by 2 units at 50 pixels per unit, plus 4 pixels of margin, gives 154 by 104. The margin
    // keeps the outline's corners strictly inside the picture, as the loop below requires.
    EXPECT_NEAR(b.image.width, 3 * 50 + 4, 1);
    EXPECT_NEAR(b.image.height, 2 * 50 + 4, 1);
    for (const art::Vec2& p : rect) {
        art::Vec2 uv = b.Uv(p.x, p.y);
        EXPECT_GT(uv.x, 0.0f);
        EXPECT_LT(uv.x, 1.0f);
        EXPECT_GT(uv.y, 0.0f);
        EXPECT_LT(uv.y, 1.0f);
    }
    // y up in local space is up in the picture.
    EXPECT_LT(b.Uv(0, 1.4f).y, b.Uv(0, -0.4f).y);
}

// At 100 pixels per unit this outline would need 10000 by 5000 pixels. Held to 256, the scale
// drops to about 2.5 pixels per unit, and Uv has to follow the reduced scale for the centre lookup
// to hit the opaque middle.
TEST(ItemBaker, LargeOutlinesAreLimitedToTheMaximumSide) {
    std::vector<art::Vec2> big = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    art::BakedItem b = art::ItemBaker::Bake(Library(), "cheese", big, 100.0f, 256);
    ASSERT_FALSE(b.image.Empty());
    EXPECT_LE(b.image.width, 256);
    EXPECT_LE(b.image.height, 256);
    EXPECT_GT(art::AlphaOf(PixelAtLocal(b, 50, 25)), 250);
}

TEST(ItemBaker, RefusesWhatCannotBePainted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        const char* kind;
        std::vector<art::Vec2> outline;
        float ppu;
    };
    // Each row breaks one condition and keeps the rest valid, so a failure points at the missing
    // check. The collinear row has three points but no area.
    const Case cases[] = {
        {"unknown kind", "banana", {{0, 0}, {1, 0}, {0, 1}}, 50},
        {"two points", "orange", {{0, 0}, {1, 0}}, 50},
        {"collinear", "orange", {{0, 0}, {1, 1}, {2, 2}}, 50},
        {"not a number", "orange", {{0, 0}, {nan, 0}, {0, 1}}, 50},
        {"zero scale", "orange", {{0, 0}, {1, 0}, {0, 1}}, 0},
        {"negative scale", "orange", {{0, 0}, {1, 0}, {0, 1}}, -3},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(art::ItemBaker::Bake(Library(), c.kind, c.outline, c.ppu).image.Empty()) << c.what;
}

// The baker's field must agree with the exact polygon distance, sign included, at each pixel
// centre.
TEST(ItemBaker, DistanceFieldEqualsTheExactPolygonDistance) {
    // A fixed seed makes the same polygons on each run, so a failure can be repeated.
    art::Rng rng(42);
    for (int trial = 0; trial < 5; ++trial) {
        // A random star-shaped polygon with many points.
        std::vector<art::Vec2> pts;
        int n = 12 + trial * 20;
        for (int i = 0; i < n; ++i) {
            // Angles rise steadily around (50, 48), so the outline does not cross itself. With
            // radii up to 45 it stays within 5 to 95 across and 3 to 93 down, inside the 101 by 97
            // field.
            float ang = 6.2831853f * float(i) / float(n), r = rng.Range(20.0f, 45.0f);
            pts.push_back({50 + std::cos(ang) * r, 48 + std::sin(ang) * r});
        }
        std::vector<float> field = art::ItemBaker::DistanceField(pts, 101, 97);
        art::shape::Polygon exact(pts);
        // The field is stored row by row, 101 values to a row. Width and height differ, so mixing
        // them up would show.
        for (int y = 0; y < 97; ++y)
            for (int x = 0; x < 101; ++x)
                ASSERT_NEAR(field[size_t(y) * 101 + size_t(x)], exact(x + 0.5f, y + 0.5f), 1e-3f)
                    << "trial " << trial << " at " << x << "," << y;
    }
}

}  // namespace
