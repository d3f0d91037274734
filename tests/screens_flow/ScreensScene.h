#pragma once
// The game scene in miniature, as the screens see it: the framework object over the scripted ad
// SDK, the sound and haptics managers, a controller with regular and bonus level templates, the
// screen stack and one panel per screen with its controls. Every outside service is recorded:
// audio output, haptics, opened addresses; each test gets a fresh in-memory preference store.
// NewRun() starts the app again with nothing kept but the store.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ScriptedAdSdk.h"
#include "art/Image.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "framework/AppPlatform.h"
#include "framework/VelaFrameworkObject.h"
#include "framework/VelaGame.h"
#include "framework/VelaUtilities.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Level.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "push/LocalPushService.h"
#include "render/Picture.h"
#include "slicing/Sliceable2D.h"
#include "ui/GUIManager.h"
#include "ui/Screen_LevelComplete.h"
#include "ui/Screen_OutOfMoves.h"
#include "ui/Screen_RatingPopUp.h"
#include "ui/Screen_Settings.h"
#include "ui/VelaScreen.h"
#include "url/RecordingUrlOpener.h"
#include "url/UrlOpener.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

namespace sftest {

// Frames of 1/128 s add up exactly in binary, so a wait ends in the first frame at or after its
// time: each wait of a timeline lands at most one frame late.
inline constexpr float kFrame = 1.0f / 128;

// A picture with pixels of its own, so two pictures compare equal only when they are the same.
inline core::Picture MakePicture(const std::string& name, int width = 1, int height = 1) {
    art::Image image{width, height, std::vector<uint32_t>(size_t(width * height), art::PackRgba(10, 20, 30, 255))};
    return core::Picture::Own(name, std::move(image));
}

inline std::shared_ptr<const core::AudioClip> Tone(const std::string& name) {
    return core::AudioClip::Create(name, std::vector<int16_t>(441, 1000)); // 10 ms
}

struct BonusArt {
    core::Picture fill, background, main;
    core::Color color;
};

class ScreensScene : public ::testing::Test {
protected:
    // ---- scene knobs (read by every load)
    int regularCount = 3;
    int bonusCount = 3;
    float bonusIncrementValue = 0.25f;
    float authoredBonusFill = 0.0f; // the fill image's amount as the scene is loaded
    std::function<void(core::World&)> extraScene;

    // ---- art
    std::vector<BonusArt> bonusArt;
    core::Picture soundOn = MakePicture("soundOn"), soundOff = MakePicture("soundOff");
    core::Picture vibrationOn = MakePicture("vibrationOn"), vibrationOff = MakePicture("vibrationOff");
    core::Picture rateEmpty = MakePicture("rateEmpty"), rateFull = MakePicture("rateFull");
    core::Picture authored = MakePicture("authored");

    // ---- services
    prefs::PreferenceStore store; // never opened: memory only
    core::ScriptedAdSdk sdk;
    core::LocalPushService push{7};
    core::AudioSystem audio{core::AudioOutput::Recording};
    core::RecordingHapticsBackend haptics;
    core::RecordingUrlOpener urls;
    core::LogCapture log;
    VelaAppSettings settings;
    std::unique_ptr<core::World> world; // last: goes first, while the services exist

    void SetUp() override {
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            // Distinct sizes, so taking the picture's natural size is visible.
            bonusArt.push_back({MakePicture("fill" + n, 10 + i, 20 + i), MakePicture("background" + n, 30 + i, 40 + i),
                                MakePicture("main" + n, 50 + i, 60 + i), core::Color{0.1f * float(i), 0.5f, 0.2f, 1}});
        }
        AppPlatform::SetForTesting(RuntimePlatform::Android);
        NewRun();
    }
    void TearDown() override {
        world.reset();
        AppPlatform::SetForTesting(std::nullopt);
    }

    // A new run of the app: a fresh world and fresh services; only the store is kept.
    void NewRun() {
        world.reset();
        audio.SetPaused(false);
        audio.Recorder()->ClearCalls();
        sdk.ClearCalls();
        world = std::make_unique<core::World>();
        prefs::Prefs::Install(*world, &store);
        core::Haptics::Install(*world, &haptics);
        core::UrlOpener::Install(*world, &urls);
        world->AddSystem(&sdk);
        world->AddSystem(&push);
        world->AddSystem(&audio);
        world->RegisterScene(0, [this](core::World& w) { Build(w); });
    }

    // Loads the scene and runs until the ad networks have started (2 s of game clock), with an
    // interstitial ready to show.
    void Launch() {
        world->LoadScene(0);
        world->Step(kFrame);
        Run(2.05);
        sdk.Inject(core::AdEventKind::InterstitialAdReady);
        Settle();
        audio.Recorder()->ClearCalls();
    }
    void Run(double realSeconds) { world->RunFor(static_cast<float>(realSeconds), kFrame); }
    void Settle(int frames = 3) { world->RunFrames(frames, kFrame); }
    // Applies a scene load asked for in this frame.
    void Frame() { world->Step(kFrame); }

    // ---- the scene's parts
    GameManager* Gm() const { return GameManager::Instance.Get(); }
    GUIManager* Gui() const { return GUIManager::Instance.Get(); }
    VelaUtilities* Ads() const { return VelaUtilities::Instance.Get(); }
    VelaScreenName Top() const { return Gui()->CURRENTSCREENNAME(); }
    core::GameObject* Object(const std::string& name) const {
        core::GameObject* found = nullptr;
        world->ForEachObject([&](core::GameObject* o) {
            if (!found && o->name == name && !o->IsMarkedForDestroy()) found = o;
        });
        return found;
    }
    template <class T>
    T* Get(const std::string& name) const {
        core::GameObject* o = Object(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Shown(const std::string& name) const {
        core::GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    // Taps a control as the player would: only a visible, interactable button answers.
    bool Click(const std::string& name) {
        core::Button* b = Get<core::Button>(name);
        if (!b || !b->IsInteractable()) return false;
        b->Click();
        return true;
    }
    Screen_LevelComplete* LevelComplete() const { return Get<Screen_LevelComplete>("LevelCompletePanel"); }
    Screen_RatingPopUp* Rating() const { return Get<Screen_RatingPopUp>("RatingPopUpPanel"); }
    Screen_Settings* Settings() const { return Get<Screen_Settings>("SettingsPanel"); }
    core::Image* BonusFill() const { return Get<core::Image>("BonusFill"); }
    std::string BonusText() const { return Get<core::Text>("BonusPercentText")->text; }
    std::string PlayedTemplate() const {
        return Gm() && Gm()->currentLevel ? Gm()->currentLevel->gameObject()->name : std::string("<none>");
    }

    // ---- stored values
    int StoredLevel() const { return store.GetInt("currentLevel", 1); }
    int StoredBonusLevel() const { return store.GetInt("currentBonusLevel", 1); }
    float StoredBonusProgress() const { return store.GetFloat("currentBonusLevelPercentageCompleted", 0); }
    int StoredFlag(int levelNumber) const { return store.GetInt("IsBonusProgressed" + std::to_string(levelNumber), 0); }

    // The controller's win: the level-complete screen opens over play.
    void OpenLevelComplete(int stars) {
        Gm()->starsAchieved = stars;
        Gui()->OpenScreenExplicitly(VelaScreenName::LevelComplete);
    }
    // The player closes the interstitial on screen (the level-complete screen asks for one
    // after its stars), as a player must before tapping anything of the game again.
    void CloseShownAd() {
        if (!Ads() || !Ads()->IsAdShowing()) return;
        sdk.Inject(core::AdEventKind::InterstitialAdClosed);
        Settle();
    }
    void MakeVideoAvailable() {
        sdk.Inject(core::AdEvent::Availability(true));
        Settle();
    }
    // Spends the moves and lets the controller's watch open the offer (grace tick, then offer).
    void RunOutOfMoves() {
        Gm()->currentMoves = 0;
        for (int i = 0; i < 2000 && Top() != VelaScreenName::OutOfMoves; ++i) Frame();
    }

    // What reached the audio output: clip and real time of each play.
    std::vector<std::pair<std::string, double>> Plays() const {
        std::vector<std::pair<std::string, double>> out;
        for (const core::AudioCall& c : audio.Recorder()->CallsOf(core::AudioCall::Kind::Play)) out.emplace_back(c.clip, c.time);
        return out;
    }

private:
    core::GameObject* MakeTemplate(core::World& w, const std::string& name, LevelType type, const BonusArt* art) {
        core::GameObject* root = w.CreateObject(name);
        root->SetActive(false);
        auto* level = root->AddComponent<Level>();
        level->type = type;
        level->movesAllowed = 10;
        level->requiredStarsForLevel = 0;
        core::GameObject* items = w.CreateObject("Items", root);
        core::GameObject* itemObject = w.CreateObject(name + "_item", items);
        itemObject->AddComponent<core::Sliceable2D>()->SetOutline({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {}});
        auto* item = itemObject->AddComponent<Item>();
        item->colors = {art ? art->color : core::Color{1, 1, 1, 1}, core::Color{0, 0, 0, 1}};
        if (art) {
            item->fillSprite = art->fill;
            item->backgroundSprite = art->background;
            item->mainSprite = art->main;
            level->items.emplace_back(item); // bonus templates keep their items
        }
        return root;
    }

    core::Button* AddButton(core::World& w, const std::string& name, core::GameObject* parent, std::function<void()> click) {
        return w.CreateObject(name, parent)->AddComponent<core::Button>(std::move(click));
    }

    core::GameObject* AddPanel(core::World& w, core::GameObject* canvas, const std::string& name, VelaScreenName screen,
                               bool fullScreen, bool first = false) {
        core::GameObject* panel = w.CreateObject(name, canvas); // authored visible, as a designer leaves it
        auto* s = panel->AddComponent<VelaScreen>();
        s->screenName = screen;
        s->fullScreen = fullScreen;
        s->firstScreen = first;
        return panel;
    }

    void Build(core::World& w) {
        VelaFrameworkObject::Build(w, settings);

        core::GameObject* feedback = w.CreateObject("Feedback");
        for (int i = 0; i < 4; ++i) feedback->AddComponent<core::AudioSource>();
        feedback->AddComponent<VelaSoundManager>()->sounds = {
            {{Tone("star1")}, SoundType::STAR1, 1, 1}, {{Tone("star2")}, SoundType::STAR2, 1, 1},
            {{Tone("star3")}, SoundType::STAR3, 1, 1}, {{Tone("win")}, SoundType::WIN, 1, 1}};
        feedback->AddComponent<VelaVibrationsManager>();

        std::vector<core::Ref<core::GameObject>> levels, bonusLevels;
        for (int i = 1; i <= regularCount; ++i)
            levels.emplace_back(MakeTemplate(w, "Level" + std::to_string(i), LevelType::REGULAR, nullptr));
        for (int i = 1; i <= bonusCount; ++i)
            bonusLevels.emplace_back(MakeTemplate(w, "Bonus" + std::to_string(i), LevelType::BONUS, &bonusArt[size_t(i - 1)]));

        core::GameObject* hud = w.CreateObject("HUD");
        auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->levels = levels;
        gm->bonusLevels = bonusLevels;
        gm->bonusIncrementValue = bonusIncrementValue;
        gm->text_currentMoves = w.CreateObject("MovesText", hud)->AddComponent<core::Text>("");

        core::GameObject* canvas = w.CreateObject("UI");
        canvas->AddComponent<core::Canvas>();
        AddPanel(w, canvas, "GamePlayPanel", VelaScreenName::GamePlay, true, true);

        // Level complete
        core::GameObject* lc = AddPanel(w, canvas, "LevelCompletePanel", VelaScreenName::LevelComplete, true);
        auto* complete = lc->AddComponent<Screen_LevelComplete>();
        core::Ref<Screen_LevelComplete> lcRef(complete);
        core::GameObject* normal = w.CreateObject("SectionLevelComplete", lc);
        AddButton(w, "NextLevelButton", normal, [lcRef] { if (lcRef) lcRef->Button_PlayNextLevelClicked(); });
        AddButton(w, "RestartButton", normal, [lcRef] { if (lcRef) lcRef->Button_RestartLevelClicked(); });
        core::GameObject* bonus = w.CreateObject("SectionBonusUnlocked", lc);
        AddButton(w, "WatchVideoBonusButton", bonus, [lcRef] { if (lcRef) lcRef->Button_WatchVideoToPlayBonusLevelClicked(); });
        AddButton(w, "NoThanksBonusButton", bonus, [lcRef] { if (lcRef) lcRef->Button_NoThanksFromBonusLevelClicked(); });
        complete->sectionLevelComplete = normal;
        complete->sectionBonusLevelUnlocked = bonus;
        for (int i = 1; i <= 3; ++i) {
            core::GameObject* star = w.CreateObject("Star" + std::to_string(i), lc);
            star->SetActive(false);
            complete->stars.emplace_back(star);
        }
        auto* fill = w.CreateObject("BonusFill", lc)->AddComponent<core::Image>(authored);
        fill->type = core::Image::Type::Filled;
        fill->SetFillAmount(authoredBonusFill);
        complete->image_bonusItemFill = fill;
        complete->image_bonusItemBackground = w.CreateObject("BonusBackground", lc)->AddComponent<core::Image>(authored);
        complete->image_bonusItemMain = w.CreateObject("BonusMain", lc)->AddComponent<core::Image>(authored);
        complete->text_bonusPercentageCompleted = w.CreateObject("BonusPercentText", lc)->AddComponent<core::Text>("authored");

        // Out of moves, with the message pop-up and the fail screen
        core::GameObject* oom = AddPanel(w, canvas, "OutOfMovesPanel", VelaScreenName::OutOfMoves, true);
        core::Ref<Screen_OutOfMoves> oomRef(oom->AddComponent<Screen_OutOfMoves>());
        AddButton(w, "WatchVideoContinueButton", oom, [oomRef] { if (oomRef) oomRef->Button_WatchVideoToContinueClicked(); });
        AddButton(w, "NoThanksButton", oom, [oomRef] { if (oomRef) oomRef->Button_NoThanksClicked(); });
        core::GameObject* popUp = AddPanel(w, canvas, "PopUpMessagePanel", VelaScreenName::PopUpMessage, false);
        auto* message = w.CreateObject("PopUpMessageText", popUp)->AddComponent<core::Text>("No video is ready right now. Please try again in a moment.");
        message->wrap = true;
        AddButton(w, "PopUpCloseButton", popUp, [] { if (GUIManager::Instance) GUIManager::Instance->Back(); });
        core::GameObject* fail = AddPanel(w, canvas, "LevelFailPanel", VelaScreenName::LevelFail, true);
        AddButton(w, "RetryButton", fail, [] { if (GameManager::Instance) GameManager::Instance->RetryLevel(); });
        AddButton(w, "SkipButton", fail, [] { if (GameManager::Instance) GameManager::Instance->Button_SkipLevelClicked(); });

        // Settings
        core::GameObject* settingsPanel = AddPanel(w, canvas, "SettingsPanel", VelaScreenName::Settings, true);
        auto* s = settingsPanel->AddComponent<Screen_Settings>();
        core::Ref<Screen_Settings> sRef(s);
        s->sprite_soundOn = soundOn;
        s->sprite_soundOff = soundOff;
        s->sprite_vibrationOn = vibrationOn;
        s->sprite_vibrationOff = vibrationOff;
        s->privacyPolicyUrl = settings.privacyPolicyUrl;
        core::GameObject* soundButton = w.CreateObject("SoundButton", settingsPanel);
        s->button_sound = soundButton->AddComponent<core::Image>(authored);
        soundButton->AddComponent<core::Button>([sRef] { if (sRef) sRef->Button_SoundClicked(); });
        core::GameObject* vibrationButton = w.CreateObject("VibrationButton", settingsPanel);
        s->button_vibration = vibrationButton->AddComponent<core::Image>(authored);
        vibrationButton->AddComponent<core::Button>([sRef] { if (sRef) sRef->Button_VibrationClicked(); });
        AddButton(w, "PrivacyButton", settingsPanel, [sRef] { if (sRef) sRef->Button_PrivacyClicked(); });
        AddButton(w, "SettingsCloseButton", settingsPanel, [] { if (GUIManager::Instance) GUIManager::Instance->Back(); });

        // Rating pop-up: five stars
        core::GameObject* ratingPanel = AddPanel(w, canvas, "RatingPopUpPanel", VelaScreenName::RatingPopUp, false);
        auto* r = ratingPanel->AddComponent<Screen_RatingPopUp>();
        core::Ref<Screen_RatingPopUp> rRef(r);
        r->starEmpty = rateEmpty;
        r->starFull = rateFull;
        r->storeUrl = settings.storeUrl;
        for (int i = 1; i <= 5; ++i) {
            core::GameObject* star = w.CreateObject("RateStar" + std::to_string(i), ratingPanel);
            r->stars.emplace_back(star->AddComponent<core::Image>(authored));
            star->AddComponent<core::Button>([rRef, i] { if (rRef) rRef->Button_StarClicked(i); });
        }
        AddButton(w, "NotNowButton", ratingPanel, [rRef] { if (rRef) rRef->Button_NotNowClicked(); });
        AddButton(w, "SubmitButton", ratingPanel, [rRef] { if (rRef) rRef->Button_SubmitClicked(); });

        w.CreateObject("GUI")->AddComponent<GUIManager>();
        if (extraScene) extraScene(w);
    }
};

} // namespace sftest
