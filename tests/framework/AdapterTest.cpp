// The ad adapter driven through the scripted SDK: its flags and the mediation's queue after each
// event, the calls it makes, its log lines, and what a failed show leaves behind.
#include "FrameworkScene.h"

using namespace fwtest;

namespace {

class AdapterTest : public FrameworkScene {
public:
    // Both accessors dereference at once, so they may be used only after the scene is loaded and
    // while the framework object lives.
    VelaUtilities& M() { return *Utilities(); }
    VelaIronSourceImplementation& A() { return *Adapter(); }
};

// One step of a slot's life: what happens, then the adapter's two flags, the queue length and
// the SDK load / show calls so far.
struct Step {
    // The counts are running totals since the start, not changes made by this step.
    const char* what;
    std::function<void(AdapterTest&)> act;
    bool requested, loaded;
    size_t queued;
    int loads, shows;
};

// The steps form one chain, each starting from the state the last one left, so they cannot be
// reordered. Loads go 1 at the start, 2 when the show empties the queue and the top is asked
// again, and 3 when a screen wants an ad and none is queued; that last call shows nothing, so
// shows stay at 1.
TEST_F(AdapterTest, InterstitialSlotTransitions) {
    LoadAndStart();
    // An injected event waits until frames run; Settle() delivers it before the flags are
    // compared.
    auto inject = [](core::AdEventKind k) { return [k](AdapterTest& t) { t.sdk.Inject(k); t.Settle(); }; };
    const Step steps[] = {
        {"after the start: requested", [](AdapterTest&) {}, true, false, 0, 1, 0},
        {"a second request while one is in flight starts no load", [](AdapterTest& t) { t.A().RequestInterstitial(); }, true, false, 0, 1, 0},
        {"ready: loaded and queued", inject(core::AdEventKind::InterstitialAdReady), false, true, 1, 1, 0},
        {"shown: idle at once, then the top is asked again", [](AdapterTest& t) { t.M().ShowInterstitialAd(false, nullptr); }, true, false, 0, 2, 1},
        {"closed: the load asked for during the show stands, no second load", inject(core::AdEventKind::InterstitialAdClosed), true, false, 0, 2, 1},
        {"load failed: idle, nobody below to ask", inject(core::AdEventKind::InterstitialAdLoadFailed), false, false, 0, 2, 1},
        {"next request from a screen with an empty queue", [](AdapterTest& t) { t.M().ShowInterstitialAd(false, nullptr); }, true, false, 0, 3, 1},
        {"opened, show succeeded and clicked change nothing",
         [](AdapterTest& t) {
             t.sdk.Inject(core::AdEventKind::InterstitialAdOpened);
             t.sdk.Inject(core::AdEventKind::InterstitialAdShowSucceeded);
             t.sdk.Inject(core::AdEventKind::InterstitialAdClicked);
             t.Settle();
         },
         true, false, 0, 3, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*this);
        EXPECT_EQ(A().IsInterstitialRequested(), s.requested);
        EXPECT_EQ(A().IsInterstitialLoaded(), s.loaded);
        EXPECT_EQ(M().interstitialQueue.size(), s.queued);
        EXPECT_EQ(sdk.CountOf("loadInterstitial"), s.loads);
        EXPECT_EQ(sdk.CountOf("showInterstitial"), s.shows);
    }
}

// Here the SDK announces availability by itself, so a request only sets the wish flag. Losing
// availability does not take the entry out of the queue, so the next announcement makes it two,
// and one show leaves one.
TEST_F(AdapterTest, VideoSlotTransitions) {
    LoadAndStart();
    auto available = [](bool v) { return [v](AdapterTest& t) { t.sdk.Inject(core::AdEvent::Availability(v)); t.Settle(); }; };
    const Step steps[] = {
        {"after the start: wished for, no SDK call", [](AdapterTest&) {}, true, false, 0, 0, 0},
        {"available: loaded and queued", available(true), false, true, 1, 0, 0},
        {"unavailable: idle, the queue keeps its entry", available(false), false, false, 1, 0, 0},
        {"available again: queued twice", available(true), false, true, 2, 0, 0},
        {"shown: idle at once, then wished for again", [](AdapterTest& t) { t.M().ShowVideoAd(nullptr, nullptr); }, true, false, 1, 0, 1},
        {"closed: flags unchanged", [](AdapterTest& t) { t.sdk.Inject(core::AdEventKind::RewardedVideoAdClosed); t.Settle(); }, true, false, 1, 0, 1},
        {"a repeated wish changes nothing", [](AdapterTest& t) { t.A().RequestVideoAd(); }, true, false, 1, 0, 1},
    };
    // The load count is not compared in this loop; the check after it covers every video call the
    // SDK received.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*this);
        EXPECT_EQ(A().IsVideoAdRequested(), s.requested);
        EXPECT_EQ(A().IsVideoAdLoaded(), s.loaded);
        EXPECT_EQ(M().videoAdQueue.size(), s.queued);
        EXPECT_EQ(sdk.CountOf("showRewardedVideo"), s.shows);
    }
    // Wishing for a video never reaches the SDK: its only video call is the show.
    for (const core::AdSdkCall& c : sdk.Calls())
        if (c.name.find("Video") != std::string::npos) { EXPECT_EQ(c.name, "showRewardedVideo"); }
}

TEST_F(AdapterTest, RewardedVideoEventsWriteTheirDebugLines) {
    LoadAndStart();
    // Drops the lines written while the scene started.
    log.Clear();
    using K = core::AdEventKind;
    struct Case {
        core::AdEvent event;
        const char* line;
    };
    const Case cases[] = {
        {core::AdEvent::Of(K::RewardedVideoAdOpened), "VELADEBUG - RewardedVideoAdOpenedEvent"},
        {core::AdEvent::Of(K::RewardedVideoAdStarted), "VELADEBUG - RewardedVideoAdStartedEvent"},
        {core::AdEvent::Of(K::RewardedVideoAdEnded), "VELADEBUG - RewardedVideoAdEndedEvent"},
        {core::AdEvent::Rewarded(), "VELADEBUG - RewardedVideoAdRewardedEvent"},
        {core::AdEvent::Of(K::RewardedVideoAdClosed), "VELADEBUG - RewardedVideoAdClosedEvent"},
        {core::AdEvent::Availability(true), "VELADEBUG - RewardedVideoAvailabilityChangedEvent"},
        {core::AdEvent::Failure(K::RewardedVideoAdShowFailed, {1, "x"}), "VELADEBUG - RewardedVideoAdShowFailedEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        sdk.Inject(c.event);
        Settle();
        // Compares the whole log, so an extra line from any other handler fails as well.
        EXPECT_EQ(log.Text(), std::string(c.line) + "\n");
    }
}

// No rewarded event is injected, so the close itself must pay. The second close finds the reward
// already paid and the count stays at 1.
TEST_F(AdapterTest, ACloseWithoutARewardedEventStillPaysOnce) {
    LoadAndStart();
    int reward = 0;
    sdk.Inject(core::AdEvent::Availability(true));
    Settle();
    M().ShowVideoAd([&] { ++reward; }, nullptr);
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    Settle();
    EXPECT_EQ(reward, 1);
}

TEST_F(AdapterTest, AnAdPausesTheSoundUntilItCloses) {
    LoadAndStart();
    sdk.Inject(core::AdEvent::Availability(true));
    Settle();
    M().ShowVideoAd(nullptr, nullptr);
    // Lets the show take effect over a few frames before the sound is looked at.
    Settle();
    EXPECT_TRUE(AudioPaused());
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    Settle();
    EXPECT_FALSE(AudioPaused());
}

// A show the SDK could not carry out gets no close: the sound must come back and no reward may
// be paid, then or by a stray close later.
TEST_F(AdapterTest, AFailedVideoShowRestoresTheSoundAndTellsTheScreen) {
    LoadAndStart();
    // The first callback given to ShowVideoAd pays the reward, the second tells the screen that
    // there was no video.
    int reward = 0, missing = 0;
    sdk.Inject(core::AdEvent::Availability(true));
    Settle();
    M().ShowVideoAd([&] { ++reward; }, [&] { ++missing; });
    Settle();
    ASSERT_TRUE(AudioPaused());
    sdk.Inject(core::AdEvent::Failure(core::AdEventKind::RewardedVideoAdShowFailed, {509, "no fill"}));
    Settle();
    EXPECT_FALSE(AudioPaused());
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(reward, 0);
    // A close normally pays, so this one would raise the count if the failed show had left its
    // reward callback waiting.
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    Settle();
    EXPECT_EQ(reward, 0);
}

TEST_F(AdapterTest, AFailedInterstitialShowRestoresTheSoundAndGoesOnAsAfterAClose) {
    LoadAndStart();
    int after = 0;
    sdk.Inject(core::AdEventKind::InterstitialAdReady);
    Settle();
    // The callback is what the screen does next; it must run once even though no ad was seen, or
    // the game would stop there.
    M().ShowInterstitialAd(false, [&] { ++after; });
    Settle();
    ASSERT_TRUE(AudioPaused());
    sdk.Inject(core::AdEvent::Failure(core::AdEventKind::InterstitialAdShowFailed, {509, "no fill"}));
    Settle();
    EXPECT_FALSE(AudioPaused());
    EXPECT_EQ(after, 1);
}

TEST_F(AdapterTest, BannerAndPauseForwarding) {
    // Set before loading, because the scene builder passes the settings on when it creates the
    // framework object.
    settings.bannerPosition = IronSourceBannerPosition::TOP;
    LoadAndStart();
    ASSERT_EQ(sdk.CountOf("loadBanner"), 1);
    // Index 2 also fixes the order: the banner is the third call the SDK gets.
    EXPECT_EQ(sdk.Calls()[2].name, "loadBanner");
    EXPECT_EQ(sdk.Calls()[2].arguments, "SMART TOP");
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    // One call for the pause and one for the resume; the last argument, "false", is the resume.
    EXPECT_EQ(sdk.CountOf("onApplicationPause"), 2);
    EXPECT_EQ(sdk.Calls().back().arguments, "false");
    M().DestroyBannerAd();
    EXPECT_FALSE(sdk.IsBannerShown());
}

TEST_F(AdapterTest, ReEnablingTheAdapterDoesNotRegisterTwice) {
    LoadAndStart();
    A().SetEnabled(false);
    A().SetEnabled(true);
    // As many as the event kinds used in these tests, seven for interstitials and seven for
    // videos. A second registration would raise the total, and the single ready event below would
    // then be queued twice.
    EXPECT_EQ(sdk.events.TotalHandlerCount(), 14u);
    sdk.Inject(core::AdEventKind::InterstitialAdReady);
    Settle();
    EXPECT_EQ(M().interstitialQueue.size(), 1u) << "one event, one queue entry";
}

TEST_F(AdapterTest, RemovingTheFrameworkObjectRemovesItsHandlers) {
    LoadAndStart();
    world.Destroy(Utilities()->gameObject());
    // One frame lets the destruction go through, and the handlers go with the object.
    Settle(1);
    EXPECT_EQ(sdk.events.TotalHandlerCount(), 0u);
    sdk.Inject(core::AdEventKind::InterstitialAdReady); // nobody listens: nothing breaks
    Settle();
}

} // namespace
