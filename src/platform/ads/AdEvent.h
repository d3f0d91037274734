#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace core {

// What went wrong with a load or a show, as the ad SDK reports it.
struct AdError {
    int code = 0;
    std::string description;
};

// The placement a rewarded video was watched in, with its reward.
struct AdPlacement {
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

// The fourteen events of the ad SDK, in the order an adapter registers for them.
enum class AdEventKind {
    InterstitialAdReady,
    InterstitialAdLoadFailed,   // error
    InterstitialAdShowSucceeded,
    InterstitialAdShowFailed,   // error
    InterstitialAdClicked,
    InterstitialAdOpened,
    InterstitialAdClosed,
    RewardedVideoAdOpened,
    RewardedVideoAdClosed,
    RewardedVideoAvailabilityChanged, // available
    RewardedVideoAdStarted,
    RewardedVideoAdEnded,
    RewardedVideoAdRewarded,    // placement
    RewardedVideoAdShowFailed,  // error
};
inline constexpr int kAdEventKindCount = 14;

// One event as the SDK delivers it; only the payload of its kind is meaningful.
struct AdEvent {
    AdEventKind kind = AdEventKind::InterstitialAdReady;
    AdError error;
    bool available = false;
    AdPlacement placement;

    static AdEvent Of(AdEventKind kind) { return AdEvent{kind, {}, false, {}}; }
    static AdEvent Failure(AdEventKind kind, AdError error) { return AdEvent{kind, std::move(error), false, {}}; }
    static AdEvent Availability(bool available) {
        return AdEvent{AdEventKind::RewardedVideoAvailabilityChanged, {}, available, {}};
    }
    static AdEvent Rewarded(AdPlacement placement = {}) {
        return AdEvent{AdEventKind::RewardedVideoAdRewarded, {}, false, std::move(placement)};
    }
};

// The SDK's name of an event ("onInterstitialAdReadyEvent"), for traces and scripts.
std::string_view AdEventKindName(AdEventKind kind);
// The kind named `name` (the SDK's name, with or without the "on" prefix), if any.
std::optional<AdEventKind> AdEventKindFromName(std::string_view name);

} // namespace core
