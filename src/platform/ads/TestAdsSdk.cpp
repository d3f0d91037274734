/*
 * Imitates an ad network with deadlines on the real clock. Calls set a deadline or change the
 * state at once, and BeginFrame checks the deadlines, updates the state, posts the matching events
 * and finally delivers the queue. A deadline of kNever means that nothing is pending. Because Post
 * only queues, handlers never run in the middle of a state change made here.
 */
#include "ads/TestAdsSdk.h"

#include <cmath>

#include "core/Time.h"

namespace core {

namespace {
// Codes in the range real mediation SDKs use for "nothing to show" and "already showing".
const AdError kNothingLoaded{509, "no ad is loaded to show"};
const AdError kAlreadyShowing{520, "another ad is already on screen"};
} // namespace

double TestAdsSdk::Now() { return Time::realtimeSinceStartup(); }

bool TestAdsSdk::CanClose() const {
    switch (showing) {
    case Showing::None: return false;
    case Showing::Interstitial: return true;
    case Showing::RewardedVideo: return rewardGiven;
    }
    return false;
}

int TestAdsSdk::CountdownSecondsLeft() const {
    if (showing != Showing::RewardedVideo || rewardGiven) return 0;
    const double left = shownAt + settings.rewardedCountdownSeconds - Now();
    // Rounds up so that the display reaches 0 only when the time is over: shown at 10 with a 5
    // second countdown, at 11.8 there are 3.2 seconds left and the result is 4.
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void TestAdsSdk::Close() {
    if (!CanClose()) return;
    if (showing == Showing::Interstitial) {
        Post(AdEvent::Of(AdEventKind::InterstitialAdClosed));
    } else {
        Post(AdEvent::Of(AdEventKind::RewardedVideoAdClosed));
        // The next video starts loading only when this one is closed, so with the default settings
        // it is available again 1.5 seconds later.
        ScheduleVideoFill();
    }
    showing = Showing::None;
}

void TestAdsSdk::DoInit() {
    // A repeated Init neither restarts a pending fill nor replaces a video that is already
    // available.
    if (videoReadyAt < 0 && !videoAvailable) ScheduleVideoFill();
    if (interstitialAskedBeforeInit) {
        interstitialAskedBeforeInit = false;
        interstitialReadyAt = Now() + settings.interstitialLoadSeconds;
    }
}

void TestAdsSdk::DoLoadInterstitial() {
    // Asked before init: the load starts with the SDK.
    if (!IsInitialized()) {
        interstitialAskedBeforeInit = true;
        return;
    }
    // Repeated requests are dropped without an event; restarting the timer would push the ready
    // event further away with each call.
    if (interstitialReady || interstitialReadyAt >= 0) return; // one load at a time
    interstitialReadyAt = Now() + settings.interstitialLoadSeconds;
}

void TestAdsSdk::DoShowInterstitial() {
    if (showing != Showing::None) {
        Post(AdEvent::Failure(AdEventKind::InterstitialAdShowFailed, kAlreadyShowing));
        return;
    }
    if (!interstitialReady) {
        Post(AdEvent::Failure(AdEventKind::InterstitialAdShowFailed, kNothingLoaded));
        return;
    }
    // Showing uses the ad up, so the game has to load again before the next show.
    interstitialReady = false;
    showing = Showing::Interstitial;
    shownAt = Now();
    Post(AdEvent::Of(AdEventKind::InterstitialAdOpened));
    Post(AdEvent::Of(AdEventKind::InterstitialAdShowSucceeded));
}

void TestAdsSdk::DoShowRewardedVideo() {
    if (showing != Showing::None) {
        Post(AdEvent::Failure(AdEventKind::RewardedVideoAdShowFailed, kAlreadyShowing));
        return;
    }
    if (!videoAvailable) {
        Post(AdEvent::Failure(AdEventKind::RewardedVideoAdShowFailed, kNothingLoaded));
        return;
    }
    videoAvailable = false;
    showing = Showing::RewardedVideo;
    shownAt = Now();
    rewardGiven = false;
    // Availability goes first, so handlers learn that the video is used up before they hear that
    // it opened.
    Post(AdEvent::Availability(false));
    Post(AdEvent::Of(AdEventKind::RewardedVideoAdOpened));
    Post(AdEvent::Of(AdEventKind::RewardedVideoAdStarted));
}

void TestAdsSdk::DoLoadBanner(AdBannerSize, AdBannerPosition position) {
    bannerPosition = position;
    // While the banner is visible a new load only moves it. Before that, each load restarts the
    // delay.
    if (!bannerShown) bannerAt = Now() + settings.bannerLoadSeconds;
}

void TestAdsSdk::DoDestroyBanner() {
    bannerShown = false;
    // Also cancels a load still under way; otherwise the banner would appear after it was
    // destroyed.
    bannerAt = kNever;
}

void TestAdsSdk::BeginFrame() {
    if (Due(interstitialReadyAt)) {
        // Clearing the deadline makes the timer fire once instead of on every later frame.
        interstitialReadyAt = kNever;
        interstitialReady = true;
        Post(AdEvent::Of(AdEventKind::InterstitialAdReady));
    }
    if (Due(videoReadyAt)) {
        videoReadyAt = kNever;
        videoAvailable = true;
        Post(AdEvent::Availability(true));
    }
    // rewardGiven keeps the reward to one per show and also unlocks CanClose.
    if (showing == Showing::RewardedVideo && !rewardGiven && Now() >= shownAt + settings.rewardedCountdownSeconds) {
        rewardGiven = true;
        Post(AdEvent::Of(AdEventKind::RewardedVideoAdEnded));
        Post(AdEvent::Rewarded());
    }
    if (Due(bannerAt)) {
        bannerAt = kNever;
        bannerShown = true;
    }
    // Comes after the reward step because a video can't close before it: with auto-close at 2 and
    // a countdown of 5, the video closes at 5, in the same frame as the reward.
    if (settings.autoCloseSeconds > 0 && showing != Showing::None && CanClose() &&
        Now() >= shownAt + settings.autoCloseSeconds)
        Close();
    // Runs last so that events posted above reach the handlers in this same frame. This override
    // replaces the base BeginFrame, so it has to deliver by itself.
    DeliverQueued();
}

} // namespace core
