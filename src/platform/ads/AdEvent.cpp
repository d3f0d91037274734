/*
 * Translates between event kinds and the SDK's names through one table, indexed by the enum's
 * value.
 */
#include "ads/AdEvent.h"

#include <array>

namespace core {

namespace {
// The order must match AdEventKind. A count raised without a new name leaves an empty entry, on
// which substr(2) below throws.
constexpr std::array<std::string_view, kAdEventKindCount> kNames = {
    "onInterstitialAdReadyEvent",
    "onInterstitialAdLoadFailedEvent",
    "onInterstitialAdShowSucceededEvent",
    "onInterstitialAdShowFailedEvent",
    "onInterstitialAdClickedEvent",
    "onInterstitialAdOpenedEvent",
    "onInterstitialAdClosedEvent",
    "onRewardedVideoAdOpenedEvent",
    "onRewardedVideoAdClosedEvent",
    "onRewardedVideoAvailabilityChangedEvent",
    "onRewardedVideoAdStartedEvent",
    "onRewardedVideoAdEndedEvent",
    "onRewardedVideoAdRewardedEvent",
    "onRewardedVideoAdShowFailedEvent",
};
} // namespace

std::string_view AdEventKindName(AdEventKind kind) {
    const auto i = static_cast<size_t>(kind);
    // The unsigned cast turns a negative value into a huge one, so one comparison catches both
    // ends.
    return i < kNames.size() ? kNames[i] : std::string_view("unknown ad event");
}

std::optional<AdEventKind> AdEventKindFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view full = kNames[i];
        // The match is exact and case-sensitive: "InterstitialAdReadyEvent" is found,
        // "InterstitialAdReady" is not.
        if (name == full || name == full.substr(2)) return static_cast<AdEventKind>(i);
    }
    return std::nullopt;
}

} // namespace core
