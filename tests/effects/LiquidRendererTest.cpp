/*
 * Checks that water particles are drawn as one liquid instead of as separate sprites. The fixture
 * tests place particles, switch some on, step the world so a frame is drawn offscreen, and read
 * pixels back at world points. That scene has no physics world, so particles stay exactly where
 * they are put and the sample points can be fixed. Colour is checked in two ways: blending in
 * space where particles touch, and mixing over time between drops that are far apart. The last
 * test needs no picture and checks the particle itself, as a body that falls once it is switched
 * on.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "OffscreenScene.h"
#include "core/Handle.h"
#include "effects/LiquidRenderer.h"
#include "effects/WaterParticle.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"
#include "render/SpriteRenderer.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRadius = 0.1f;

// Sums the differences of the three colour channels and leaves out alpha. A limit of 12 therefore
// allows, for example, 4 levels in each channel.
int ColourDiff(uint32_t a, uint32_t b) {
    return std::abs(int(art::RedOf(a)) - int(art::RedOf(b))) + std::abs(int(art::GreenOf(a)) - int(art::GreenOf(b))) +
           std::abs(int(art::BlueOf(a)) - int(art::BlueOf(b)));
}

class LiquidRendererTest : public ::testing::Test {
protected:
    OffscreenScene scene;
    GameObject* water = scene.world.CreateObject("Water");
    LiquidRenderer* liquid = water->AddComponent<LiquidRenderer>();

    GameObject* Particle(Vec2 at, Color color, bool on) {
        // Create hands the particle back switched off, so nothing needs doing when it should stay
        // off.
        GameObject* o = WaterParticle::Create(scene.world, water, at, kRadius, color);
        if (on) o->SetActive(true);
        return o;
    }
};

TEST_F(LiquidRendererTest, SwitchedOnParticlesShowAsOneBodyWhereTheyAre) {
    const Color red{0.9f, 0.15f, 0.1f, 1};
    Particle({-0.12f, 0.0f}, red, true);
    Particle({0.12f, 0.0f}, red, true);
    Particle({-1.5f, -2.5f}, red, true);
    Particle({1.5f, 2.5f}, red, false); // waiting for its turn
    scene.world.Step(kFrame);

    // The centres are 0.24 apart and the radius is 0.1, so two plain circles would leave a gap of
    // 0.04 around x = 0. Liquid at this point shows that the particles have merged.
    const uint32_t between = scene.PixelAt({0.0f, -0.03f});
    EXPECT_FALSE(OffscreenScene::IsBackground(between)) << "the gap between close particles is liquid";
    EXPECT_GT(art::RedOf(between), art::GreenOf(between) + 80) << "in the particles' colour";
    EXPECT_GT(art::RedOf(between), art::BlueOf(between) + 80);
    EXPECT_FALSE(OffscreenScene::IsBackground(scene.PixelAt({-1.5f, -2.5f})));
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({1.5f, 2.5f}))) << "a switched-off particle shows nothing";
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, 0.6f}))) << "nothing away from the liquid";
    // Halfway between the pair at the origin and the lone particle at (-1.5, -2.5): distant
    // particles must not be joined.
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({-0.75f, -1.25f})));
}

TEST_F(LiquidRendererTest, ColoursBlendWhereDifferentParticlesMeet) {
    Particle({-0.1f, 0.0f}, {1, 0, 0, 1}, true);
    Particle({0.1f, 0.0f}, {0, 0, 1, 1}, true);
    scene.world.Step(kFrame);
    // The side points lie 0.06 beyond their own particle's centre and 0.26 from the other one, so
    // their own colour must lead. The middle only has to show some of both.
    const uint32_t left = scene.PixelAt({-0.16f, -0.04f});
    const uint32_t right = scene.PixelAt({0.16f, -0.04f});
    const uint32_t middle = scene.PixelAt({0.0f, -0.04f});
    EXPECT_GT(art::RedOf(left), art::BlueOf(left) + 40);
    EXPECT_GT(art::BlueOf(right), art::RedOf(right) + 40);
    EXPECT_GT(art::RedOf(middle), 60);
    EXPECT_GT(art::BlueOf(middle), 60);
}

TEST_F(LiquidRendererTest, LiquidFollowsSwitchingOffAndRemoval) {
    GameObject* a = Particle({0.0f, 1.0f}, {0, 0.8f, 0.2f, 1}, true);
    GameObject* b = Particle({0.0f, -1.0f}, {0, 0.8f, 0.2f, 1}, true);
    scene.world.Step(kFrame);
    ASSERT_FALSE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, 1.0f})));
    ASSERT_FALSE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, -1.0f})));
    a->SetActive(false);
    scene.world.Destroy(b);
    scene.world.Step(kFrame); // b is removed at the end of this frame, after drawing
    scene.world.Step(kFrame);
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, 1.0f})));
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, -1.0f})));
    // The list must hold neither the particle that was switched off nor the one that was
    // destroyed.
    EXPECT_TRUE(WaterParticle::SwitchedOn(*World::Current()).empty());
}

TEST_F(LiquidRendererTest, OnlyItsOwnLiquidIsDrawn) {
    GameObject* other = Particle({0.0f, 0.0f}, {1, 1, 0, 1}, true);
    // The renderer keeps its default liquid number, so this particle is switched on and in view
    // but belongs to another liquid.
    other->GetComponent<WaterParticle>()->liquid = 1;
    scene.world.Step(kFrame);
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, 0.0f})));
}

TEST_F(LiquidRendererTest, DropsBlendIntoOneDrinkOverTime) {
    liquid->mixSeconds = 0.5f;
    // Two units apart, these drops are too far from each other to blend where they lie. Whatever
    // colour they come to share must come from mixing over time.
    Particle({-1.0f, 0.0f}, {1, 0, 0, 1}, true);
    Particle({1.0f, 0.0f}, {0, 0, 1, 1}, true);
    scene.world.Step(kFrame);
    const uint32_t red = scene.PixelAt({-1.0f, -0.02f}), blue = scene.PixelAt({1.0f, -0.02f});
    EXPECT_GT(art::RedOf(red), art::BlueOf(red) + 100) << "a drop comes in in its own colour";
    EXPECT_GT(art::BlueOf(blue), art::RedOf(blue) + 100);

    scene.world.RunFrames(150, kFrame); // 2.5 s: five times the mixing time
    const uint32_t left = scene.PixelAt({-1.0f, -0.02f}), right = scene.PixelAt({1.0f, -0.02f});
    EXPECT_LE(ColourDiff(left, right), 12) << "apart as they are, both now show the drink's colour";
    EXPECT_GT(art::RedOf(left), 60);
    EXPECT_GT(art::BlueOf(left), 60);

    // A new drop starts in its own colour and joins the drink, which follows it a little.
    Particle({0.0f, 2.0f}, {0, 1, 0, 1}, true);
    scene.world.Step(kFrame);
    const uint32_t green = scene.PixelAt({0.0f, 1.98f});
    EXPECT_GT(art::GreenOf(green), art::RedOf(green) + 80);
    // 5 s, ten times the mixing time, for the new drop to reach the drink's colour.
    scene.world.RunFrames(300, kFrame);
    const uint32_t joined = scene.PixelAt({0.0f, 1.98f}), rest = scene.PixelAt({-1.0f, -0.02f});
    EXPECT_LE(ColourDiff(joined, rest), 12);
    // The left pixel was read before the green drop came in. The rise in green shows that the
    // older drops move towards the new mix too, and that the new one does not simply take on their
    // colour.
    EXPECT_GT(art::GreenOf(rest), art::GreenOf(left) + 30);
}

// The counterpart of the test above: mixSeconds keeps its default, and after 2 s the same two
// drops must still differ as clearly as at the start.
TEST_F(LiquidRendererTest, WithoutMixingEveryDropKeepsItsColour) {
    Particle({-1.0f, 0.0f}, {1, 0, 0, 1}, true);
    Particle({1.0f, 0.0f}, {0, 0, 1, 1}, true);
    scene.world.RunFrames(120, kFrame);
    const uint32_t red = scene.PixelAt({-1.0f, -0.02f}), blue = scene.PixelAt({1.0f, -0.02f});
    EXPECT_GT(art::RedOf(red), art::BlueOf(red) + 100);
    EXPECT_GT(art::BlueOf(blue), art::RedOf(blue) + 100);
}

TEST(WaterParticle, IsASmallBodyOffUntilSwitchedOnAndFallsOnceOn) {
    World world;
    // The fixture has no physics, so this test attaches its own to a bare world; without it the
    // fall at the end could not happen.
    PhysicsWorld physics(world);
    GameObject* o = WaterParticle::Create(world, nullptr, {0.0f, 2.0f}, 0.08f, {0.2f, 0.4f, 1.0f, 1.0f});
    ASSERT_NE(o->GetComponent<Rigidbody2D>(), nullptr);
    ASSERT_NE(o->GetComponent<CircleCollider2D>(), nullptr);
    EXPECT_FLOAT_EQ(o->GetComponent<CircleCollider2D>()->radius(), 0.08f);
    auto* sprite = o->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->IsEnabled()) << "the liquid draws it, not its sprite";
    auto* particle = o->GetComponent<WaterParticle>();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(WaterParticle::SwitchedOn(*World::Current()).empty());

    world.RunFrames(30, kFrame);
    // Half a second with physics running and the particle off; it has to stay at its starting
    // height.
    EXPECT_FLOAT_EQ(o->position().y, 2.0f) << "an inactive particle does not move";

    // The sprite is never drawn but still holds the colour: the particle's color() must return
    // what is written here.
    sprite->color = {1, 0, 0, 1}; // the water fill colours it, then switches it on
    o->SetActive(true);
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(WaterParticle::SwitchedOn(*World::Current()).size(), 1u);
    EXPECT_EQ(WaterParticle::SwitchedOn(*World::Current())[0], particle);
    EXPECT_TRUE(Color::Approximately(particle->color(), {1, 0, 0, 1}));
    world.RunFrames(30, kFrame);
    // Falling more than one unit in 0.5 s from rest takes an acceleration above 2 * 1 / 0.25 = 8
    // units per second squared.
    EXPECT_LT(o->position().y, 1.0f);
}

} // namespace
