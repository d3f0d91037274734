/*
 * Forwards the game's ad calls to a backend and brings the backend's events back to the game. Each
 * call that changes something is first written to the record and then passed to its Do method; the
 * two ready queries skip the record. In the other direction Post fills an inbox under a mutex, and
 * DeliverQueued takes the whole batch, lets the backend update itself for each event and then
 * raises it to the handlers. Handlers therefore run on the thread that delivers, not on the one
 * that posted.
 */
#include "ads/AdSdk.h"

#include <algorithm>

#include "core/World.h"

namespace core {

namespace {
const char* SizeName(AdBannerSize size) {
    switch (size) {
    case AdBannerSize::Banner: return "BANNER";
    case AdBannerSize::Large: return "LARGE";
    case AdBannerSize::Rectangle: return "RECTANGLE";
    case AdBannerSize::Smart: return "SMART";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new size is left out above.
    return "?";
}
} // namespace

// The sum is written out by hand, so an event added to Events has to be added here too or its
// handlers go uncounted.
size_t AdSdk::Events::TotalHandlerCount() const {
    return onInterstitialAdReadyEvent.HandlerCount() + onInterstitialAdLoadFailedEvent.HandlerCount() +
           onInterstitialAdShowSucceededEvent.HandlerCount() + onInterstitialAdShowFailedEvent.HandlerCount() +
           onInterstitialAdClickedEvent.HandlerCount() + onInterstitialAdOpenedEvent.HandlerCount() +
           onInterstitialAdClosedEvent.HandlerCount() + onRewardedVideoAdOpenedEvent.HandlerCount() +
           onRewardedVideoAdClosedEvent.HandlerCount() + onRewardedVideoAvailabilityChangedEvent.HandlerCount() +
           onRewardedVideoAdStartedEvent.HandlerCount() + onRewardedVideoAdEndedEvent.HandlerCount() +
           onRewardedVideoAdRewardedEvent.HandlerCount() + onRewardedVideoAdShowFailedEvent.HandlerCount();
}

AdSdk::AdSdk() = default;

AdSdk::~AdSdk() = default;

AdSdk* AdSdk::Current() {
    World* world = World::Current();
    // Null both when no world is current and when that world has no ad SDK, so callers test a
    // single result.
    return world ? world->FindSystem<AdSdk>() : nullptr;
}

void AdSdk::Record(std::string name, std::string arguments) { calls.push_back({std::move(name), std::move(arguments)}); }

int AdSdk::CountOf(std::string_view callName) const {
    // Matches the whole name exactly and counts since the last ClearCalls; a name that was never
    // recorded gives 0.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const AdSdkCall& c) { return c.name == callName; }));
}

void AdSdk::Init(std::string_view key) {
    // The key itself stays out of the record: only whether one was given.
    Record("init", key.empty() ? "no application key" : "application key of " + std::to_string(key.size()) + " characters");
    // The view may point at a temporary buffer, so the key is copied. Key and flag are set before
    // DoInit, which lets a backend rely on IsInitialized and AppKey there.
    appKey = std::string(key);
    initialized = true;
    DoInit();
}

void AdSdk::ValidateIntegration() {
    Record("validateIntegration");
    DoValidateIntegration();
}

void AdSdk::LoadInterstitial() {
    Record("loadInterstitial");
    DoLoadInterstitial();
}

void AdSdk::ShowInterstitial() {
    Record("showInterstitial");
    DoShowInterstitial();
}

void AdSdk::ShowRewardedVideo() {
    Record("showRewardedVideo");
    DoShowRewardedVideo();
}

void AdSdk::LoadBanner(AdBannerSize size, AdBannerPosition position) {
    // Banner at the bottom is recorded as "BANNER BOTTOM".
    Record("loadBanner", std::string(SizeName(size)) + (position == AdBannerPosition::Top ? " TOP" : " BOTTOM"));
    DoLoadBanner(size, position);
}

void AdSdk::DestroyBanner() {
    Record("destroyBanner");
    DoDestroyBanner();
}

void AdSdk::OnApplicationPause(bool paused) {
    Record("onApplicationPause", paused ? "true" : "false");
    DoApplicationPause(paused);
}

void AdSdk::Post(AdEvent event) {
    // Backend threads and the delivering thread share the inbox, so even a single push needs the
    // lock.
    const std::lock_guard<std::mutex> hold(inboxLock);
    inbox.push_back(std::move(event));
}

// Counts only what waits for the next delivery; the batch being delivered has already left the
// inbox.
size_t AdSdk::PendingEventCount() const {
    const std::lock_guard<std::mutex> hold(inboxLock);
    return inbox.size();
}

void AdSdk::DeliverQueued() {
    // Events posted meanwhile (by handlers, or by other threads) wait for the next delivery, so
    // one delivery always ends; the lock is held only to take the batch, never while handlers run.
    {
        const std::lock_guard<std::mutex> hold(inboxLock);
        // A swap takes the batch without copying events, so posting threads are held up only
        // briefly however long the queue is.
        delivering.swap(inbox);
    }
    for (const AdEvent& e : delivering) {
        // Must precede Raise: a handler of the ready event may ask IsInterstitialReady at once and
        // has to get the new answer.
        BeforeDelivery(e);
        Raise(e);
    }
    delivering.clear();
}

// Passes on just the payload field that belongs to the kind: the error for failures, the flag for
// availability, the placement for a reward. A kind without a case here would reach no handler.
void AdSdk::Raise(const AdEvent& e) {
    switch (e.kind) {
    case AdEventKind::InterstitialAdReady: events.onInterstitialAdReadyEvent.Raise(); break;
    case AdEventKind::InterstitialAdLoadFailed: events.onInterstitialAdLoadFailedEvent.Raise(e.error); break;
    case AdEventKind::InterstitialAdShowSucceeded: events.onInterstitialAdShowSucceededEvent.Raise(); break;
    case AdEventKind::InterstitialAdShowFailed: events.onInterstitialAdShowFailedEvent.Raise(e.error); break;
    case AdEventKind::InterstitialAdClicked: events.onInterstitialAdClickedEvent.Raise(); break;
    case AdEventKind::InterstitialAdOpened: events.onInterstitialAdOpenedEvent.Raise(); break;
    case AdEventKind::InterstitialAdClosed: events.onInterstitialAdClosedEvent.Raise(); break;
    case AdEventKind::RewardedVideoAdOpened: events.onRewardedVideoAdOpenedEvent.Raise(); break;
    case AdEventKind::RewardedVideoAdClosed: events.onRewardedVideoAdClosedEvent.Raise(); break;
    case AdEventKind::RewardedVideoAvailabilityChanged: events.onRewardedVideoAvailabilityChangedEvent.Raise(e.available); break;
    case AdEventKind::RewardedVideoAdStarted: events.onRewardedVideoAdStartedEvent.Raise(); break;
    case AdEventKind::RewardedVideoAdEnded: events.onRewardedVideoAdEndedEvent.Raise(); break;
    case AdEventKind::RewardedVideoAdRewarded: events.onRewardedVideoAdRewardedEvent.Raise(e.placement); break;
    case AdEventKind::RewardedVideoAdShowFailed: events.onRewardedVideoAdShowFailedEvent.Raise(e.error); break;
    }
}

} // namespace core
