#pragma once
#include <mutex>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdBanner.h"
#include "ads/AdEvent.h"
#include "ads/SdkEvent.h"
#include "core/System.h"

namespace core {

// One call the game made into the ad SDK: its name ("init", "loadInterstitial", ...) and its
// arguments as text. The application key is never kept in a record (records end up in traces
// and logs); AppKey() answers it for checks.
struct AdSdkCall {
    std::string name;
    std::string arguments;
};

// The ad SDK as the game's adapter sees it: initialization with an application key, interstitial
// load / show / ready query, rewarded-video show / availability query, banner load and destroy,
// application pause forwarding, and fourteen events.
//
// Events are never raised inside a call: a backend posts them to a locked inbox, and the inbox is
// emptied on the frame's thread at the start of the next frame, in BeginFrame (add the SDK to the
// world with world.AddSystem). Posting is safe from any thread, as a phone's ad SDK reports from
// threads of its own; everything else of the SDK belongs to the frame's thread.
// DeliverQueued() delivers at once (tools that drive the SDK outside a frame).
//
// Every call is recorded (Calls()). Backends: ScriptedAdSdk (tests and the replay tool inject the
// events) and TestAdsSdk (desktop game: placeholder ads that load, show and close by themselves
// or by the player). The SDK of the current world is Current().
class AdSdk : public System {
public:
    struct Events {
        SdkEvent<> onInterstitialAdReadyEvent;
        SdkEvent<const AdError&> onInterstitialAdLoadFailedEvent;
        SdkEvent<> onInterstitialAdShowSucceededEvent;
        SdkEvent<const AdError&> onInterstitialAdShowFailedEvent;
        SdkEvent<> onInterstitialAdClickedEvent;
        SdkEvent<> onInterstitialAdOpenedEvent;
        SdkEvent<> onInterstitialAdClosedEvent;
        SdkEvent<> onRewardedVideoAdOpenedEvent;
        SdkEvent<> onRewardedVideoAdClosedEvent;
        SdkEvent<bool> onRewardedVideoAvailabilityChangedEvent;
        SdkEvent<> onRewardedVideoAdStartedEvent;
        SdkEvent<> onRewardedVideoAdEndedEvent;
        SdkEvent<const AdPlacement&> onRewardedVideoAdRewardedEvent;
        SdkEvent<const AdError&> onRewardedVideoAdShowFailedEvent;

        // Handlers over all fourteen events (a leak check for adapters).
        size_t TotalHandlerCount() const;
    };

    AdSdk();
    ~AdSdk() override;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The SDK among the current world's systems, or null.
    static AdSdk* Current();

    // ---- calls
    void Init(std::string_view appKey);
    void ValidateIntegration();
    void LoadInterstitial();
    void ShowInterstitial();
    bool IsInterstitialReady() const { return InterstitialReady(); }
    void ShowRewardedVideo();
    bool IsRewardedVideoAvailable() const { return RewardedVideoAvailable(); }
    void LoadBanner(AdBannerSize size, AdBannerPosition position);
    void DestroyBanner();
    void OnApplicationPause(bool paused);

    // ---- events
    Events events;
    // Hands an event to the frame; from any thread.
    void Post(AdEvent event);
    void DeliverQueued();
    size_t PendingEventCount() const;

    // ---- what the game asked
    const std::vector<AdSdkCall>& Calls() const { return calls; }
    int CountOf(std::string_view callName) const;
    void ClearCalls() { calls.clear(); }
    bool IsInitialized() const { return initialized; }
    const std::string& AppKey() const { return appKey; }

    void BeginFrame() override { DeliverQueued(); }

protected:
    // What each backend does with a call (after it is recorded).
    virtual void DoInit() {}
    virtual void DoValidateIntegration() {}
    virtual void DoLoadInterstitial() {}
    virtual void DoShowInterstitial() {}
    virtual void DoShowRewardedVideo() {}
    virtual void DoLoadBanner(AdBannerSize, AdBannerPosition) {}
    virtual void DoDestroyBanner() {}
    virtual void DoApplicationPause(bool) {}
    virtual bool InterstitialReady() const = 0;
    virtual bool RewardedVideoAvailable() const = 0;
    // Runs just before an event reaches the handlers, so the ready answers agree with it.
    virtual void BeforeDelivery(const AdEvent&) {}

private:
    void Record(std::string name, std::string arguments = {});
    void Raise(const AdEvent& event);

    std::vector<AdSdkCall> calls;
    mutable std::mutex inboxLock;
    std::vector<AdEvent> inbox; // guarded by inboxLock
    std::vector<AdEvent> delivering;
    std::string appKey;
    bool initialized = false;
};

} // namespace core
