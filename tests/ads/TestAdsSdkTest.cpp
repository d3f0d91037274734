// The desktop test-ads backend: loading on the real clock, shows that never strand the player,
// the rewarded countdown, the banner, and the placeholder that blocks touches to the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/TestAdsOverlay.h"
#include "ads/TestAdsSdk.h"
#include "core/Time.h"
#include "core/World.h"
#include "render/OffscreenRenderer.h"
#include "widgets/Button.h"
#include "widgets/Text.h"

using namespace core;

namespace {

// Writes the SDK's callbacks into one list of short texts, in order of arrival, so a test can
// check which events came as well as their sequence.
class TestAdsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddSystem(&sdk);
        // The returned handler copies the name pointer, which stays valid after SetUp because the
        // names are string literals.
        auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        sdk.events.onInterstitialAdReadyEvent.Add(record("ready"));
        sdk.events.onInterstitialAdShowFailedEvent.Add([this](const AdError&) { events.push_back("interstitial show failed"); });
        sdk.events.onInterstitialAdOpenedEvent.Add(record("interstitial opened"));
        sdk.events.onInterstitialAdClosedEvent.Add(record("interstitial closed"));
        sdk.events.onRewardedVideoAvailabilityChangedEvent.Add(
            [this](bool v) { events.push_back(v ? "available" : "unavailable"); });
        sdk.events.onRewardedVideoAdShowFailedEvent.Add([this](const AdError&) { events.push_back("video show failed"); });
        sdk.events.onRewardedVideoAdRewardedEvent.Add([this](const AdPlacement&) { events.push_back("rewarded"); });
        sdk.events.onRewardedVideoAdClosedEvent.Add(record("video closed"));
    }
    void RunSeconds(float s) { world.RunFor(s, 0.05f); }
    // Hands over the list and leaves it empty, so a later Saw() finds only what came after this
    // call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    // Declared before the world, which holds its address and is therefore destroyed first.
    TestAdsSdk sdk;
    World world;
    std::vector<std::string> events;
};

TEST_F(TestAdsSdkTest, AVideoBecomesAvailableByItselfEvenWithTheGameClockStopped) {
    // Scaled time stands still from here, so only the real clock can bring the video. No load is
    // requested either: there is none after 1 s and one by 2 s.
    Time::SetTimeScale(0);
    sdk.Init("key");
    RunSeconds(1.0f);
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    RunSeconds(1.0f);
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(Take(), (std::vector<std::string>{"available"}));
}

TEST_F(TestAdsSdkTest, AnInterstitialLoadsAfterAShortDelayOncePerRequest) {
    sdk.Init("key");
    sdk.LoadInterstitial();
    // Asked again while the first load is still running: the two requests share one load and raise
    // one ready event. It is not there at 0.5 s and is there by 1.25 s.
    sdk.LoadInterstitial();
    RunSeconds(0.5f);
    EXPECT_FALSE(sdk.IsInterstitialReady());
    RunSeconds(0.75f);
    EXPECT_TRUE(sdk.IsInterstitialReady());
    EXPECT_EQ(std::count(events.begin(), events.end(), "ready"), 1);
}

TEST_F(TestAdsSdkTest, ALoadAskedBeforeInitStartsWithTheSdk) {
    sdk.LoadInterstitial();
    // The early request is remembered, but its delay does not run yet: 3 s without Init bring
    // nothing, while 1.25 s after Init are enough.
    RunSeconds(3.0f);
    EXPECT_FALSE(sdk.IsInterstitialReady());
    sdk.Init("key");
    RunSeconds(1.25f);
    EXPECT_TRUE(sdk.IsInterstitialReady());
}

TEST_F(TestAdsSdkTest, AShowWithNothingReadyFailsAndShowsNothing) {
    struct Case {
        const char* name;
        // A member pointer lets one loop body run both kinds of show.
        void (TestAdsSdk::*show)();
        const char* event;
    };
    // Only Init has run, and the two cases take 0.1 s together, too short for a video to load by
    // itself.
    sdk.Init("key");
    for (const Case& c : {Case{"interstitial", &TestAdsSdk::ShowInterstitial, "interstitial show failed"},
                          Case{"video", &TestAdsSdk::ShowRewardedVideo, "video show failed"}}) {
        SCOPED_TRACE(c.name);
        (sdk.*c.show)();
        world.Step(0.05f);
        EXPECT_EQ(sdk.CurrentShow(), TestAdsSdk::Showing::None);
        EXPECT_TRUE(Saw(c.event));
        Take();
    }
}

TEST_F(TestAdsSdkTest, ARewardedVideoCountsDownBeforeItCanBeClosed) {
    sdk.Init("key");
    RunSeconds(2.0f);
    // Drops the availability event of the load, leaving only what the show raises.
    Take();
    sdk.ShowRewardedVideo();
    world.Step(0.05f);
    EXPECT_EQ(sdk.CurrentShow(), TestAdsSdk::Showing::RewardedVideo);
    // The running show has used up the loaded video; the next one is available again only after
    // the close and another load.
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    EXPECT_EQ(sdk.CountdownSecondsLeft(), 5);
    sdk.Close(); // too early: ignored
    RunSeconds(2.0f);
    EXPECT_EQ(sdk.CurrentShow(), TestAdsSdk::Showing::RewardedVideo);
    EXPECT_FALSE(sdk.CanClose());
    // The frames add up to 0.05 + 2.0 + 3.1 = 5.15 s, just past the five-second countdown. The
    // reward arrives without waiting for a close.
    RunSeconds(3.1f);
    EXPECT_TRUE(sdk.CanClose());
    EXPECT_TRUE(Saw("rewarded"));
    // The early Close() was dropped, not kept for later; otherwise the ad would have closed when
    // the countdown ended.
    EXPECT_FALSE(Saw("video closed"));
    sdk.Close();
    world.Step(0.05f);
    EXPECT_EQ(sdk.CurrentShow(), TestAdsSdk::Showing::None);
    EXPECT_TRUE(Saw("video closed"));
    RunSeconds(2.0f);
    EXPECT_TRUE(sdk.IsRewardedVideoAvailable()) << "the next video fills by itself";
}

TEST_F(TestAdsSdkTest, AnInterstitialClosesAtOnceWhenThePlayerWants) {
    sdk.Init("key");
    sdk.LoadInterstitial();
    RunSeconds(1.25f);
    sdk.ShowInterstitial();
    world.Step(0.05f);
    // An interstitial has no countdown, so it can be closed one frame after it opens.
    EXPECT_TRUE(sdk.CanClose());
    sdk.Close();
    world.Step(0.05f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ready", "interstitial opened", "interstitial closed"}));
}

TEST_F(TestAdsSdkTest, AutoCloseEndsShowsInHeadlessRuns) {
    TestAdsSdk::Settings s;
    // Shorter than the countdown on purpose: after 1 s the countdown still holds the ad open, and
    // the automatic close has to wait until it has run at 2 s.
    s.autoCloseSeconds = 1;
    s.rewardedCountdownSeconds = 2;
    TestAdsSdk headless(s);
    world.AddSystem(&headless);
    headless.Init("key");
    RunSeconds(2.0f);
    headless.ShowRewardedVideo();
    RunSeconds(2.5f);
    EXPECT_EQ(headless.CurrentShow(), TestAdsSdk::Showing::None) << "closed once the countdown ran";
    // This SDK is local to the test and ends before the fixture's world, which must not keep its
    // address.
    world.RemoveSystem(&headless);
}

TEST_F(TestAdsSdkTest, TheBannerAppearsAfterItsLoadAndGoesWhenDestroyed) {
    sdk.Init("key");
    sdk.LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
    // The load call returns before the banner is up; it appears within 0.6 s. Destroying it takes
    // effect at once, with no frame in between.
    EXPECT_FALSE(sdk.IsBannerShown());
    RunSeconds(0.6f);
    EXPECT_TRUE(sdk.IsBannerShown());
    sdk.DestroyBanner();
    EXPECT_FALSE(sdk.IsBannerShown());
}

// Stands in for the play field: takes every touch offered to it.
class PlayField : public TouchHandler {
public:
    int touches = 0;
    // Counts first, then returns true to claim the touch, so the count tells how many touches got
    // past the overlay.
    bool OnTouchBegan(Vec2) override { return ++touches, true; }
    void OnTouchMoved(Vec2) override {}
    void OnTouchEnded(Vec2) override {}
};

TEST_F(TestAdsSdkTest, ThePlaceholderCoversTheGameAndItsCloseButtonEndsTheAd) {
    PlayField play;
    world.AddTouchHandler(&play);
    GameObject* root = TestAdsOverlay::Create(world);
    auto* overlay = root->GetComponent<TestAdsOverlay>();
    sdk.Init("key");
    sdk.LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
    RunSeconds(2.0f);
    EXPECT_TRUE(overlay->banner->activeSelf());
    EXPECT_FALSE(overlay->fullScreenAd->activeSelf());

    // A touch on the banner strip never reaches the game.
    world.PushTouch({TouchPhase::Began, {270, 960 - TestAdsOverlay::kBannerHeight / 2}});
    // Half the banner height above the bottom edge at 960 is the middle of the strip.
    world.PushTouch({TouchPhase::Ended, {270, 960 - TestAdsOverlay::kBannerHeight / 2}});
    world.Step(0.05f);
    EXPECT_EQ(play.touches, 0);
    world.PushTouch({TouchPhase::Began, {270, 400}});
    world.PushTouch({TouchPhase::Ended, {270, 400}});
    world.Step(0.05f);
    EXPECT_EQ(play.touches, 1) << "the rest of the window is the game's";

    sdk.ShowRewardedVideo();
    world.Step(0.05f);
    // The overlay follows the SDK's state, so a second frame gives it time to catch up with the
    // show.
    world.Step(0.05f);
    EXPECT_TRUE(overlay->fullScreenAd->activeSelf());
    EXPECT_FALSE(overlay->closeButton->activeSelf()) << "no close during the countdown";
    EXPECT_EQ(overlay->countdown->text, "Reward in 5");
    world.PushTouch({TouchPhase::Began, {270, 400}});
    world.PushTouch({TouchPhase::Ended, {270, 400}});
    world.Step(0.05f);
    EXPECT_EQ(play.touches, 1) << "the placeholder takes every touch";

    // Together with the three frames above this makes 5.25 s, past the countdown, so the close
    // button must now be active.
    RunSeconds(5.1f);
    ASSERT_TRUE(overlay->closeButton->activeSelf());
    overlay->closeButton->GetComponent<Button>()->Click();
    world.Step(0.05f);
    world.Step(0.05f);
    EXPECT_FALSE(overlay->fullScreenAd->activeSelf());
    EXPECT_TRUE(Saw("video closed"));
    // The play field ends with this test body while the world lives on in the fixture, so it is
    // unregistered here.
    world.RemoveTouchHandler(&play);
}

TEST_F(TestAdsSdkTest, ThePlaceholderAndTheBannerAreDrawnOverTheGame) {
    OffscreenRenderer renderer(world);
    ASSERT_TRUE(renderer.IsReady());
    TestAdsOverlay::Create(world);
    sdk.Init("key");
    sdk.LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
    RunSeconds(2.0f);
    // Read while only the banner is up; this pixel is the reference for both comparisons. Testing
    // for a difference keeps the test free of fixed colours.
    const uint32_t field = renderer.ReadPixel(270, 400);
    // Four pixels above the bottom edge, inside the banner strip.
    const uint32_t strip = renderer.ReadPixel(270, 960 - 4);
    EXPECT_NE(strip, field) << "the banner strip is drawn at the bottom";

    sdk.ShowRewardedVideo();
    world.Step(0.05f);
    world.Step(0.05f);
    EXPECT_NE(renderer.ReadPixel(270, 400), field) << "the placeholder covers the play field";
}

} // namespace
