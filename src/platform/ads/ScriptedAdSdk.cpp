/*
 * Switches the readiness flags to match each event just before its handlers run, and ignores the
 * kinds that don't affect readiness.
 */
#include "ads/ScriptedAdSdk.h"

namespace core {

void ScriptedAdSdk::BeforeDelivery(const AdEvent& event) {
    switch (event.kind) {
    case AdEventKind::InterstitialAdReady: interstitialReady = true; break;
    case AdEventKind::InterstitialAdLoadFailed: interstitialReady = false; break;
    case AdEventKind::RewardedVideoAvailabilityChanged: videoAvailable = event.available; break;
    default: break;
    }
}

} // namespace core
