/*
 * Checks how World delivers touches and how the seeded Random draws numbers. Touches are pushed
 * first and handled in the next Step, where a press is offered by priority until a handler claims
 * it, and that handler alone gets the rest of the touch. The random tests replay a seed and check
 * bounds and spread.
 */
#include <gtest/gtest.h>

#include "core/Random.h"
#include "core/World.h"

using namespace core;

namespace {

// Logs its callbacks in order. Priority and claims are plain fields, so a test can change them
// after registration.
struct Recorder : TouchHandler {
    int priority = 0;
    bool claims = true;
    std::vector<std::string> seen;
    int TouchPriority() const override { return priority; }
    bool OnTouchBegan(Vec2) override {
        seen.push_back("began");
        return claims;
    }
    void OnTouchMoved(Vec2) override { seen.push_back("moved"); }
    void OnTouchEnded(Vec2) override { seen.push_back("ended"); }
};

TEST(Input, TheHandlerThatClaimsAPressGetsItsMovesAndReleaseAlone) {
    World w;
    Recorder ui, play;
    ui.priority = 10;
    w.AddTouchHandler(&play);
    // Added after play, so being asked first comes from priority 10 against 0 and not from the
    // order of registration.
    w.AddTouchHandler(&ui);
    ui.claims = false; // the press missed every button
    w.PushTouch({TouchPhase::Began, {1, 1}});
    w.PushTouch({TouchPhase::Moved, {2, 2}});
    w.PushTouch({TouchPhase::Ended, {3, 3}});
    w.Step(0.016f);
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"began"}));
    EXPECT_EQ(play.seen, (std::vector<std::string>{"began", "moved", "ended"}));

    ui.seen.clear();
    play.seen.clear();
    ui.claims = true;
    // The claim ended with the previous release, so this press is offered afresh and ui can take
    // it.
    w.PushTouch({TouchPhase::Began, {1, 1}});
    w.PushTouch({TouchPhase::Ended, {1, 1}});
    w.Step(0.016f);
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(play.seen.empty());
}

TEST(Input, APriorityChangedAfterRegistrationIsHonoured) {
    World w;
    Recorder low, high;
    w.AddTouchHandler(&low);
    w.AddTouchHandler(&high);
    low.priority = 5; // raised after it was added
    w.PushTouch({TouchPhase::Began, {1, 1}});
    w.Step(0.016f);
    EXPECT_EQ(low.seen.size(), 1u);
    EXPECT_TRUE(high.seen.empty());
}

TEST(Input, AHandlerRemovedMidTouchGetsNothingMore) {
    World w;
    Recorder play;
    w.AddTouchHandler(&play);
    w.PushTouch({TouchPhase::Began, {1, 1}});
    w.Step(0.016f);
    w.RemoveTouchHandler(&play);
    // The handler had claimed the press, so this release would be its own had it stayed
    // registered.
    w.PushTouch({TouchPhase::Ended, {1, 1}});
    w.Step(0.016f);
    EXPECT_EQ(play.seen, (std::vector<std::string>{"began"}));
}

TEST(Random, SameSeedSameNumbersAndBoundsHold) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
    // Seeding again restarts the sequence, so the floats must match exactly, without a tolerance.
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[static_cast<size_t>(i)]);

    int hist[100] = {};
    for (int i = 0; i < 100000; ++i) {
        const int v = Random::Range(1, 101);
        // The integer range excludes its upper bound, so v runs from 1 to 100. ASSERT rather than
        // EXPECT ends the test before a bad v could index outside hist.
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 100);
        ++hist[v - 1];
    }
    // 100000 draws over 100 values average 1000 each with a standard deviation near 31, so 200
    // leaves a margin of about six deviations.
    for (int count : hist) EXPECT_NEAR(count, 1000, 200); // every value drawn, about evenly
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower bound";
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
}

} // namespace
