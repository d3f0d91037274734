/*
 * Checks the particle simulation without drawing anything. The fixture's effect is a single burst
 * of 12 with no continuous emission, which makes counts exact. Tests change its settings, call
 * Play, step the world and then inspect the particle list. Play only starts the effect and the
 * burst comes with the next step, while Stop and switching the object off take effect within the
 * call. An effect counts as playing until its emission is over and its last particle has gone.
 */
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/ParticleSystem.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleSystemTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = world.CreateObject("Burst");
    ParticleSystem* ps = object->AddComponent<ParticleSystem>();

    void SetUp() override {
        ps->burstCount = 12;
        ps->rateOverTime = 0.0f;
        ps->lifetimeMin = 0.4f;
        ps->lifetimeMax = 0.6f;
        // Emission ends well before the shortest lifetime of 0.4 s, so there is a stretch where
        // the effect no longer emits but is still playing.
        ps->duration = 0.2f;
    }
};

TEST_F(ParticleSystemTest, BurstTakesTheStartColourSetAfterPlayAndTheObjectsPlace) {
    const Color juice{0.9f, 0.2f, 0.3f, 1.0f};
    ps->Play();
    // Set right after Play, in the same frame, as a pool user does.
    ps->startColor = juice;
    object->SetPosition({1.5f, -2.0f, 0.0f});
    world.Step(kFrame);
    ASSERT_EQ(ps->ParticleCount(), 12u);
    for (const auto& p : ps->Particles()) {
        EXPECT_TRUE(Color::Approximately(p.color, juice));
        EXPECT_FLOAT_EQ(p.position.x, 1.5f);
        EXPECT_FLOAT_EQ(p.position.y, -2.0f);
    }
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheirLifetimeAndTheEffectEnds) {
    ps->Play();
    world.Step(kFrame);
    ASSERT_EQ(ps->ParticleCount(), 12u);
    world.RunFor(0.35f, kFrame); // every lifetime is at least 0.4 s
    EXPECT_EQ(ps->ParticleCount(), 12u);
    world.RunFor(0.3f, kFrame); // and at most 0.6 s
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
    world.RunFrames(30, kFrame); // a finished burst does not emit again
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, StopClearsParticlesUnlessAskedToLetThemLive) {
    // Six frames are 0.1 s, so about 10 particles join the burst of 12. The 5 s duration keeps
    // emission going, so it is Stop that ends it and not the end of the cycle.
    ps->rateOverTime = 100.0f;
    ps->duration = 5.0f;
    ps->Play();
    world.RunFrames(6, kFrame);
    ASSERT_GT(ps->ParticleCount(), 12u);
    ps->Stop();
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
    world.RunFrames(10, kFrame);
    EXPECT_EQ(ps->ParticleCount(), 0u); // stopped means no more emission

    ps->Play();
    world.RunFrames(6, kFrame);
    const size_t before = ps->ParticleCount();
    // Passing false ends emission only; the living particles run out their lifetimes, at most 0.6
    // s, which the 0.7 s run below covers.
    ps->Stop(false);
    EXPECT_EQ(ps->ParticleCount(), before);
    EXPECT_TRUE(ps->isPlaying()); // still showing its last particles
    world.Step(kFrame);
    EXPECT_LE(ps->ParticleCount(), before); // dying out, none added
    world.RunFor(0.7f, kFrame);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, SwitchingTheObjectOffClearsAndAFreshPlayStartsClean) {
    ps->startColor = {0, 1, 0, 1};
    ps->Play();
    world.RunFrames(3, kFrame);
    ASSERT_EQ(ps->ParticleCount(), 12u);
    object->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
    world.RunFrames(3, kFrame);

    object->SetActive(true);
    // A different colour from the first run, so a particle left over from before the switch-off
    // would be noticed.
    ps->startColor = {0, 0, 1, 1};
    ps->Play();
    world.Step(kFrame);
    ASSERT_EQ(ps->ParticleCount(), 12u);
    for (const auto& p : ps->Particles()) EXPECT_TRUE(Color::Approximately(p.color, {0, 0, 1, 1}));
}

TEST_F(ParticleSystemTest, ContinuousRateAndLoopingEmitAtTheConfiguredPace) {
    ps->burstCount = 0;
    ps->rateOverTime = 60.0f;
    ps->duration = 0.5f;
    // Nothing dies during this test, so the particle count equals the number emitted: 60 per
    // second for 0.5 s is 30, give or take a frame or two.
    ps->lifetimeMin = ps->lifetimeMax = 10.0f;
    ps->Play();
    world.RunFor(1.0f, kFrame);
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 2.0); // emission ends after the cycle
    EXPECT_FALSE(ps->IsEmitting());

    // Clears the 30 particles of the first run, which would otherwise still be alive and be
    // counted below.
    ps->Stop();
    ps->looping = true;
    ps->burstCount = 5;
    ps->Play();
    world.RunFor(1.0f, kFrame);
    EXPECT_TRUE(ps->IsEmitting());
    // 60 per second plus a burst at the start of each of the two or three cycles begun.
    EXPECT_GE(ps->ParticleCount(), 68u);
    // One second gives 60 particles plus 5 for each burst: 70 with two cycles begun, 75 with
    // three. The limits add a margin of 2 on either side.
    EXPECT_LE(ps->ParticleCount(), 77u);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ps->burstCount = 500;
    ps->maxParticles = 64;
    ps->Play();
    world.Step(kFrame);
    // A burst over the limit is cut down to it, not dropped.
    EXPECT_EQ(ps->ParticleCount(), 64u);
}

TEST_F(ParticleSystemTest, PlayWhileRunningDoesNotBurstTwice) {
    ps->playOnEnable = true;
    object->SetActive(false);
    object->SetActive(true); // plays
    // Play on a running effect must not start it over; a second burst would make 24.
    ps->Play();              // the caller's own start right after
    world.Step(kFrame);
    EXPECT_EQ(ps->ParticleCount(), 12u);
}

// Runs one effect for a number of frames and returns where its particles are.
std::vector<ParticleSystem::Particle> RunEffect(uint64_t seed, uint64_t globalSeed, int frames) {
    // Each run has a world of its own, and the global generator is seeded before the effect
    // exists, so one run cannot influence the next.
    World world;
    Random::InitState(globalSeed);
    auto* o = world.CreateObject("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 40;
    ps->randomSeed = seed;
    // Gives particles a turning speed, so that comparing rotations below means something.
    ps->spinMin = -90.0f;
    ps->spinMax = 90.0f;
    ps->Play();
    world.RunFrames(frames, kFrame);
    return ps->Particles();
}

// Compares with exact equality on purpose: the same seed has to repeat every value, not just come
// close.
bool SameParticles(const std::vector<ParticleSystem::Particle>& a, const std::vector<ParticleSystem::Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].lifetime != b[i].lifetime ||
            a[i].rotation != b[i].rotation)
            return false;
    return true;
}

TEST(ParticleDeterminism, SameSeedSameEffectDifferentSeedDifferentEffect) {
    const auto a = RunEffect(1234, 1, 20);
    const auto b = RunEffect(1234, 99, 20); // own seed: the global generator does not matter
    const auto c = RunEffect(4321, 1, 20);
    // Guards the comparisons below, since two empty lists would also count as the same.
    ASSERT_EQ(a.size(), 40u);
    EXPECT_TRUE(SameParticles(a, b));
    EXPECT_FALSE(SameParticles(a, c));
    // Without an own seed the effect follows the game's seeded generator.
    EXPECT_TRUE(SameParticles(RunEffect(0, 7, 20), RunEffect(0, 7, 20)));
    // A seed of 0 stands for no seed of its own, so only the global seeds 7 and 8 make these two
    // runs differ.
    EXPECT_FALSE(SameParticles(RunEffect(0, 7, 20), RunEffect(0, 8, 20)));
}

TEST_F(ParticleSystemTest, MotionFollowsGravitySpeedAndCone) {
    ps->burstCount = 50;
    ps->speedMin = ps->speedMax = 2.0f;
    ps->direction = 90.0f;
    ps->spread = 30.0f;
    ps->gravity = {0.0f, 0.0f};
    ps->lifetimeMin = ps->lifetimeMax = 5.0f;
    // A direction of 90 points up, and the object's 90 degrees turn it on to the left. The spread
    // of 30 is the full width of the cone, 15 degrees to each side.
    object->SetRotation(90.0f); // the cone turns with the object: now pointing left
    ps->Play();
    world.Step(kFrame);
    for (const auto& p : ps->Particles()) {
        EXPECT_NEAR(p.velocity.Length(), 2.0f, 1e-4f);
        // Within 15 degrees of straight left.
        EXPECT_GE(-p.velocity.x / p.velocity.Length(), std::cos(15.01f * kDeg2Rad));
    }
    // Stop has to come first, because Play on an effect that is still running would not emit a new
    // burst with these settings.
    ps->Stop();
    ps->gravity = {0.0f, -10.0f};
    ps->speedMin = ps->speedMax = 0.0f;
    ps->Play();
    world.Step(kFrame);
    world.RunFor(0.5f, kFrame);
    // Half a second at -10 gives -5 from rest. The tolerance is a little above one frame's change
    // of 10 / 60, about 0.17.
    for (const auto& p : ps->Particles()) EXPECT_NEAR(p.velocity.y, -5.0f, 0.2f);
}

TEST_F(ParticleSystemTest, SizeAndAlphaFadeOverLife) {
    ps->sizeAtStart = 1.0f;
    ps->sizeAtEnd = 0.5f;
    ps->fadeStart = 0.5f;
    // A particle filled in by hand: AlphaOf and SizeOf work from its age, lifetime and base values
    // together with the effect's settings, so nothing has to be emitted.
    ParticleSystem::Particle p;
    p.size = 0.2f;
    p.lifetime = 1.0f;
    p.color = {1, 1, 1, 0.8f};
    p.age = 0.3f;
    EXPECT_FLOAT_EQ(ps->AlphaOf(p), 0.8f);
    // The size factor runs evenly from 1 to 0.5 over the life: at 0.3 it is 1 - 0.5 * 0.3 = 0.85.
    EXPECT_NEAR(ps->SizeOf(p), 0.2f * 0.85f, 1e-6f);
    p.age = 0.75f;
    // Alpha holds until half the life and then falls evenly to 0. At 0.75 the fade is halfway, so
    // 0.8 becomes 0.4.
    EXPECT_NEAR(ps->AlphaOf(p), 0.4f, 1e-6f);
    p.age = 1.0f;
    EXPECT_NEAR(ps->AlphaOf(p), 0.0f, 1e-6f);
    EXPECT_NEAR(ps->SizeOf(p), 0.1f, 1e-6f);
}

TEST_F(ParticleSystemTest, CopiesTakeSettingsNotParticles) {
    ps->startColor = {1, 0.5f, 0, 1};
    ps->Play();
    world.Step(kFrame);
    ASSERT_EQ(ps->ParticleCount(), 12u);
    // Copied while the source is playing with 12 live particles, so the checks below show that
    // running state is not taken over.
    GameObject* copy = world.Instantiate(object);
    auto* copied = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ParticleCount(), 0u);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_EQ(copied->burstCount, 12);
    EXPECT_TRUE(Color::Approximately(copied->startColor, {1, 0.5f, 0, 1}));
}

TEST_F(ParticleSystemTest, StopActionDeactivatesOrDestroysWhenDone) {
    ps->stopAction = ParticleSystem::StopAction::Deactivate;
    ps->Play();
    // Longer than the longest lifetime of 0.6 s; the stop action waits for the last particle, not
    // just for the end of emission.
    world.RunFor(1.0f, kFrame);
    EXPECT_FALSE(object->activeSelf());

    auto* other = world.CreateObject("Confetti");
    auto* fx = other->AddComponent<ParticleSystem>();
    fx->stopAction = ParticleSystem::StopAction::Destroy;
    fx->lifetimeMin = fx->lifetimeMax = 0.2f;
    fx->duration = 0.1f;
    fx->Play();
    // After the run the raw pointers to this object and its effect dangle; only the Ref can tell
    // that it is gone.
    const Ref<GameObject> ref(other);
    world.RunFor(0.5f, kFrame);
    EXPECT_FALSE(static_cast<bool>(ref));
}

} // namespace
