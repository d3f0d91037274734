#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "core/Sequence.h"
#include "framework/BasicAdNetwork.h"
#include "framework/VelaAction.h"

namespace core {
class Button;
class Text;
} // namespace core

// The framework singleton: one per run of the app, on the framework object that survives scene
// loads (with the ad adapter beside it and the preloader as a child). It runs the deferred
// start-up (preloader hidden after 1 s of game clock, ad networks started 1 s later), pauses the
// audio output while an ad plays and while the app is in the background, counts calls for a
// rating prompt, and is the ad mediation: prioritized network lists, queues of loaded ads,
// fallback after failed loads, rate control of interstitials and the three action slots.
//
// Ads come and go while the game clock is stopped (an offer, a finished level), so the sound's
// pause and resume around them wait on the real clock. The mediation knows when an ad is on
// screen (from its show until its close or a show failure): no other ad is shown over it, and
// neither a return from the background nor the end of another ad brings the sound back under it.
//
// Screens reach it through VelaUtilities::Instance:
//   VelaUtilities::Instance->ShowVideoAd({this, &Screen_OutOfMoves::OnVideoWatched}, {this, &Screen_OutOfMoves::OnNoVideo});
//   VelaUtilities::Instance->ShowInterstitialAd(false, nullptr);
class VelaUtilities : public core::Behaviour<VelaUtilities> {
public:
    using RewardedVideoAction = VelaAction;
    using InterstitialAdAction = VelaAction;
    using NetworkList = std::vector<core::Ref<BasicAdNetwork>>;

    static inline core::InstanceSlot<VelaUtilities> Instance;

    // ---- start-up and app services
    core::Ref<core::GameObject> velaPreLoaderCanvas;
    int32_t RATERATE = 10;
    int32_t RATECOUNTER = 0;

    // ---- mediation
    // Absent until StartAdNetwork creates them (a list set before the start is kept as it is).
    std::optional<NetworkList> interstitialImplementsPrioritized;
    std::optional<NetworkList> videoAdImplementsPrioritized;
    NetworkList interstitialQueue;
    NetworkList videoAdQueue;
    core::Ref<BasicAdNetwork> BANNERNETWORK;
    bool ADNETWORKSTARTED = false;
    int32_t INTERSTITIALRATE = 1;     // in units of 10 s
    float timeInterstitialShown = 0;  // game clock of the last rate-controlled interstitial
    std::vector<core::Ref<core::Button>> interstitialAdButtons;
    InterstitialAdAction interstitialAdCompleteAction;
    RewardedVideoAction rewardedVideoCompleteAction;
    RewardedVideoAction rewardedVideoNotAvailableAction;
    bool ENABLE_EDITOR_TESTING = false;

    // An ad is on screen now.
    bool IsAdShowing() const { return run.adShowing; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // ---- start-up and app services
    void ShowPreLoader();
    void HidePreLoader();
    core::Sequence SetSoundOffWithDelay();
    core::Sequence SetSoundOnWithDelay();
    void SetSoundOff();
    void SetSoundOn();
    void RateGame(bool p_rateControlled);
    void ShowRateGameDialogue() {} // no rating prompt of its own: the rating screen is opened elsewhere
    void OnHideGame(bool isGameShown);
    core::Sequence InitializeVelaUtilitiesHeavyFunctions(bool p_wait);
    core::Sequence StartAdNetworkAfterDelay();

    // ---- mediation: for the screens
    void ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction, RewardedVideoAction p_rewardedVideoNotAvailableAction);
    bool IsVideoAdAvailable();
    void ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction);
    void DestroyBannerAd();

    // ---- mediation: reports from the networks
    void InterstitialLoadSuccess(BasicAdNetwork* p_adNetworkImplement);
    void InterstitialLoadFailed(BasicAdNetwork* p_adNetworkImplement);
    void InterstitialCompleted();
    void VideoAdLoadSuccess(BasicAdNetwork* p_adNetworkImplement);
    void VideoAdLoadFailed(BasicAdNetwork* p_adNetworkImplement);
    void VideoAdCompleted(BasicAdNetwork* p_adNetworkImplement);
    // A show the network could not carry out: no close will come for it.
    void InterstitialShowFailed(BasicAdNetwork* p_adNetworkImplement);
    void VideoAdShowFailed(BasicAdNetwork* p_adNetworkImplement);

    // ---- mediation: internal
    void StartAdNetwork(const std::string& str);
    void RequestTopPriorityInterstitial();
    void RequestTopPriorityVideoAd();
    void ShowInterstitialWorker();

private:
    enum class Kind { Interstitial, Video };
    void SetInterstitialButtonsInteractable(bool value);
    void RequestTopPriority(Kind kind);
    void LoadFailed(Kind kind, BasicAdNetwork* network);
    void LoadSuccess(Kind kind, BasicAdNetwork* network);
    // Load reports that came before the networks were started: taken into account at the start.
    void KeepEarlyReport(Kind kind, bool loaded, BasicAdNetwork* network);
    void AdOnScreen(bool showing);
    // A new scene is loading: the player chose it on a screen, so no ad is on screen.
    void OnSceneLoaded();

    struct EarlyReport {
        Kind kind;
        bool loaded;
        core::Ref<BasicAdNetwork> network;
    };
    // Runtime state, never copied with the component.
    struct RunState {
        bool adShowing = false;
        std::vector<EarlyReport> earlyReports;
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState run;
};
