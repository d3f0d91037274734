#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "art/Image.h"
#include "effects/LiquidField.h"

using namespace core;

namespace {

// A 4 x 4 world-unit field, 20 cells per unit.
class LiquidFieldTest : public ::testing::Test {
protected:
    LiquidField field;
    void SetUp() override {
        field.Configure(80, 80, {-2.0f, -2.0f}, {2.0f, 2.0f});
        field.SetKernelRadius(0.3f);
    }
    uint32_t PixelAt(Vec2 world) const {
        const Vec2 c = field.CellOf(world);
        return field.Picture().At(static_cast<int>(c.x + 0.5f), static_cast<int>(c.y + 0.5f));
    }
};

TEST_F(LiquidFieldTest, CloseParticlesMergeFarOnesStayApart) {
    const Color red{1, 0, 0, 1};
    field.Begin();
    field.Add({-0.15f, 0.0f}, red);
    field.Add({0.15f, 0.0f}, red);  // 1 radius apart: one body
    field.Add({1.2f, 1.2f}, red);    // alone
    field.Resolve({});
    EXPECT_GT(art::AlphaOf(PixelAt({0.0f, 0.0f})), 200) << "the gap between close particles is filled";
    EXPECT_GT(art::AlphaOf(PixelAt({1.2f, 1.2f})), 200);
    EXPECT_EQ(art::AlphaOf(PixelAt({0.6f, 0.6f})), 0) << "nothing between distant particles";
    EXPECT_EQ(art::AlphaOf(PixelAt({-1.5f, -1.5f})), 0);

    field.Begin();
    field.Add({-0.4f, 0.0f}, red);
    field.Add({0.4f, 0.0f}, red); // 2.7 radii apart: two drops
    field.Resolve({});
    EXPECT_EQ(art::AlphaOf(PixelAt({0.0f, 0.0f})), 0);
    EXPECT_GT(art::AlphaOf(PixelAt({-0.4f, 0.0f})), 200);
}

TEST_F(LiquidFieldTest, ColoursBlendByWeightAndKeepTheirOwnNearTheirParticles) {
    field.Begin();
    // Symmetric about the centre of one cell (cells are 0.05 wide, starting at -2).
    const float mid = 0.025f;
    field.Add({mid - 0.12f, 0.0f}, {1, 0, 0, 1});
    field.Add({mid + 0.12f, 0.0f}, {0, 0, 1, 1});
    field.Resolve({});
    const uint32_t middle = PixelAt({mid, -0.05f});
    EXPECT_NEAR(art::RedOf(middle), art::BlueOf(middle), 12) << "even mix halfway";
    EXPECT_GT(art::RedOf(middle), 60);
    const uint32_t left = PixelAt({-0.2f, -0.05f});
    EXPECT_GT(art::RedOf(left), art::BlueOf(left) + 60);
    const uint32_t right = PixelAt({0.25f, -0.05f});
    EXPECT_GT(art::BlueOf(right), art::RedOf(right) + 60);
}

TEST_F(LiquidFieldTest, FrameStartsEmptyAndOldPixelsAreWiped) {
    field.Begin();
    field.Add({1.0f, 1.0f}, {0, 1, 0, 1});
    field.Resolve({});
    ASSERT_GT(art::AlphaOf(PixelAt({1.0f, 1.0f})), 200);
    EXPECT_TRUE(field.HasLiquid());
    field.Begin();
    field.Add({-1.0f, -1.0f}, {0, 1, 0, 1});
    field.Resolve({});
    EXPECT_EQ(art::AlphaOf(PixelAt({1.0f, 1.0f})), 0);
    EXPECT_GT(art::AlphaOf(PixelAt({-1.0f, -1.0f})), 200);
    EXPECT_FLOAT_EQ(field.Density(field.Width() - 1, 0), 0.0f);
    field.Begin();
    field.Resolve({});
    EXPECT_FALSE(field.HasLiquid());
    for (uint32_t p : field.Picture().pixels) ASSERT_EQ(art::AlphaOf(p), 0);
}

TEST_F(LiquidFieldTest, EdgeIsSoftAndParticlesAtTheBorderAreClipped) {
    field.Begin();
    field.Add({0.0f, 0.0f}, {1, 1, 1, 1});
    field.Add({2.0f, 2.0f}, {1, 1, 1, 1});     // on the corner: half outside
    field.Add({50.0f, -80.0f}, {1, 1, 1, 1});  // far outside: ignored
    field.Resolve({});
    // Walking out from the centre, alpha falls through intermediate values, not in one step.
    int partial = 0;
    uint8_t last = 255;
    for (float x = 0.0f; x < 0.3f; x += 0.01f) {
        const uint8_t a = art::AlphaOf(PixelAt({x, 0.0f}));
        EXPECT_LE(a, last);
        last = a;
        partial += a > 0 && a < 230;
    }
    EXPECT_GE(partial, 1);
    EXPECT_EQ(last, 0);
    EXPECT_GT(art::AlphaOf(field.Picture().At(79, 0)), 0); // top-right corner drop shows
}

} // namespace

namespace {

// A flat pool: a slab of particles filling the field's lower half.
void Pool(LiquidField& field) {
    for (float y = -1.9f; y <= 0.0f; y += 0.1f)
        for (float x = -1.9f; x <= 1.9f; x += 0.1f) field.Add({x, y}, {0.2f, 0.6f, 1.0f, 1});
}

// The picture row of the pool's top in a column: the first row from the top with liquid.
int TopRow(const LiquidField& field, int column) {
    for (int y = 0; y < field.Height(); ++y)
        if (art::AlphaOf(field.Picture().At(column, y)) > 128) return y;
    return -1;
}

TEST_F(LiquidFieldTest, WavesRollThePoolsTopAndMoveWithTheirPhase) {
    LiquidField::Style flat;
    field.Begin();
    Pool(field);
    field.Resolve(flat);
    int lo = 1 << 20, hi = -1;
    for (int x = 10; x < 70; ++x) lo = std::min(lo, TopRow(field, x)), hi = std::max(hi, TopRow(field, x));
    EXPECT_LE(hi - lo, 1) << "without waves the top is flat";

    LiquidField::Style waves;
    waves.waveAmplitude = 0.15f; // three cells
    waves.waveLength = 1.5f;
    std::vector<int> before;
    field.Begin();
    Pool(field);
    field.Resolve(waves);
    lo = 1 << 20, hi = -1;
    for (int x = 0; x < 80; ++x) {
        before.push_back(TopRow(field, x));
        lo = std::min(lo, before.back()), hi = std::max(hi, before.back());
    }
    EXPECT_GE(hi - lo, 4) << "with waves it rises and falls along the pool";
    EXPECT_LE(hi - lo, 8) << "by about twice the amplitude";

    waves.wavePhase = 1.5f;
    field.Begin();
    Pool(field);
    field.Resolve(waves);
    int moved = 0;
    for (int x = 0; x < 80; ++x) moved += TopRow(field, x) != before[size_t(x)] ? 1 : 0;
    EXPECT_GT(moved, 30) << "a later phase has the waves elsewhere";
}

TEST_F(LiquidFieldTest, WavesStayBelowTheirLineAndTheirRowsAreWipedNextFrame) {
    LiquidField::Style waves;
    waves.waveAmplitude = 0.15f;
    waves.waveLength = 1.5f;
    waves.waveBelowY = -0.8f; // the pool's top (y 0) is above the line: it stays calm
    field.Begin();
    Pool(field);
    field.Add({0.0f, 1.5f}, {1, 0, 0, 1}); // a drop falling in
    field.Resolve(waves);
    int lo = 1 << 20, hi = -1;
    for (int x = 10; x < 70; ++x)
        if (x < 32 || x > 48) lo = std::min(lo, TopRow(field, x)), hi = std::max(hi, TopRow(field, x)); // beside the drop
    EXPECT_LE(hi - lo, 1);
    EXPECT_GT(art::AlphaOf(PixelAt({0.0f, 1.5f})), 200) << "the drop above is where it is";

    // Waves reach rows the particles did not touch; the next frame wipes them all.
    waves.waveBelowY = 1e9f;
    field.Begin();
    Pool(field);
    field.Resolve(waves);
    field.Begin();
    field.Resolve(waves);
    for (uint32_t p : field.Picture().pixels) ASSERT_EQ(art::AlphaOf(p), 0);
}

} // namespace
