#pragma once
#include "ads/AdSdk.h"

namespace core {

// The ad SDK for tests and the replay tool: it records every call and does nothing on its own.
// Events come from Inject (delivered at the next BeginFrame, or at once with DeliverQueued).
// The ready answers follow what was delivered: an interstitial is ready from its ready event
// until it is shown or a load fails; a video is available as the last availability event said,
// until it is shown.
class ScriptedAdSdk : public AdSdk {
public:
    void Inject(AdEvent event) { Post(std::move(event)); }
    void Inject(AdEventKind kind) { Post(AdEvent::Of(kind)); }

    bool IsBannerShown() const { return bannerShown; }
    bool IsApplicationPaused() const { return paused; }

protected:
    void DoShowInterstitial() override { interstitialReady = false; }
    void DoShowRewardedVideo() override { videoAvailable = false; }
    void DoLoadBanner(AdBannerSize, AdBannerPosition) override { bannerShown = true; }
    void DoDestroyBanner() override { bannerShown = false; }
    void DoApplicationPause(bool value) override { paused = value; }
    bool InterstitialReady() const override { return interstitialReady; }
    bool RewardedVideoAvailable() const override { return videoAvailable; }
    void BeforeDelivery(const AdEvent& event) override;

private:
    bool interstitialReady = false;
    bool videoAvailable = false;
    bool bannerShown = false;
    bool paused = false;
};

} // namespace core
