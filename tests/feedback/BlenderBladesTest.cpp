// The blender's blades idle, spin up while the liquid grows (pieces going in), slow down after,
// and are posed as blades turning about an upright axis seen from the side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"
#include "effects/WaterParticle.h"
#include "feedback/BlenderBlades.h"
#include "physics/PhysicsWorld.h"
#include "render/SpriteRenderer.h"

namespace {

class BlenderBladesTest : public ::testing::Test {
protected:
    core::World world;
    core::PhysicsWorld physics{world};
    BlenderBlades* blades = nullptr;
    std::vector<core::GameObject*> drops;

    void SetUp() override {
        core::GameObject* o = world.CreateObject("BlenderBlades");
        blades = o->AddComponent<BlenderBlades>();
        for (int i = 0; i < BlenderBlades::kBlades; ++i)
            blades->blades.emplace_back(world.CreateObject("Blade", o)->AddComponent<core::SpriteRenderer>());
        blades->blur = world.CreateObject("BladeBlur", o)->AddComponent<core::SpriteRenderer>();
        for (int i = 0; i < 20; ++i) drops.push_back(core::WaterParticle::Create(world, nullptr, {float(i) * 0.2f, 0}, 0.05f));
        world.Step(1.0f / 60);
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
    }
    // One piece goes in: its share of the liquid is switched on, a few drops a frame.
    void PieceGoesIn(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            drops[size_t(i)]->SetActive(true);
            world.Step(1.0f / 60);
        }
    }
};

TEST_F(BlenderBladesTest, IdleSpinUpWhilePiecesGoInAndSlowDownAfter) {
    Run(1.0f);
    EXPECT_NEAR(blades->speed, blades->idleSpeed, 0.01f) << "they idle";
    const float before = blades->angle;
    Run(0.5f);
    const float turned = std::fmod(blades->angle - before + 6.2831853f, 6.2831853f);
    EXPECT_NEAR(turned, blades->idleSpeed * 0.5f * 6.2831853f, 0.05f) << "at the idle speed";
    EXPECT_NEAR(blades->blur->color.a, 0.0f, 0.01f) << "no blur at idle";

    PieceGoesIn(0, 5);
    Run(0.3f);
    EXPECT_GT(blades->speed, blades->fullSpeed * 0.9f) << "a piece going in spins them up";
    EXPECT_GT(blades->blur->color.a, 0.5f) << "and they blur";
    Run(blades->holdSeconds + 3.0f);
    EXPECT_LT(blades->speed, blades->idleSpeed + 0.2f) << "then they slow down again";

    PieceGoesIn(5, 5);
    Run(0.3f);
    EXPECT_GT(blades->speed, blades->fullSpeed * 0.9f) << "every piece does";
}

TEST_F(BlenderBladesTest, BladesAreForeshortenedAsTheyTurnAndTheFarOnesAreBehindTheHub) {
    blades->angle = 0;
    blades->Pose();
    // Blade 0 points across the view at its full length; the next ones are a quarter turn on,
    // pointing away from the viewer and towards them: seen end on, they are short. The axis is
    // seen a little from above, so the far blade's tip is higher than the near one's.
    core::SpriteRenderer* across = blades->blades[0].Get();
    core::SpriteRenderer* far = blades->blades[1].Get();
    core::SpriteRenderer* near = blades->blades[3].Get();
    EXPECT_NEAR(across->size.x, blades->length, 0.01f);
    EXPECT_LT(far->size.x, blades->length * 0.35f);
    EXPECT_LT(near->size.x, blades->length * 0.35f);
    EXPECT_FALSE(across->flipY);
    EXPECT_TRUE(blades->blades[2].Get()->flipY) << "the opposite blade points the other way";
    EXPECT_GT(far->gameObject()->localRotation(), 0.0f) << "the far tip is up";
    EXPECT_LT(near->gameObject()->localRotation(), 0.0f) << "the near tip is down";
    EXPECT_LT(far->orderInLayer, near->orderInLayer) << "the far blade is drawn first, behind the hub";
    EXPECT_LT(far->color.r, near->color.r) << "and in shade";
}

} // namespace
