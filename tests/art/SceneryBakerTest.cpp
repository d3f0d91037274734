// Scenery painted for its own outline: the picture covers exactly the outline and its holes, in
// the colour the level gives it, with the kind's texture, a lit top edge and a shaded bottom one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArtTestSupport.h"
#include "art/SceneryArt.h"
#include "art/SceneryBaker.h"

using arttest::Library;

namespace {

std::vector<art::Vec2> Box(float w, float h, float cx = 0, float cy = 0) {
    return {{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}, {cx - w / 2, cy + h / 2}};
}

// The picture at a local point; transparent off the picture.
art::Color At(const art::BakedItem& b, float x, float y) {
    const art::Vec2 uv = b.Uv(x, y);
    const int px = int(std::floor(uv.x * float(b.image.width))), py = int(std::floor(uv.y * float(b.image.height)));
    if (px < 0 || py < 0 || px >= b.image.width || py >= b.image.height) return {0, 0, 0, 0};
    return art::UnpackColor(b.image.At(px, py));
}

float Luma(art::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The mean colour of the opaque pixels well inside the outline.
art::Color MeanInside(const art::BakedItem& b, float w, float h) {
    art::Color sum{0, 0, 0, 0};
    int n = 0;
    for (float y = -h * 0.3f; y <= h * 0.3f; y += h * 0.05f)
        for (float x = -w * 0.4f; x <= w * 0.4f; x += w * 0.02f) {
            const art::Color c = At(b, x, y);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
            ++n;
        }
    return {sum.r / float(n), sum.g / float(n), sum.b / float(n), sum.a / float(n)};
}

TEST(SceneryArt, EveryKindHasATileableTexture) {
    for (const char* kind : {"shelf", "pedestal", "hook", "wall", "paddle", "rail"}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(art::SceneryArt::Style(kind), nullptr);
        const art::Image* texture = Library().Find("scenery/" + std::string(kind) + "/texture");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, 128);
        arttest::ExpectSeamless(*texture);
    }
    EXPECT_EQ(art::SceneryArt::Style("banana"), nullptr);
}

TEST(SceneryBaker, CoversTheOutlineAndNothingElse) {
    // An L-shaped bracket: the picture must follow the notch, not the bounding box.
    const std::vector<art::Vec2> bracket{{-1, -0.5f}, {1, -0.5f}, {1, -0.2f}, {-0.6f, -0.2f}, {-0.6f, 0.5f}, {-1, 0.5f}};
    const art::BakedItem b = art::SceneryBaker::Bake(Library(), "shelf", bracket, {}, art::Hex(0xB88050),
                                                     art::Hex(0x5C381E), 100);
    ASSERT_FALSE(b.image.Empty());
    EXPECT_GT(At(b, 0.5f, -0.35f).a, 0.95f) << "the foot";
    EXPECT_GT(At(b, -0.8f, 0.3f).a, 0.95f) << "the upright";
    EXPECT_LT(At(b, 0.4f, 0.3f).a, 0.05f) << "the notch stays clear";
    EXPECT_LT(At(b, 1.015f, 0.0f).a, 0.05f) << "outside, on the picture's margin";
}

TEST(SceneryBaker, HolesAreCutOutWithTheirOwnEdge) {
    std::vector<art::Vec2> hole;
    for (int i = 0; i < 24; ++i) hole.push_back({0.25f * std::cos(0.2618f * float(i)), 0.25f * std::sin(0.2618f * float(i))});
    const art::BakedItem b =
        art::SceneryBaker::Bake(Library(), "pedestal", Box(1.2f, 1.2f), {hole}, art::Hex(0xCCCCD6), art::Hex(0x303040), 100);
    ASSERT_FALSE(b.image.Empty());
    EXPECT_LT(At(b, 0, 0).a, 0.05f) << "the hole is open";
    EXPECT_GT(At(b, 0.4f, 0.4f).a, 0.95f);
    // The dark outline runs round the hole as well as round the outer edge.
    EXPECT_LT(Luma(At(b, 0.262f, 0)), Luma(At(b, 0.4f, 0.0f)) - 0.15f);
}

TEST(SceneryBaker, PaintsInTheColourItIsGiven) {
    // The level format's colour override: the same kind in two colours.
    const art::BakedItem red = art::SceneryBaker::Bake(Library(), "shelf", Box(2, 0.4f), {}, art::Hex(0xD03030), art::Hex(0x401010), 100);
    const art::BakedItem blue = art::SceneryBaker::Bake(Library(), "shelf", Box(2, 0.4f), {}, art::Hex(0x3050D0), art::Hex(0x101040), 100);
    const art::Color r = MeanInside(red, 2, 0.4f), b = MeanInside(blue, 2, 0.4f);
    EXPECT_GT(r.r, r.b + 0.25f);
    EXPECT_GT(b.b, b.r + 0.25f);
    EXPECT_GT(r.a, 0.99f);
}

TEST(SceneryBaker, TheTopEdgeCatchesTheLightAndTheBottomEdgeIsInShade) {
    for (const char* kind : {"shelf", "pedestal", "wall", "paddle", "rail"}) {
        SCOPED_TRACE(kind);
        const art::BakedItem b = art::SceneryBaker::Bake(Library(), kind, Box(2, 0.5f), {}, art::Hex(0x8C99A8), art::Hex(0x474F5C), 120);
        ASSERT_FALSE(b.image.Empty());
        // Just inside the outline, halfway along: lit from above, shaded below.
        const float top = Luma(At(b, 0.3f, 0.25f - 0.035f)), middle = Luma(MeanInside(b, 2, 0.5f));
        const float bottom = Luma(At(b, 0.3f, -0.25f + 0.035f));
        EXPECT_GT(top, middle + 0.04f);
        EXPECT_LT(bottom, middle - 0.06f);
    }
}

TEST(SceneryBaker, TheTextureShowsOnTheFace) {
    // A wooden board is not one flat colour: its grain varies along it.
    const art::BakedItem b = art::SceneryBaker::Bake(Library(), "shelf", Box(3, 0.6f), {}, art::Hex(0xB88050), art::Hex(0x5C381E), 100);
    float lo = 1, hi = 0;
    for (float x = -1.2f; x <= 1.2f; x += 0.01f)
        for (float y = -0.12f; y <= 0.12f; y += 0.04f) {
            const float l = Luma(At(b, x, y));
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    EXPECT_GT(hi - lo, 0.12f);
}

TEST(SceneryBaker, APaddleShowsTheBoltItTurnsOn) {
    // The bolt sits at the outline's local origin, wherever that lies in the outline.
    const art::BakedItem b =
        art::SceneryBaker::Bake(Library(), "paddle", Box(2, 0.4f, 0.5f, 0), {}, art::Hex(0xE66150), art::Hex(0x6B241A), 120);
    // Beside the slot across its middle.
    const art::Color bolt = At(b, 0.025f, -0.025f), board = At(b, 0.8f, 0.0f);
    EXPECT_GT(bolt.b, board.b + 0.2f) << "steel, not the board's red";
    const art::BakedItem shelf =
        art::SceneryBaker::Bake(Library(), "shelf", Box(2, 0.4f, 0.5f, 0), {}, art::Hex(0xE66150), art::Hex(0x6B241A), 120);
    EXPECT_LT(At(shelf, 0.025f, -0.025f).b, bolt.b - 0.2f) << "only paddles have one";
}

TEST(SceneryBaker, UnknownKindsAndDegenerateOutlinesGiveNoPicture) {
    EXPECT_TRUE(art::SceneryBaker::Bake(Library(), "banana", Box(1, 1), {}, {}, {}, 100).image.Empty());
    EXPECT_TRUE(art::SceneryBaker::Bake(Library(), "shelf", {{0, 0}, {1, 0}}, {}, {}, {}, 100).image.Empty());
    EXPECT_TRUE(art::SceneryBaker::Bake(Library(), "shelf", {{0, 0}, {1, 0}, {2, 0}}, {}, {}, {}, 100).image.Empty());
}

TEST(SceneryBaker, ALargePieceIsPaintedWithinTheSizeLimit) {
    const art::BakedItem b = art::SceneryBaker::Bake(Library(), "wall", Box(0.4f, 12), {}, art::Hex(0x8C99A8), {}, 120, 512);
    EXPECT_LE(std::max(b.image.width, b.image.height), 512);
    EXPECT_GT(At(b, 0, 5.5f).a, 0.95f) << "and still covers all of it";
}

}  // namespace
