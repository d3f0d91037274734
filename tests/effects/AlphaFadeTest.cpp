/*
 * Checks a component that moves a sprite's alpha from a start to an end value over a set time. The
 * fixture builds one object with a sprite and a fade from 1 to 0 over one second, so alpha should
 * be one minus the seconds played. Tests call Reset and Play, run the world in frames of a
 * sixtieth of a second, and read the alpha straight from the sprite. Later tests put two fades on
 * one sprite, aim a fade at another object, and copy an object in mid-fade.
 */
#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/AlphaFade.h"
#include "render/SpriteRenderer.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AlphaFadeTest : public ::testing::Test {
protected:
    // The order of these members matters: each initialiser below uses one declared above it.
    World world;
    GameObject* stain = world.CreateObject("Stain");
    SpriteRenderer* sprite = stain->AddComponent<SpriteRenderer>();
    AlphaFade* fade = stain->AddComponent<AlphaFade>();

    void SetUp() override {
        fade->from = 1.0f;
        fade->to = 0.0f;
        fade->duration = 1.0f;
    }
    // The time scale is shared by all tests in the process. Putting it back here also works when
    // an assertion ends a test while the clock is stopped.
    void TearDown() override { Time::SetTimeScale(1.0f); }
};

TEST_F(AlphaFadeTest, FadesOverItsDurationAndLandsOnTheEndAlpha) {
    sprite->color = {0.8f, 0.2f, 0.1f, 1.0f};
    fade->Reset();
    fade->Play();
    world.RunFor(0.5f, kFrame);
    // The tolerance is slightly more than one frame's change of 1/60, about 0.017, so a fade that
    // is one frame early or late still passes.
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(sprite->color.r, 0.8f) << "only alpha changes";
    // 1.1 s in total, past the end, so alpha can be compared with exactly 0.
    world.RunFor(0.6f, kFrame);
    EXPECT_EQ(sprite->color.a, 0.0f);
    EXPECT_TRUE(fade->IsFinished());
    EXPECT_FALSE(fade->IsPlaying());
}

TEST_F(AlphaFadeTest, ResetGoesBackToTheBeginningAndPlayRunsAgain) {
    fade->Play();
    world.RunFor(1.2f, kFrame);
    ASSERT_EQ(sprite->color.a, 0.0f);

    sprite->color = {0, 1, 0, 1}; // a pool user recolours the stain, alpha included
    fade->Reset();
    EXPECT_EQ(sprite->color.a, 1.0f);
    EXPECT_FALSE(fade->IsPlaying());
    world.RunFrames(20, kFrame);
    EXPECT_EQ(sprite->color.a, 1.0f) << "reset leaves it stopped";
    fade->Play();
    world.RunFor(0.25f, kFrame);
    EXPECT_NEAR(sprite->color.a, 0.75f, 0.02f);

    // Reset midway and replay: the fade starts over rather than continuing.
    fade->Reset();
    fade->Play();
    world.Step(kFrame);
    // One frame into the replay alpha is about 0.983. Continuing from the earlier 0.25 s would
    // give about 0.733.
    EXPECT_NEAR(sprite->color.a, 1.0f - kFrame, 1e-3f);
}

TEST_F(AlphaFadeTest, GameTimeFadeHoldsWhileTheClockIsStoppedRealTimeFadeDoesNot) {
    fade->Play();
    world.RunFor(0.2f, kFrame);
    const float held = sprite->color.a;
    Time::SetTimeScale(0.0f);
    world.RunFor(1.0f, kFrame);
    EXPECT_EQ(sprite->color.a, held);

    // Set in mid-fade without another Play. The clock is still stopped, so only real time can
    // carry the remaining 0.8 s to its end.
    fade->useRealTime = true;
    world.RunFor(1.0f, kFrame);
    EXPECT_EQ(sprite->color.a, 0.0f);
}

TEST_F(AlphaFadeTest, DelayedFadeOutTakesOverFromAQuickFadeIn) {
    // A stain: pops in over 0.1 s, stays, then fades out after 1 s and frees itself.
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->duration = 0.1f;
    // Both fades write the same alpha: in from 0 to 0.1 s, untouched until 1 s, then out until 1.5
    // s.
    auto* fadeOut = stain->AddComponent<AlphaFade>();
    fadeOut->from = 1.0f;
    fadeOut->to = 0.0f;
    fadeOut->delay = 1.0f;
    fadeOut->duration = 0.5f;
    fadeOut->deactivateOnEnd = true;

    sprite->color = {1, 1, 1, 1};
    // If the delayed fade wrote its own start value of 1 on Reset or Play, the stain would show at
    // full alpha instead of starting from 0.
    for (AlphaFade* f : stain->GetComponents<AlphaFade>()) {
        f->Reset();
        f->Play();
    }
    EXPECT_EQ(sprite->color.a, 0.0f) << "the delayed fade does not overwrite the fade-in's start";
    world.RunFor(0.5f, kFrame);
    EXPECT_EQ(sprite->color.a, 1.0f);
    world.RunFor(0.75f, kFrame); // 1.25 s: halfway out
    // (1.25 - 1) / 0.5 = 0.5. This fade moves 1/30 per frame, twice as fast as the fixture's,
    // hence the wider tolerance.
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.04f);
    EXPECT_TRUE(stain->activeSelf());
    world.RunFor(0.3f, kFrame);
    EXPECT_EQ(sprite->color.a, 0.0f);
    EXPECT_FALSE(stain->activeSelf()) << "back in its pool";
}

TEST_F(AlphaFadeTest, EndsWithItsOwnerAndSurvivesItsTargetGoing) {
    fade->Play();
    world.RunFor(0.3f, kFrame);
    const Ref<AlphaFade> ref(fade);
    world.Destroy(stain);
    world.RunFrames(100, kFrame); // nothing may touch the destroyed sprite (sanitizer build)
    EXPECT_FALSE(static_cast<bool>(ref));

    // A fade aimed at a sprite on another object keeps running harmlessly once that is gone.
    auto* holder = world.CreateObject("Fader");
    auto* spriteObject = world.CreateObject("Sprite");
    auto* other = spriteObject->AddComponent<SpriteRenderer>();
    auto* remote = holder->AddComponent<AlphaFade>();
    remote->target = other;
    // Runs on the component's default from, to and duration; the check below relies on these
    // giving half alpha after half a second.
    remote->Play();
    world.RunFor(0.5f, kFrame);
    EXPECT_NEAR(other->color.a, 0.5f, 0.02f);
    world.Destroy(spriteObject);
    world.RunFor(1.0f, kFrame);
    EXPECT_TRUE(remote->IsFinished());
}

TEST_F(AlphaFadeTest, CopiesStartAtTheirBeginning) {
    fade->playOnEnable = true;
    fade->Play();
    world.RunFor(0.5f, kFrame);
    // The source is at about half alpha here, so a copy at full alpha must have restarted rather
    // than carried on.
    GameObject* copy = world.Instantiate(stain);
    auto* copied = copy->GetComponent<AlphaFade>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->duration, 1.0f);
    // playOnEnable: the copy's own fade restarted from full alpha when it woke.
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->color.a, 1.0f);
    EXPECT_EQ(copied->Progress(), 0.0f);
}

} // namespace
