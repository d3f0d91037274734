#include "framework/VelaUtilities.h"

#include <algorithm>
#include <typeinfo>

#include "audio/AudioSystem.h"
#include "core/Time.h"
#include "core/World.h"
#include "framework/AppPlatform.h"
#include "framework/VelaGame.h"
#include "framework/VelaIronSourceImplementation.h"
#include "prefs/Prefs.h"
#include "widgets/Button.h"
#include "widgets/Text.h"

namespace {

constexpr float kSoundDelay = 0.01f;
constexpr const char* kNetworkStartText = "ADNETWORK INITIALIZED FROM TIME EXPIRATION";

// Networks are told apart by their concrete class, never by object identity.
bool SameClass(const BasicAdNetwork& a, const BasicAdNetwork& b) { return typeid(a) == typeid(b); }

// Position of the first live entry of `network`'s class, or -1.
int IndexOfClass(const VelaUtilities::NetworkList& list, const BasicAdNetwork& network) {
    for (size_t i = 0; i < list.size(); ++i)
        if (const BasicAdNetwork* n = list[i].Get(); n && SameClass(*n, network)) return static_cast<int>(i);
    return -1;
}

BasicAdNetwork* FirstLive(const VelaUtilities::NetworkList& list) {
    for (const auto& ref : list)
        if (BasicAdNetwork* n = ref.Get()) return n;
    return nullptr;
}

// A queue entry whose network has been removed can never be shown: drop such entries before use.
void DropRemoved(VelaUtilities::NetworkList& queue) {
    std::erase_if(queue, [](const core::Ref<BasicAdNetwork>& r) { return !r; });
}

bool Busy(BasicAdNetwork& n, bool interstitial) {
    return interstitial ? (n.IsInterstitialRequested() || n.IsInterstitialLoaded())
                        : (n.IsVideoAdRequested() || n.IsVideoAdLoaded());
}

void Request(BasicAdNetwork& n, bool interstitial) {
    if (interstitial) n.RequestInterstitial();
    else n.RequestVideoAd();
}

// The player's own sound choice, kept by the sound manager under this key (1 = on).
bool PlayerWantsSound() { return prefs::Prefs::GetInt("IsSoundEnabled", 1) == 1; }

void SetAudioPaused(bool paused) {
    if (core::AudioSystem* audio = core::AudioSystem::Current()) audio->SetPaused(paused);
}

} // namespace

// ---- creation and start-up ------------------------------------------------------------------

void VelaUtilities::Awake() {
    core::GameObject* object = gameObject();
    // The framework object that arrived with a reloaded scene goes at once, before it is marked
    // to survive: marking works on the whole top-level object, which would otherwise outlive
    // every later load. The first instance keeps running and its start-up is not repeated.
    if (VelaUtilities* first = Instance.Get(); first && first != this && !first->gameObject()->IsMarkedForDestroy()) {
        object->world().Destroy(object);
        // The copy comes with every scene load: the first instance hears of the load from it.
        first->OnSceneLoaded();
        return;
    }
    object->world().DontDestroyOnLoad(object);
    Instance = this;
    // The store's first-run marker ("prefsSet") is written at the app's first start.
    VelaGame::InitializeGame();
    StartCoroutine(InitializeVelaUtilitiesHeavyFunctions(true));
}

core::Sequence VelaUtilities::InitializeVelaUtilitiesHeavyFunctions(bool p_wait) {
    if (p_wait) co_await core::WaitForSeconds(1.0f);
    if (core::GameObject* preloader = gameObject()->FindChild("VelaPreLoaderCanvas")) {
        velaPreLoaderCanvas = preloader;
        preloader->SetActive(false);
    }
    StartCoroutine(StartAdNetworkAfterDelay());
    SetInterstitialButtonsInteractable(false);
}

core::Sequence VelaUtilities::StartAdNetworkAfterDelay() {
    co_await core::WaitForSeconds(1.0f);
    if (!ADNETWORKSTARTED) StartAdNetwork(kNetworkStartText);
}

void VelaUtilities::ShowPreLoader() {
    if (core::GameObject* p = velaPreLoaderCanvas.Get()) p->SetActive(true);
}

void VelaUtilities::HidePreLoader() {
    if (core::GameObject* p = velaPreLoaderCanvas.Get()) p->SetActive(false);
}

// ---- sound ----------------------------------------------------------------------------------

// Both delays are real time: ads and background periods come while the game clock is stopped
// (an open offer, a finished level), and a wait on that clock would never end.
core::Sequence VelaUtilities::SetSoundOffWithDelay() {
    co_await core::WaitForSecondsRealtime(kSoundDelay);
    SetAudioPaused(true);
}

core::Sequence VelaUtilities::SetSoundOnWithDelay() {
    co_await core::WaitForSecondsRealtime(kSoundDelay);
    // Ads and background periods must not undo the player's own choice: a player who switched
    // sound off in the settings stays unheard after an ad closes or the app comes back. Nor does
    // the game sound come back under an ad that is on screen now.
    if (PlayerWantsSound() && !run.adShowing) SetAudioPaused(false);
}

void VelaUtilities::SetSoundOff() { StartCoroutine(SetSoundOffWithDelay()); }

void VelaUtilities::SetSoundOn() { StartCoroutine(SetSoundOnWithDelay()); }

void VelaUtilities::OnApplicationPause(bool paused) {
    if (paused) {
        // Nothing steps while the app is in the background, so the delayed pause alone would
        // only act on return; the output goes quiet now. The delayed sequence still runs so
        // that the sound-on of the return ends after it.
        SetAudioPaused(true);
        SetSoundOff();
    } else if (!run.adShowing) {
        // Back under an ad that is still on screen, the game stays quiet until the ad closes.
        SetSoundOn();
    }
}

void VelaUtilities::AdOnScreen(bool showing) { run.adShowing = showing; }

void VelaUtilities::OnSceneLoaded() {
    // A scene loads only by the player's own choice on a screen, so no ad is on screen then: an
    // ad whose close never came is over, and the sound goes back to the player's setting.
    run.adShowing = false;
    SetAudioPaused(!PlayerWantsSound());
}

// ---- rating and visibility --------------------------------------------------------------------

void VelaUtilities::RateGame(bool p_rateControlled) {
    if (!p_rateControlled) return;
    ++RATECOUNTER;
    if (RATECOUNTER != RATERATE) return;
    RATECOUNTER = 0;
    if (!VelaGame::Instance().rateClicked()) ShowRateGameDialogue();
}

void VelaUtilities::OnHideGame(bool isGameShown) { core::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

// ---- mediation: start -------------------------------------------------------------------------

void VelaUtilities::StartAdNetwork(const std::string& str) {
    // The on-screen log is optional: without the "VELALOG" text the networks start all the same.
    core::Text* log = nullptr;
    if (core::GameObject* o = gameObject()->world().Find("VELALOG")) log = o->GetComponent<core::Text>();
    auto append = [log](const std::string& s) {
        if (log) log->text += s;
    };

    append(str);
    if (ADNETWORKSTARTED) return;

    auto* adapter = gameObject()->GetComponent<VelaIronSourceImplementation>();
    if (!BANNERNETWORK) BANNERNETWORK = adapter;
    const NetworkList own = adapter ? NetworkList{core::Ref<BasicAdNetwork>(adapter)} : NetworkList{};
    if (!interstitialImplementsPrioritized) interstitialImplementsPrioritized = own;
    if (!videoAdImplementsPrioritized) videoAdImplementsPrioritized = own;
    append("Implements Initialized");

    // Every network once, however many roles it has.
    NetworkList startList;
    auto add = [&startList](const core::Ref<BasicAdNetwork>& ref) {
        if (BasicAdNetwork* n = ref.Get(); n && IndexOfClass(startList, *n) < 0) startList.emplace_back(n);
    };
    if (BANNERNETWORK) add(BANNERNETWORK);
    else append("Banner Network is null");
    for (const auto& n : *interstitialImplementsPrioritized) add(n);
    for (const auto& n : *videoAdImplementsPrioritized) add(n);

    append("Count To = " + std::to_string(startList.size()));
    for (const auto& ref : startList) {
        append("-Initializing Now");
        if (BasicAdNetwork* n = ref.Get()) n->InitializeAdNetwork();
        append("-Pass1-");
    }
    append("-Pass2-");

    if (BasicAdNetwork* banner = BANNERNETWORK.Get()) {
        append("Requesting Banner");
        banner->RequestBanner();
    }
    // Loads a network reported before this start count now, in the order they came: an ad
    // already loaded is queued, and is not asked for a second time below.
    std::vector<EarlyReport> early;
    early.swap(run.earlyReports);
    for (const EarlyReport& r : early) {
        BasicAdNetwork* n = r.network.Get();
        if (!n) continue;
        // Only what the network still holds: a later report may have taken an earlier one back.
        const bool stillLoaded = r.kind == Kind::Interstitial ? n->IsInterstitialLoaded() : n->IsVideoAdLoaded();
        if (r.loaded && stillLoaded) LoadSuccess(r.kind, n);
        else if (!r.loaded) LoadFailed(r.kind, n);
    }
    RequestTopPriorityInterstitial();
    RequestTopPriorityVideoAd();
    ADNETWORKSTARTED = true;
}

// ---- mediation: requests and fallback ----------------------------------------------------------

void VelaUtilities::RequestTopPriority(Kind kind) {
    const bool interstitial = kind == Kind::Interstitial;
    const auto& list = interstitial ? interstitialImplementsPrioritized : videoAdImplementsPrioritized;
    if (!list) return;
    BasicAdNetwork* top = FirstLive(*list);
    if (!top || Busy(*top, interstitial)) return;
    Request(*top, interstitial);
}

void VelaUtilities::RequestTopPriorityInterstitial() { RequestTopPriority(Kind::Interstitial); }

void VelaUtilities::RequestTopPriorityVideoAd() { RequestTopPriority(Kind::Video); }

void VelaUtilities::LoadFailed(Kind kind, BasicAdNetwork* network) {
    const bool interstitial = kind == Kind::Interstitial;
    const auto& list = interstitial ? interstitialImplementsPrioritized : videoAdImplementsPrioritized;
    if (!list) return;
    // Only the networks below the one that failed are asked, in order; no wrap-around.
    const int failed = network ? IndexOfClass(*list, *network) : -1;
    for (size_t i = static_cast<size_t>(failed + 1); i < list->size(); ++i) {
        BasicAdNetwork* n = (*list)[i].Get();
        if (!n || Busy(*n, interstitial)) continue;
        Request(*n, interstitial);
        return;
    }
}

void VelaUtilities::LoadSuccess(Kind kind, BasicAdNetwork* network) {
    const bool interstitial = kind == Kind::Interstitial;
    const auto& list = interstitial ? interstitialImplementsPrioritized : videoAdImplementsPrioritized;
    auto& queue = interstitial ? interstitialQueue : videoAdQueue;
    if (network && list && IndexOfClass(*list, *network) >= 0) {
        // The top network's ads go before every lower network's; lower ones keep their order.
        const BasicAdNetwork* top = FirstLive(*list);
        if (top && SameClass(*top, *network)) queue.insert(queue.begin(), core::Ref<BasicAdNetwork>(network));
        else queue.emplace_back(network);
        if (interstitial) SetInterstitialButtonsInteractable(true);
    }
    RequestTopPriority(kind);
}

void VelaUtilities::KeepEarlyReport(Kind kind, bool loaded, BasicAdNetwork* network) {
    run.earlyReports.push_back({kind, loaded, network});
}

void VelaUtilities::InterstitialLoadSuccess(BasicAdNetwork* p_adNetworkImplement) {
    if (!ADNETWORKSTARTED) return KeepEarlyReport(Kind::Interstitial, true, p_adNetworkImplement);
    LoadSuccess(Kind::Interstitial, p_adNetworkImplement);
}

void VelaUtilities::InterstitialLoadFailed(BasicAdNetwork* p_adNetworkImplement) {
    if (!ADNETWORKSTARTED) return KeepEarlyReport(Kind::Interstitial, false, p_adNetworkImplement);
    LoadFailed(Kind::Interstitial, p_adNetworkImplement);
}

void VelaUtilities::VideoAdLoadSuccess(BasicAdNetwork* p_adNetworkImplement) {
    if (!ADNETWORKSTARTED) return KeepEarlyReport(Kind::Video, true, p_adNetworkImplement);
    LoadSuccess(Kind::Video, p_adNetworkImplement);
}

void VelaUtilities::VideoAdLoadFailed(BasicAdNetwork* p_adNetworkImplement) {
    if (!ADNETWORKSTARTED) return KeepEarlyReport(Kind::Video, false, p_adNetworkImplement);
    LoadFailed(Kind::Video, p_adNetworkImplement);
}

// ---- mediation: showing -------------------------------------------------------------------------

void VelaUtilities::ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction) {
    // Never an ad over an ad: the one on screen (a rewarded video the player chose) goes on, and
    // the slots keep what its close will need.
    if (run.adShowing) return;
    interstitialAdCompleteAction = std::move(p_interstitialAdCompleteAction);
    DropRemoved(interstitialQueue);
    if (interstitialQueue.empty()) {
        RequestTopPriorityInterstitial();
        return;
    }
    if (!p_rateContolled) {
        ShowInterstitialWorker();
        return;
    }
    const float spacing = static_cast<float>(INTERSTITIALRATE * 10);
    if (static_cast<float>(core::Time::time()) - timeInterstitialShown >= spacing) {
        ShowInterstitialWorker();
        timeInterstitialShown = static_cast<float>(core::Time::time());
    }
}

void VelaUtilities::ShowInterstitialWorker() {
    DropRemoved(interstitialQueue);
    if (interstitialQueue.empty()) return;
    SetSoundOff();
    AdOnScreen(true);
    BasicAdNetwork* network = interstitialQueue.front().Get();
    // The entry goes before the show, so a network answering inside its show sees the new queue.
    interstitialQueue.erase(interstitialQueue.begin());
    network->ShowInterstitialAd();
    if (interstitialQueue.empty()) SetInterstitialButtonsInteractable(false);
    RequestTopPriorityInterstitial();
}

void VelaUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                                RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    // A second ask while an ad is on screen (a finger that tapped twice) changes nothing: the ad
    // on screen goes on, and its reward stays with the screen that asked for it.
    if (run.adShowing) return;
    rewardedVideoCompleteAction = std::move(p_rewardedVideoCompleteAction);
    rewardedVideoNotAvailableAction = std::move(p_rewardedVideoNotAvailableAction);

    if (ENABLE_EDITOR_TESTING && AppPlatform::IsDesktopEditor()) {
        const RewardedVideoAction reward = rewardedVideoCompleteAction; // the slot stays filled
        reward();
        return;
    }

    DropRemoved(videoAdQueue);
    if (!videoAdQueue.empty()) {
        SetSoundOff();
        AdOnScreen(true);
        BasicAdNetwork* network = videoAdQueue.front().Get();
        videoAdQueue.erase(videoAdQueue.begin());
        network->ShowVideoAd();
        RequestTopPriorityVideoAd();
        return;
    }
    RequestTopPriorityVideoAd();
    const RewardedVideoAction notAvailable = rewardedVideoNotAvailableAction;
    notAvailable();
}

bool VelaUtilities::IsVideoAdAvailable() {
    DropRemoved(videoAdQueue);
    return !videoAdQueue.empty();
}

void VelaUtilities::DestroyBannerAd() {
    if (BasicAdNetwork* banner = BANNERNETWORK.Get()) banner->DestroyBanner();
}

// ---- mediation: completions ---------------------------------------------------------------------

void VelaUtilities::InterstitialCompleted() {
    AdOnScreen(false);
    SetSoundOn();
    RequestTopPriorityInterstitial();
    // Run a copy: the action may ask for the next ad and replace the stored one. It stays stored.
    const InterstitialAdAction action = interstitialAdCompleteAction;
    action();
}

void VelaUtilities::VideoAdCompleted(BasicAdNetwork*) {
    AdOnScreen(false);
    SetSoundOn();
    RequestTopPriorityVideoAd();
    // The reward is paid once: the slot is emptied before the action runs, so an action that asks
    // for the next video keeps its new slot and a second close pays nothing.
    const RewardedVideoAction reward = std::move(rewardedVideoCompleteAction);
    rewardedVideoCompleteAction = nullptr;
    reward();
}

void VelaUtilities::InterstitialShowFailed(BasicAdNetwork*) {
    // No close follows a failed show: undo the show's sound pause and go on as after a close, so
    // the game is never left silent or waiting.
    InterstitialCompleted();
}

void VelaUtilities::VideoAdShowFailed(BasicAdNetwork*) {
    // No video was watched: no reward, now or from a stray close later. The sound comes back and
    // the player hears that no video is available, as when none was ready.
    AdOnScreen(false);
    SetSoundOn();
    RequestTopPriorityVideoAd();
    rewardedVideoCompleteAction = nullptr;
    const RewardedVideoAction notAvailable = rewardedVideoNotAvailableAction;
    notAvailable();
}

void VelaUtilities::SetInterstitialButtonsInteractable(bool value) {
    for (const auto& ref : interstitialAdButtons)
        if (core::Button* b = ref.Get()) b->interactable = value;
}
