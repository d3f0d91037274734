/*
 * Checks how particle effects look on screen and what they cost to draw. Each test builds a burst
 * that stays in place, runs a few frames in an offscreen scene, then reads pixels at world points
 * or compares the renderer's draw call counts.
 */
#include <gtest/gtest.h>

#include "OffscreenScene.h"
#include "effects/ParticleSystem.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A still cloud of big particles: easy to find in the picture.
ParticleSystem* StillBurst(GameObject* o, const char* picture, Color color) {
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->picture = picture;
    ps->burstCount = 30;
    // With no speed and no gravity all 30 particles stay stacked on the object's position, so one
    // pixel is enough to find them. The 5 s lifetime outlasts every run here.
    ps->speedMin = ps->speedMax = 0.0f;
    ps->gravity = {0, 0};
    ps->lifetimeMin = ps->lifetimeMax = 5.0f;
    ps->sizeMin = ps->sizeMax = 0.6f;
    ps->sizeAtEnd = 1.0f;
    ps->randomStartRotation = false;
    ps->startColor = color;
    return ps;
}

TEST(ParticleDraw, ShowsInItsStartColourAndVanishesWhenStopped) {
    OffscreenScene scene;
    auto* o = scene.world.CreateObject("Burst");
    o->SetPosition({1.0f, 1.0f, 0.0f});
    ParticleSystem* ps = StillBurst(o, "particle/dot", {1, 1, 1, 1});
    ps->Play();
    // Changed after Play but before the first frame. If the burst kept the white it was built
    // with, green could not lead red and blue by 100.
    ps->startColor = {0.1f, 0.85f, 0.2f, 1.0f};
    scene.world.RunFrames(10, kFrame);
    const uint32_t p = scene.PixelAt({1.0f, 1.0f});
    EXPECT_GT(art::GreenOf(p), art::RedOf(p) + 100);
    EXPECT_GT(art::GreenOf(p), art::BlueOf(p) + 100);
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({-1.0f, -1.0f})));

    ps->Stop();
    scene.world.Step(kFrame);
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({1.0f, 1.0f})));
}

TEST(ParticleDraw, EachEffectIsOneDrawCall) {
    OffscreenScene scene;
    scene.world.Step(kFrame);
    // The baseline is whatever an otherwise empty scene costs, so the checks below count only what
    // the effects add.
    const int empty = scene.renderer->LastFrame().drawCalls;

    auto* a = scene.world.CreateObject("Dots");
    StillBurst(a, "particle/dot", {1, 0, 0, 1})->Play();
    scene.world.RunFrames(2, kFrame);
    EXPECT_EQ(scene.renderer->LastFrame().drawCalls, empty + 1) << "30 particles, one call";

    auto* b = scene.world.CreateObject("Stars");
    b->SetPosition({0, 2, 0});
    // The second effect uses another picture and must add exactly one call of its own.
    StillBurst(b, "particle/star", {1, 1, 0, 1})->Play();
    scene.world.RunFrames(2, kFrame);
    EXPECT_EQ(scene.renderer->LastFrame().drawCalls, empty + 2);
}

TEST(ParticleDraw, LocalSpaceParticlesMoveWithTheirObject) {
    OffscreenScene scene;
    auto* o = scene.world.CreateObject("Trail");
    ParticleSystem* ps = StillBurst(o, "particle/dot", {1, 0.2f, 0.2f, 1});
    ps->simulationSpace = ParticleSystem::Space::Local;
    ps->Play();
    scene.world.RunFrames(2, kFrame);
    // Moved after the particles were emitted at the origin. In local space they go along;
    // particles left in world space would still show at the origin.
    o->SetPosition({-1.5f, 2.0f, 0.0f});
    scene.world.Step(kFrame);
    EXPECT_FALSE(OffscreenScene::IsBackground(scene.PixelAt({-1.5f, 2.0f})));
    EXPECT_TRUE(OffscreenScene::IsBackground(scene.PixelAt({0.0f, 0.0f})));
}

} // namespace
