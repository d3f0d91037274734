/*
 * Checks the easing curves and the tween component by stepping a small world at sixty frames a
 * second and comparing what the callbacks received with the expected curve. Cases either start a
 * tween through ValueTween::Run or, when they need other settings or a second play, add the
 * component, fill in its fields and call Play. A Recorder usually sits between tween and
 * assertions and keeps the reports in order of arrival. The time scale is global, so the cases
 * that stop the clock set it back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/Easing.h"
#include "effects/ValueTween.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The curve itself, which stops short at 0.999 of the way at t = 1.
float ExpoOut(float t) { return 1.0f - std::pow(2.0f, -10.0f * t); }

// Records what a tween reports, in order.
struct Recorder {
    // The numbers alone, while events holds updates and completions in one list so that their
    // relative order can be checked.
    std::vector<float> values;
    std::vector<std::string> events;
    // The closure keeps a pointer to this recorder, so the recorder must stay in place for as long
    // as the world is stepped with the tween alive.
    std::function<void(float)> Update() {
        return [this](float v) {
            values.push_back(v);
            events.push_back("update");
        };
    }
    std::function<void()> Complete() {
        return [this] { events.push_back("complete"); };
    }
};

TEST(Easing, CurvesStartAtZeroEndAtOneAndClamp) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutCubic, Ease::OutExpo, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(e, -3.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 7.0f), 1.0f);
        // NaN fails every ordered comparison, so a clamp made of plain comparisons can let it
        // through; it has to count as the start of the curve.
        EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
    }
    // The exponential ease-out is the 1 - 2^(-10t) curve, which by itself only reaches 0.999.
    for (float t : {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 0.99f})
        EXPECT_NEAR(Evaluate(Ease::OutExpo, t), ExpoOut(t), 1e-6f) << t;
    // 2^-9.999 is about 0.00098, so just before the end the curve still gives 0.99902; the exact 1
    // belongs to t = 1.
    EXPECT_NEAR(Evaluate(Ease::OutExpo, 0.9999f), 0.999f, 1e-4f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f); // overshoots before settling
}

class ValueTweenTest : public ::testing::Test {
protected:
    World world;
    // Members are initialised in declaration order, so world has to stay above owner.
    GameObject* owner = world.CreateObject("Screen");
};

TEST_F(ValueTweenTest, FollowsExpoOutMonotonicallyAndDeliversEndValueThenCompletes) {
    Recorder rec;
    const float from = 0.2f, to = 0.45f;
    ValueTween::Run(owner, from, to, 1.0f, rec.Update(), rec.Complete());
    // Half a second longer than the tween needs, so a late report or a second completion would be
    // recorded too.
    world.RunFrames(90, kFrame);

    // One report per frame; the 60th frame ends one second.
    ASSERT_EQ(rec.values.size(), 60u);
    // Frame i reports the curve at i frames of real time.
    for (size_t i = 0; i + 1 < rec.values.size(); ++i) {
        // Report 0 comes after one frame: t = 1/60 gives 1 - 2^(-1/6) = 0.109, so the value is 0.2
        // + 0.25 * 0.109 = 0.227.
        const float t = static_cast<float>(i + 1) * kFrame;
        EXPECT_NEAR(rec.values[i], from + (to - from) * ExpoOut(t), 1e-5f) << "frame " << i;
        EXPECT_GT(rec.values[i + 1], rec.values[i]) << "frame " << i;
    }
    EXPECT_EQ(rec.values.back(), to); // exact, not 0.999 of the way
    ASSERT_EQ(rec.events.back(), "complete");
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "complete"), 1);
    EXPECT_EQ(rec.events[rec.events.size() - 2], "update");
}

TEST_F(ValueTweenTest, RunsOnRealTimeWhileTheGameClockIsStopped) {
    Time::SetTimeScale(0.0f);
    Recorder rec;
    ValueTween::Run(owner, 0.0f, 1.0f, 1.0f, rec.Update(), rec.Complete());
    world.RunFor(0.5f, kFrame);
    ASSERT_FALSE(rec.values.empty());
    // The curve is at 1 - 2^-5 = 0.969 here and moves by less than 0.004 a frame, so the tolerance
    // absorbs a frame more or less.
    EXPECT_NEAR(rec.values.back(), ExpoOut(0.5f), 0.02f);
    world.RunFor(0.6f, kFrame);
    EXPECT_EQ(rec.values.back(), 1.0f);
    EXPECT_EQ(rec.events.back(), "complete");
    Time::SetTimeScale(1.0f);
}

TEST_F(ValueTweenTest, GameTimeTweenWaitsWhileTheClockIsStopped) {
    Recorder rec;
    auto* tween = owner->AddComponent<ValueTween>();
    // Range and duration keep their defaults; the check at the end relies on these being 0 to 1
    // over one second.
    tween->useRealTime = false;
    tween->ease = Ease::Linear;
    tween->onUpdate = rec.Update();
    tween->Play();
    Time::SetTimeScale(0.0f);
    world.RunFrames(30, kFrame);
    ASSERT_FALSE(rec.values.empty());
    // The waiting tween still reports, but stays at its start value.
    EXPECT_EQ(rec.values.back(), 0.0f);
    Time::SetTimeScale(1.0f);
    world.RunFor(0.5f, kFrame);
    EXPECT_NEAR(rec.values.back(), 0.5f, 0.02f);
}

TEST_F(ValueTweenTest, DestroyingTheOwnerMidTweenEndsItWithoutFurtherCallbacks) {
    Recorder rec;
    ValueTween::Run(owner, 0.0f, 1.0f, 1.0f, rec.Update(), rec.Complete());
    world.RunFrames(10, kFrame);
    const size_t seen = rec.values.size();
    ASSERT_GT(seen, 0u);
    world.Destroy(owner);
    // Two seconds would carry a surviving tween past its end, so both stray updates and a stray
    // completion would show.
    world.RunFrames(120, kFrame);
    EXPECT_EQ(rec.values.size(), seen);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "complete"), 0);
}

TEST_F(ValueTweenTest, CallbacksMayDestroyTheOwnerOrRemoveTheTween) {
    // The owner destroyed from the final update: the end value arrives, completion does not
    // (a destroyed object gets no further callbacks).
    Recorder rec;
    ValueTween::Run(owner, 0.0f, 1.0f, 0.1f,
                      [&](float v) {
                          rec.values.push_back(v);
                          // The exact comparison works because the last report is the end value
                          // itself and not a point on the curve.
                          if (v == 1.0f) world.Destroy(owner);
                      },
                      rec.Complete());
    world.RunFrames(20, kFrame);
    EXPECT_EQ(rec.values.back(), 1.0f);
    // This update callback writes to values only, so an entry in events could come only from the
    // completion.
    EXPECT_TRUE(rec.events.empty());

    // The tween removed from inside its own update: it stops at once (the sanitizer build
    // catches any use of the freed component).
    auto* other = world.CreateObject("Other");
    int reports = 0;
    // Declared before the closure that captures it by reference: the first report comes during
    // RunFrames, when Run's result is already stored.
    ValueTween* tween = nullptr;
    tween = ValueTween::Run(other, 0.0f, 1.0f, 1.0f, [&](float) {
        ++reports;
        world.DestroyComponent(tween);
    });
    world.RunFrames(10, kFrame);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(other->GetComponent<ValueTween>(), nullptr);
}

TEST_F(ValueTweenTest, OneShotTweenRemovesItselfAfterCompleting) {
    Recorder rec;
    ValueTween::Run(owner, 3.0f, -1.0f, 0.2f, rec.Update(), rec.Complete());
    world.RunFrames(30, kFrame);
    EXPECT_EQ(rec.values.back(), -1.0f);
    EXPECT_EQ(rec.events.back(), "complete");
    EXPECT_EQ(owner->GetComponent<ValueTween>(), nullptr);
}

TEST_F(ValueTweenTest, ZeroDurationReportsTheEndValueOnceAndCompletes) {
    Recorder rec;
    ValueTween::Run(owner, 0.0f, 5.0f, 0.0f, rec.Update(), rec.Complete());
    world.RunFrames(5, kFrame);
    // The start value is not reported, and the frames that follow add nothing.
    EXPECT_EQ(rec.values, std::vector<float>{5.0f});
    EXPECT_EQ(rec.events, (std::vector<std::string>{"update", "complete"}));
}

TEST_F(ValueTweenTest, CancelFromTheFinalUpdateSkipsCompletionAndReplayRestarts) {
    Recorder rec;
    auto* tween = owner->AddComponent<ValueTween>();
    tween->duration = 0.1f;
    tween->onUpdate = [&](float v) {
        rec.values.push_back(v);
        if (v == 1.0f) tween->Cancel();
    };
    tween->onComplete = rec.Complete();
    tween->Play();
    world.RunFrames(20, kFrame);
    EXPECT_EQ(rec.values.back(), 1.0f);
    EXPECT_TRUE(rec.events.empty());

    rec.values.clear();
    tween->onUpdate = rec.Update();
    // The cancelled component is still on its object, so the same one can be played again.
    tween->Play();
    world.Step(kFrame);
    ASSERT_EQ(rec.values.size(), 1u);
    // One frame is a sixth of 0.1 s: 1 - 2^(-10/6) = 0.685. A tween that had kept its progress
    // would report 1 instead.
    EXPECT_NEAR(rec.values[0], ExpoOut(kFrame / 0.1f), 1e-5f); // from the beginning again
    world.RunFrames(20, kFrame);
    EXPECT_EQ(rec.events.back(), "complete");
}

TEST_F(ValueTweenTest, PausesWhileItsObjectIsInactive) {
    Recorder rec;
    ValueTween::Run(owner, 0.0f, 1.0f, 1.0f, rec.Update(), rec.Complete());
    world.RunFrames(5, kFrame);
    owner->SetActive(false);
    const size_t seen = rec.values.size();
    // Longer than the whole tween, so time counted while inactive would have finished it.
    world.RunFrames(100, kFrame);
    EXPECT_EQ(rec.values.size(), seen);
    owner->SetActive(true);
    world.RunFrames(100, kFrame);
    EXPECT_EQ(rec.values.back(), 1.0f);
    EXPECT_EQ(rec.events.back(), "complete");
}

TEST_F(ValueTweenTest, CopyKeepsSettingsButNotCallbacksOrProgress) {
    Recorder rec;
    auto* tween = owner->AddComponent<ValueTween>();
    tween->from = 2.0f;
    tween->to = 4.0f;
    tween->duration = 0.5f;
    tween->onUpdate = rec.Update();
    tween->Play();
    world.RunFrames(3, kFrame);
    GameObject* copy = world.Instantiate(owner);
    auto* copied = copy->GetComponent<ValueTween>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->from, 2.0f);
    EXPECT_EQ(copied->to, 4.0f);
    EXPECT_EQ(copied->duration, 0.5f);
    EXPECT_FALSE(copied->IsPlaying());
    // A copied callback would make the copy report into the original's recorder.
    EXPECT_FALSE(static_cast<bool>(copied->onUpdate));
}

} // namespace
