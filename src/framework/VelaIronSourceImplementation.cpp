#include "framework/VelaIronSourceImplementation.h"

#include "ads/AdSdk.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "framework/AppPlatform.h"
#include "framework/VelaUtilities.h"

namespace {
core::AdBannerPosition ToSdk(IronSourceBannerPosition p) {
    return p == IronSourceBannerPosition::TOP ? core::AdBannerPosition::Top : core::AdBannerPosition::Bottom;
}
} // namespace

VelaIronSourceImplementation::VelaIronSourceImplementation(const VelaIronSourceImplementation& other)
    : Behaviour(other), appKeyAndroid(other.appKeyAndroid), appKeyIOS(other.appKeyIOS), bannerPosition(other.bannerPosition) {}

VelaIronSourceImplementation::~VelaIronSourceImplementation() { UnregisterSdkEvents(); }

core::AdSdk* VelaIronSourceImplementation::Sdk() const {
    core::AdSdk* sdk = core::AdSdk::Current();
    if (!sdk && !warnedNoSdk) {
        const_cast<VelaIronSourceImplementation*>(this)->warnedNoSdk = true;
        core::Log::Warning("ad adapter: no ad SDK is installed; create one and add it to the world before the scene loads");
    }
    return sdk;
}

VelaUtilities* VelaIronSourceImplementation::Mediation() const { return gameObject()->GetComponent<VelaUtilities>(); }

// ---- operations -----------------------------------------------------------------------------

void VelaIronSourceImplementation::InitializeAdNetwork() {
    // iOS has its own key; every other platform uses the Android one.
    appKey = AppPlatform::Current() == RuntimePlatform::IPhonePlayer ? appKeyIOS : appKeyAndroid;
    if (core::AdSdk* sdk = Sdk()) {
        sdk->Init(appKey);
        sdk->ValidateIntegration();
    }
}

void VelaIronSourceImplementation::RequestBanner() {
    if (core::AdSdk* sdk = Sdk()) sdk->LoadBanner(core::AdBannerSize::Smart, ToSdk(bannerPosition));
}

void VelaIronSourceImplementation::DestroyBanner() {
    if (core::AdSdk* sdk = Sdk()) sdk->DestroyBanner();
}

void VelaIronSourceImplementation::RequestInterstitial() {
    if (interstitialRequested) return; // one load at a time
    if (core::AdSdk* sdk = Sdk()) sdk->LoadInterstitial();
    interstitialRequested = true;
    interstitialLoaded = false;
}

void VelaIronSourceImplementation::RequestVideoAd() {
    // The SDK loads rewarded videos by itself and reports every change of availability: only the
    // wish is recorded.
    if (videoRequested) return;
    videoRequested = true;
    videoLoaded = false;
}

void VelaIronSourceImplementation::ShowInterstitialAd() {
    if (core::AdSdk* sdk = Sdk()) sdk->ShowInterstitial();
    interstitialRequested = false;
    interstitialLoaded = false;
}

void VelaIronSourceImplementation::ShowVideoAd() {
    if (core::AdSdk* sdk = Sdk()) sdk->ShowRewardedVideo();
    videoRequested = false;
    videoLoaded = false;
}

void VelaIronSourceImplementation::OnApplicationPause(bool paused) {
    if (core::AdSdk* sdk = Sdk()) sdk->OnApplicationPause(paused);
}

// ---- event registration -------------------------------------------------------------------------

void VelaIronSourceImplementation::OnEnable() { RegisterSdkEvents(); }

void VelaIronSourceImplementation::OnDestroy() { UnregisterSdkEvents(); }

void VelaIronSourceImplementation::RegisterSdkEvents() {
    // Registered once for the adapter's life: registering again on every enable would deliver
    // each event twice (and queue every loaded ad twice).
    if (!handlerIds.empty()) return;
    // An adapter on a framework object that is about to go (the copy a reloaded scene brought)
    // must leave nothing behind in the SDK.
    if (gameObject()->IsMarkedForDestroy()) return;
    if (VelaUtilities* first = VelaUtilities::Instance.Get();
        first && first->gameObject() != gameObject() && Mediation())
        return;
    core::AdSdk* sdk = Sdk();
    if (!sdk) return;

    core::Ref<VelaIronSourceImplementation> self(this);
    auto on = [self](void (VelaIronSourceImplementation::*handler)()) {
        return [self, handler] {
            if (auto* a = self.Get()) (a->*handler)();
        };
    };
    auto& e = sdk->events;
    handlerIds = {
        e.onInterstitialAdReadyEvent.Add(on(&VelaIronSourceImplementation::InterstitialAdReadyEvent)),
        e.onInterstitialAdLoadFailedEvent.Add([self](const core::AdError& err) {
            if (auto* a = self.Get()) a->InterstitialAdLoadFailedEvent(err);
        }),
        e.onInterstitialAdShowSucceededEvent.Add(on(&VelaIronSourceImplementation::InterstitialAdShowSucceededEvent)),
        e.onInterstitialAdShowFailedEvent.Add([self](const core::AdError& err) {
            if (auto* a = self.Get()) a->InterstitialAdShowFailedEvent(err);
        }),
        e.onInterstitialAdClickedEvent.Add(on(&VelaIronSourceImplementation::InterstitialAdClickedEvent)),
        e.onInterstitialAdOpenedEvent.Add(on(&VelaIronSourceImplementation::InterstitialAdOpenedEvent)),
        e.onInterstitialAdClosedEvent.Add(on(&VelaIronSourceImplementation::InterstitialAdClosedEvent)),
        e.onRewardedVideoAdOpenedEvent.Add(on(&VelaIronSourceImplementation::RewardedVideoAdOpenedEvent)),
        e.onRewardedVideoAdClosedEvent.Add(on(&VelaIronSourceImplementation::RewardedVideoAdClosedEvent)),
        e.onRewardedVideoAvailabilityChangedEvent.Add([self](bool available) {
            if (auto* a = self.Get()) a->RewardedVideoAvailabilityChangedEvent(available);
        }),
        e.onRewardedVideoAdStartedEvent.Add(on(&VelaIronSourceImplementation::RewardedVideoAdStartedEvent)),
        e.onRewardedVideoAdEndedEvent.Add(on(&VelaIronSourceImplementation::RewardedVideoAdEndedEvent)),
        e.onRewardedVideoAdRewardedEvent.Add([self](const core::AdPlacement& p) {
            if (auto* a = self.Get()) a->RewardedVideoAdRewardedEvent(p);
        }),
        e.onRewardedVideoAdShowFailedEvent.Add([self](const core::AdError& err) {
            if (auto* a = self.Get()) a->RewardedVideoAdShowFailedEvent(err);
        }),
    };
    registeredWith = sdk;
}

void VelaIronSourceImplementation::UnregisterSdkEvents() {
    if (handlerIds.empty()) return;
    // The SDK may be gone (or no longer in this world): its handlers went with it.
    if (registeredWith && gameObject() && gameObject()->world().HasSystem(registeredWith)) {
        auto& e = registeredWith->events;
        size_t i = 0;
        e.onInterstitialAdReadyEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdLoadFailedEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdShowSucceededEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdShowFailedEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdClickedEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdOpenedEvent.Remove(handlerIds[i++]);
        e.onInterstitialAdClosedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdOpenedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdClosedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAvailabilityChangedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdStartedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdEndedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdRewardedEvent.Remove(handlerIds[i++]);
        e.onRewardedVideoAdShowFailedEvent.Remove(handlerIds[i++]);
    }
    handlerIds.clear();
    registeredWith = nullptr;
}

// ---- event handlers -------------------------------------------------------------------------------

void VelaIronSourceImplementation::InterstitialAdReadyEvent() {
    interstitialRequested = false;
    interstitialLoaded = true;
    if (VelaUtilities* m = Mediation()) m->InterstitialLoadSuccess(this);
}

void VelaIronSourceImplementation::InterstitialAdLoadFailedEvent(const core::AdError&) {
    interstitialRequested = false;
    interstitialLoaded = false;
    if (VelaUtilities* m = Mediation()) m->InterstitialLoadFailed(this);
}

void VelaIronSourceImplementation::InterstitialAdShowFailedEvent(const core::AdError&) {
    // No close will follow: the mediation must not wait for one with the sound paused.
    if (VelaUtilities* m = Mediation()) m->InterstitialShowFailed(this);
}

void VelaIronSourceImplementation::InterstitialAdClosedEvent() {
    // The show already left both flags clear; what they say now is the load asked for since
    // (the next interstitial, requested while this one was on screen). A close must not forget
    // that load, or the mediation would ask for a second one while the first is pending.
    if (VelaUtilities* m = Mediation()) m->InterstitialCompleted();
}

void VelaIronSourceImplementation::RewardedVideoAdOpenedEvent() { core::Log::Info("VELADEBUG - RewardedVideoAdOpenedEvent"); }

void VelaIronSourceImplementation::RewardedVideoAdClosedEvent() {
    core::Log::Info("VELADEBUG - RewardedVideoAdClosedEvent");
    if (VelaUtilities* m = Mediation()) m->VideoAdCompleted(this);
}

void VelaIronSourceImplementation::RewardedVideoAvailabilityChangedEvent(bool available) {
    core::Log::Info("VELADEBUG - RewardedVideoAvailabilityChangedEvent");
    videoRequested = false;
    videoLoaded = available;
    if (VelaUtilities* m = Mediation()) {
        if (available) m->VideoAdLoadSuccess(this);
        else m->VideoAdLoadFailed(this);
    }
}

void VelaIronSourceImplementation::RewardedVideoAdStartedEvent() { core::Log::Info("VELADEBUG - RewardedVideoAdStartedEvent"); }

void VelaIronSourceImplementation::RewardedVideoAdEndedEvent() { core::Log::Info("VELADEBUG - RewardedVideoAdEndedEvent"); }

void VelaIronSourceImplementation::RewardedVideoAdRewardedEvent(const core::AdPlacement&) {
    // The reward is paid when the video closes, not here.
    core::Log::Info("VELADEBUG - RewardedVideoAdRewardedEvent");
}

void VelaIronSourceImplementation::RewardedVideoAdShowFailedEvent(const core::AdError&) {
    core::Log::Info("VELADEBUG - RewardedVideoAdShowFailedEvent");
    // No close will follow: sound back on and the player told no video is available.
    if (VelaUtilities* m = Mediation()) m->VideoAdShowFailed(this);
}
