// An ad SDK on a phone reports from threads of its own: its events reach the game through a
// locked inbox that the frame empties, on the frame's thread. Run under the thread sanitizer
// (the tsan preset) as well as in the ordinary suites.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ads/ScriptedAdSdk.h"
#include "core/World.h"

using namespace core;

namespace {

TEST(AdSdkThreads, EventsPostedFromOtherThreadsReachTheHandlersOnTheFrameThreadInOrder) {
    World world;
    ScriptedAdSdk sdk;
    world.AddSystem(&sdk);
    const std::thread::id frameThread = std::this_thread::get_id();
    std::vector<bool> seen; // availability values, in the order delivered
    bool offThread = false;
    sdk.events.onRewardedVideoAvailabilityChangedEvent.Add([&](bool available) {
        offThread |= std::this_thread::get_id() != frameThread;
        seen.push_back(available);
    });
    int closes = 0;
    sdk.events.onInterstitialAdClosedEvent.Add([&] { ++closes; });

    constexpr int kPerThread = 2000;
    std::atomic<bool> go{false};
    // One thread alternates availability, so its own order is checkable; the other only closes.
    std::thread availability([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kPerThread; ++i) sdk.Post(AdEvent::Availability(i % 2 == 0));
    });
    std::thread closing([&] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kPerThread; ++i) sdk.Inject(AdEventKind::InterstitialAdClosed);
    });
    go = true;
    // The frame keeps running while the SDK's threads post.
    for (int frame = 0; frame < 200; ++frame) world.Step(1.0f / 60);
    availability.join();
    closing.join();
    world.Step(1.0f / 60); // whatever came after the last frame comes with the next one

    EXPECT_FALSE(offThread) << "handlers run on the frame's thread only";
    ASSERT_EQ(seen.size(), size_t(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[size_t(i)], i % 2 == 0) << "one thread's events keep their order, at " << i;
    EXPECT_EQ(closes, kPerThread);
    EXPECT_EQ(sdk.PendingEventCount(), 0u);
}

} // namespace
