#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdEvent.h"
#include "framework/BasicAdNetwork.h"
#include "framework/IronSourceBannerPosition.h"

namespace core {
class AdSdk;
}
class VelaUtilities;

// The game's ad network: translates the mediation's operations into calls of the ad SDK and the
// SDK's fourteen events back into the mediation's reports. It sits on the framework object next
// to VelaUtilities and reports to that component.
//
// Per ad kind it keeps two flags (requested, loaded), always changed before the mediation hears
// of an event so that the mediation's follow-up requests see the new state.
class VelaIronSourceImplementation : public core::Behaviour<VelaIronSourceImplementation, BasicAdNetwork> {
public:
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string appKey;
    bool interstitialRequested = false;
    bool interstitialLoaded = false;
    bool videoRequested = false;
    bool videoLoaded = false;
    IronSourceBannerPosition bannerPosition = IronSourceBannerPosition::BOTTOM;

    VelaIronSourceImplementation() = default;
    // A copy is configured like the original and starts with no ad state and no registration.
    VelaIronSourceImplementation(const VelaIronSourceImplementation& other);
    ~VelaIronSourceImplementation() override;

    void InitializeAdNetwork() override;
    void RequestBanner() override;
    void DestroyBanner() override;
    void RequestInterstitial() override;
    void RequestVideoAd() override;
    void ShowInterstitialAd() override;
    void ShowVideoAd() override;
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }

    void OnEnable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // SDK event handlers
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const core::AdError& error);
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const core::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const core::AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const core::AdError& error);

    // Whether this adapter's handlers are registered with the SDK now.
    bool HasSdkHandlers() const { return !handlerIds.empty(); }

private:
    core::AdSdk* Sdk() const;
    VelaUtilities* Mediation() const;
    void RegisterSdkEvents();
    void UnregisterSdkEvents();

    core::AdSdk* registeredWith = nullptr; // the SDK holding handlerIds (checked before use)
    std::vector<uint64_t> handlerIds;      // in registration order, one per event
    bool warnedNoSdk = false;
};
