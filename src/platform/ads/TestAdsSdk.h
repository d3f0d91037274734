#pragma once
#include "ads/AdSdk.h"

namespace core {

// The ad SDK of the desktop game: test ads with no network behind them. After Init a rewarded
// video becomes available by itself; an interstitial loads a short while after it is asked
// for; a show puts a placeholder ad over the game (TestAdsOverlay draws it) that the player
// closes, a rewarded video only once its countdown has run; the banner is a strip at the bottom
// of the window. Timers run on the real clock, so ads load and count down while the game clock
// is stopped (an out-of-moves offer).
//
// A show with nothing ready never leaves the game stuck: it reports a show failure and shows
// nothing. With autoCloseSeconds set, a shown ad also closes by itself (headless smoke runs).
class TestAdsSdk : public AdSdk {
public:
    struct Settings {
        float interstitialLoadSeconds = 1.0f;
        float videoFillSeconds = 1.5f;
        float rewardedCountdownSeconds = 5.0f;
        float bannerLoadSeconds = 0.5f;
        float autoCloseSeconds = 0; // 0: only the player closes an ad
    };
    enum class Showing { None, Interstitial, RewardedVideo };

    TestAdsSdk() : TestAdsSdk(Settings{}) {}
    explicit TestAdsSdk(Settings settings) : settings(settings) {}

    Showing CurrentShow() const { return showing; }
    // The close control is offered (at once for interstitials, after the countdown for videos).
    bool CanClose() const;
    // Whole seconds left on a rewarded video's countdown (0 when none runs).
    int CountdownSecondsLeft() const;
    // The player closes the shown ad; nothing while it cannot be closed yet.
    void Close();

    bool IsBannerShown() const { return bannerShown; }
    AdBannerPosition BannerPosition() const { return bannerPosition; }

    void BeginFrame() override;

protected:
    void DoInit() override;
    void DoLoadInterstitial() override;
    void DoShowInterstitial() override;
    void DoShowRewardedVideo() override;
    void DoLoadBanner(AdBannerSize size, AdBannerPosition position) override;
    void DoDestroyBanner() override;
    bool InterstitialReady() const override { return interstitialReady; }
    bool RewardedVideoAvailable() const override { return videoAvailable; }

private:
    static constexpr double kNever = -1;
    static double Now();
    bool Due(double at) const { return at >= 0 && Now() >= at; }
    void ScheduleVideoFill() { videoReadyAt = Now() + settings.videoFillSeconds; }

    Settings settings;
    bool interstitialReady = false;
    bool interstitialAskedBeforeInit = false;
    double interstitialReadyAt = kNever;
    bool videoAvailable = false;
    double videoReadyAt = kNever;
    Showing showing = Showing::None;
    double shownAt = 0;
    bool rewardGiven = false;
    bool bannerShown = false;
    double bannerAt = kNever;
    AdBannerPosition bannerPosition = AdBannerPosition::Bottom;
};

} // namespace core
