// The scripted ad SDK, the event lists, the local push service and the link opener.
#include <gtest/gtest.h>

#include "ads/ScriptedAdSdk.h"
#include "core/Log.h"
#include "core/World.h"
#include "push/LocalPushService.h"
#include "url/RecordingUrlOpener.h"

using namespace core;

namespace {

TEST(ScriptedAdSdkTest, RecordsCallsWithoutTheKeyAndDeliversInjectedEventsBetweenFrames) {
    // Declared before the world so that it is destroyed after it: the world is given this object's
    // address.
    ScriptedAdSdk sdk;
    World world;
    world.AddSystem(&sdk);
    int ready = 0;
    sdk.events.onInterstitialAdReadyEvent.Add([&] { ++ready; });
    sdk.Init("secret-app-key");
    sdk.LoadInterstitial();
    sdk.LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
    ASSERT_EQ(sdk.Calls().size(), 3u);
    EXPECT_EQ(sdk.Calls()[0].name, "init");
    // The key stays out of the recorded arguments, so a printed call list does not show it;
    // AppKey() still returns it.
    EXPECT_EQ(sdk.Calls()[0].arguments.find("secret"), std::string::npos);
    EXPECT_EQ(sdk.AppKey(), "secret-app-key");
    EXPECT_EQ(sdk.Calls()[2].arguments, "SMART BOTTOM");

    // Inject only queues the event. The handler call and the change to ready both come with the
    // next frame, so after this line the count is still 0 and nothing is ready.
    sdk.Inject(AdEventKind::InterstitialAdReady);
    EXPECT_EQ(ready, 0) << "never inside the call that injects";
    EXPECT_FALSE(sdk.IsInterstitialReady());
    world.Step(0.016f);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(sdk.IsInterstitialReady());
    sdk.ShowInterstitial();
    // A show uses up the loaded ad at once; no frame runs between the show and this check.
    EXPECT_FALSE(sdk.IsInterstitialReady());
}

TEST(ScriptedAdSdkTest, EventNamesRoundTrip) {
    // Casting each index works because the kinds are numbered from 0 without gaps; every one of
    // them must have a name that leads back to it.
    for (int i = 0; i < kAdEventKindCount; ++i) {
        const auto kind = static_cast<AdEventKind>(i);
        const std::string_view name = AdEventKindName(kind);
        EXPECT_EQ(AdEventKindFromName(name), kind) << name;
        // Dropping the first two characters gives the short spelling, which must find the same
        // kind.
        EXPECT_EQ(AdEventKindFromName(name.substr(2)), kind) << "without the prefix";
    }
    EXPECT_FALSE(AdEventKindFromName("onSomethingElse").has_value());
}

TEST(SdkEventTest, AHandlerRemovedDuringARaiseIsNotCalled) {
    SdkEvent<int> event;
    std::vector<int> calls;
    // Captured by reference, as the first handler is added before the second one's id exists; by
    // the time of a raise it holds that id.
    uint64_t second = 0;
    event.Add([&](int v) {
        calls.push_back(v);
        event.Remove(second);
    });
    second = event.Add([&](int v) { calls.push_back(v * 10); });
    // Raise(1) records 1 and removes the second handler before its turn, so 10 is never recorded.
    // Raise(2) records 2, and removing the same id again leaves the count at 1.
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(ScriptedAdSdkTest, EventsQueuedByAHandlerWaitForTheNextDelivery) {
    ScriptedAdSdk sdk;
    int closed = 0;
    sdk.events.onInterstitialAdOpenedEvent.Add([&] { sdk.Inject(AdEventKind::InterstitialAdClosed); });
    sdk.events.onInterstitialAdClosedEvent.Add([&] { ++closed; });
    sdk.Inject(AdEventKind::InterstitialAdOpened);
    // The opened handler injects a close while this delivery runs. The close stays pending, so a
    // handler that keeps injecting cannot hold one delivery open for ever.
    sdk.DeliverQueued();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sdk.PendingEventCount(), 1u);
    sdk.DeliverQueued();
    EXPECT_EQ(closed, 1);
}

TEST(LocalPushServiceTest, IssuesAReproducibleTokenAtItsFirstFrameAndTellsLateListeners) {
    LocalPushService push(7);
    World world;
    world.AddSystem(&push);
    std::vector<std::string> first, late;
    push.AddTokenReceivedHandler([&](const std::string& t) { first.push_back(t); });
    EXPECT_TRUE(push.CurrentToken().empty());
    world.Step(0.016f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], push.CurrentToken());
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(first[0].rfind("local-", 0), 0u);
    EXPECT_GT(first[0].size(), 40u);
    push.AddTokenReceivedHandler([&](const std::string& t) { late.push_back(t); });
    // No new token is issued in this frame: the late handler gets the current one, and the first
    // handler, which already has it, is not called again.
    world.Step(0.016f);
    EXPECT_EQ(late, first) << "a late listener hears the current token";
    EXPECT_EQ(first.size(), 1u) << "nobody hears the same token twice";

    push.InjectToken("renewed");
    world.Step(0.016f);
    EXPECT_EQ(first.back(), "renewed");
    EXPECT_EQ(late.back(), "renewed");

    // A second service in a world of its own, compared with first[0] because the renewed token has
    // replaced the original in the first service.
    LocalPushService again(7);
    World other;
    other.AddSystem(&again);
    other.Step(0.016f);
    EXPECT_EQ(again.CurrentToken(), first[0]) << "the same seed gives the same token";
}

TEST(LocalPushServiceTest, MessagesWaitForAListenerAndPermissionFollowsTheSetting) {
    LocalPushService push(3);
    World world;
    world.AddSystem(&push);
    push.InjectMessage({"sender", "id-1", "", "", {}});
    // This frame runs with no listener, and the message must survive it to reach the handler added
    // below.
    world.Step(0.016f);
    std::vector<std::string> ids;
    push.AddMessageReceivedHandler([&](const PushMessage& m) { ids.push_back(m.messageId); });
    world.Step(0.016f);
    EXPECT_EQ(ids, (std::vector<std::string>{"id-1"}));

    // Set before the request, since it decides the answer. A refused request is counted all the
    // same.
    push.grantPermission = false;
    push.RequestPermission();
    EXPECT_FALSE(push.IsPermissionGranted());
    EXPECT_EQ(push.PermissionRequestCount(), 1);
}

TEST(UrlOpenerTest, OnlyWellFormedAddressesReachThePlatform) {
    World world; // the opener is installed in the current world
    RecordingUrlOpener recorder;
    UrlOpener::SetCurrent(&recorder);
    LogCapture log;
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused ones are, in order: empty, without a scheme, with a space inside, with nothing
    // after the colon, and with a scheme that starts with a digit.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"market://details?id=com.example.game", true},
        {"itms-apps://apps.apple.com/app/id1", true},
        {"", false},
        {"example.com/privacy", false},
        {"https://example.com/a page", false},
        {"https:", false},
        {"1http://x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case, so the reason logged for one refusal cannot count for the next
        // address.
        log.Clear();
        EXPECT_EQ(UrlOpener::Open(c.url), c.opens);
        // Checks both directions: an address that opens logs nothing, and a refused one logs
        // something.
        EXPECT_EQ(log.Text().empty(), c.opens) << "a refused address says why";
    }
    EXPECT_EQ(recorder.Opened(), (std::vector<std::string>{"https://example.com/privacy", "market://details?id=com.example.game",
                                                           "itms-apps://apps.apple.com/app/id1"}));
    // The recorder is destroyed before the world it is installed in, so it is taken out first.
    UrlOpener::SetCurrent(nullptr);
}

} // namespace
