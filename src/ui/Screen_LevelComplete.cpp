#include "ui/Screen_LevelComplete.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/World.h"
#include "effects/ValueTween.h"
#include "feedback/SoundType.h"
#include "feedback/VelaSoundManager.h"
#include "framework/VelaUtilities.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Level.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreenName.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace {

constexpr float kFirstStarDelay = 0.5f; // seconds of real time before the first star
constexpr float kStarInterval = 0.3f;   // seconds of real time between stars
constexpr float kBonusFillSeconds = 1.0f;
constexpr int kRatingLevel = 3; // the rating pop-up follows the completion that makes this the stored number

void PlaySound(SoundType type) {
    if (VelaSoundManager* sounds = VelaSoundManager::Instance.Get()) sounds->Play(type);
}

void SetShown(const core::Component* widget, bool shown) {
    if (widget) widget->gameObject()->SetActive(shown);
}

} // namespace

Screen_LevelComplete::Screen_LevelComplete(const Screen_LevelComplete& other)
    : Behaviour<Screen_LevelComplete>(other), sectionLevelComplete(other.sectionLevelComplete),
      sectionBonusLevelUnlocked(other.sectionBonusLevelUnlocked), stars(other.stars),
      image_bonusItemFill(other.image_bonusItemFill), image_bonusItemBackground(other.image_bonusItemBackground),
      image_bonusItemMain(other.image_bonusItemMain), text_bonusPercentageCompleted(other.text_bonusPercentageCompleted),
      bonusAddInterval(other.bonusAddInterval) {}

bool Screen_LevelComplete::OpenedByScreenStack() const {
    // With a screen stack in the scene, the panel is a shown screen only while the stack holds
    // it: a panel authored visible is switched on while the scene is built, before the stack
    // hides it, and that must not count a level. A panel used without any stack is shown
    // whenever it is switched on.
    const GUIManager* gui = GUIManager::Instance.Get();
    if (!gui) gui = gameObject()->world().FindObjectOfType<GUIManager>();
    if (!gui) return true;
    const core::GameObject* panel = gameObject();
    return std::any_of(gui->navPanel.begin(), gui->navPanel.end(),
                       [panel](const core::Ref<core::GameObject>& p) { return p.Get() == panel; });
}

bool Screen_LevelComplete::PlayedLevelIsBonus() const {
    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    return level && level->type == LevelType::BONUS;
}

// ---- show -------------------------------------------------------------------------------------

void Screen_LevelComplete::OnEnable() {
    if (!OpenedByScreenStack()) return;
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        core::Log::Warning("Screen_LevelComplete: no GameManager in the scene; nothing to show");
        return;
    }

    bonusAddInterval = gm->bonusIncrementValue;
    if (core::GameObject* section = sectionBonusLevelUnlocked.Get()) section->SetActive(false);
    if (core::GameObject* section = sectionLevelComplete.Get()) section->SetActive(false);

    if (gm->offerUnlockedBonus) {
        gm->offerUnlockedBonus = false;
        ShowUnlockedBonusOffer(*gm);
        return;
    }
    offerOnly = false;
    SetStarSlotsShown(true);

    // A repeated show plays the stars from the start; the earlier run must not go on beside it
    // (its sounds and its advert request would come twice).
    if (starsAnimation) StopCoroutine(starsAnimation);
    starsAnimation = StartCoroutine(DoStarsAnimation());

    if (PlayedLevelIsBonus()) {
        SectionsHandling();
        SetBonusItemImages();
        if (core::Text* text = text_bonusPercentageCompleted.Get()) text->SetText("0%");
        return;
    }

    if (!completionCounted) {
        completionCounted = true;
        gm->LevelCompleted();
        DoBonusItemAnimation();
        return;
    }
    // This scene's completion was counted by an earlier show: the level number and the bonus
    // progress stay as they are, and the screen shows what that show reached. A fill still
    // under way (paused while the panel was hidden) ends by itself and chooses the section.
    const core::ValueTween* fill = bonusFill.Get();
    if (!fill || !fill->IsPlaying()) SectionsHandling();
}

core::Sequence Screen_LevelComplete::DoStarsAnimation() {
    co_await core::WaitForSecondsRealtime(kFirstStarDelay);
    static constexpr SoundType kStarSounds[] = {SoundType::STAR1, SoundType::STAR2, SoundType::STAR3};
    // The stars earned are read again before every star.
    for (size_t i = 0;; ++i) {
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || static_cast<long long>(i) >= gm->starsAchieved) break;
        if (i < stars.size())
            if (core::GameObject* star = stars[i].Get()) star->SetActive(true);
        if (i < std::size(kStarSounds)) PlaySound(kStarSounds[i]);
        co_await core::WaitForSecondsRealtime(kStarInterval);
    }
    PlaySound(SoundType::WIN);

    const GameManager* gm = GameManager::Instance.Get();
    if (gm && gm->GetCurrentLevel() == kRatingLevel) {
        if (GUIManager* gui = GUIManager::Instance.Get()) gui->OpenScreenExplicitly(VelaScreenName::RatingPopUp);
    } else if (VelaUtilities* ads = VelaUtilities::Instance.Get()) {
        ads->ShowInterstitialAd(false, nullptr);
    }
}

void Screen_LevelComplete::ShowUnlockedBonusOffer(GameManager& gm) {
    // Nothing of a finished level: no stars, no sounds, no advert, nothing counted; the bonus
    // item full, in the pictures of the level it unlocked.
    offerOnly = true;
    if (starsAnimation) StopCoroutine(starsAnimation);
    SetStarSlotsShown(false);
    ShowBonusItemOf(gm.UnlockedBonusLevel());
    if (core::Image* fill = image_bonusItemFill.Get()) fill->SetFillAmount(1);
    EnableBonusUnlockedSection();
}

void Screen_LevelComplete::SetStarSlotsShown(bool shown) {
    // Each star sits on its slot; the slots go with the stars of a finished level.
    for (const auto& star : stars)
        if (core::GameObject* s = star.Get(); s && s->parent() && s->parent() != gameObject()) s->parent()->SetActive(shown);
}

bool Screen_LevelComplete::IsShown() const {
    return gameObject()->activeInHierarchy() && OpenedByScreenStack();
}

// ---- bonus item -------------------------------------------------------------------------------

void Screen_LevelComplete::DoBonusItemAnimation() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    SetBonusItemImages();

    if (gm->IsBonusProgressed()) {
        // This completion added its progress before (the level was replayed): show it as stored.
        BonusItemValueFill();
        SectionsHandling();
        // A fill that was cut short (the game closed during it) may have left a full item that
        // was never unlocked; unlock it now, so the section shown and the bonus level it offers
        // agree.
        if (gm->BonusLevelPercentageCompleted() >= 1.0f) gm->IncrementBonusLevel();
        return;
    }

    const float from = gm->BonusLevelPercentageCompleted();
    const float to = from + bonusAddInterval;
    bonusFill = core::ValueTween::Run(
        gameObject(), from, to, kBonusFillSeconds, [this](float value) { OnBonusItemProgressUpdate(value); },
        [this] { OnBonusItemProgressComplete(); }, core::Ease::OutExpo);
    // The flag and the progress are stored together, before the fill is seen: closing the game
    // during the fill must not leave the completion marked as counted with its progress missing.
    gm->BonusProgressed();
    gm->BonusLevelPercentageCompleted(to);
}

void Screen_LevelComplete::OnBonusItemProgressUpdate(float fillAmount) {
    if (core::Image* fill = image_bonusItemFill.Get()) fill->SetFillAmount(fillAmount);
    ShowPercentage(fillAmount);
}

void Screen_LevelComplete::OnBonusItemProgressComplete() {
    SectionsHandling();
    // The progress itself was stored when the fill started.
    GameManager* gm = GameManager::Instance.Get();
    if (gm && gm->BonusLevelPercentageCompleted() >= 1.0f) gm->IncrementBonusLevel();
}

void Screen_LevelComplete::BonusItemValueFill() {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    const float progress = gm->BonusLevelPercentageCompleted();
    if (core::Image* fill = image_bonusItemFill.Get()) fill->SetFillAmount(progress);
    ShowPercentage(progress);
}

void Screen_LevelComplete::ShowPercentage(float fraction) {
    core::Text* text = text_bonusPercentageCompleted.Get();
    if (!text) return;
    // Whole percent, truncated (a hair below 0.3 reads 29%), and never beyond what the fill
    // picture can show: the last level's share may overshoot a full item for a moment.
    double value = static_cast<double>(fraction);
    if (!std::isfinite(value)) value = 0;
    const double percent = std::clamp(value, 0.0, 1.0) * 100.0;
    text->SetText(std::to_string(static_cast<int>(std::trunc(percent))) + "%");
}

void Screen_LevelComplete::SetBonusItemImages() {
    const GameManager* gm = GameManager::Instance.Get();
    ShowBonusItemOf(gm ? gm->currentBonusLevel() : nullptr);
}

void Screen_LevelComplete::ShowBonusItemOf(const Level* bonusLevel) {
    const Item* item = bonusLevel && !bonusLevel->items.empty() ? bonusLevel->items.front().Get() : nullptr;
    if (!item) {
        // The pictures stay as authored; the screen still works.
        core::Log::Warning("Screen_LevelComplete: the current bonus level has no first item to picture");
        return;
    }
    auto show = [](core::Image* image, const core::Picture& picture) {
        if (!image) return;
        image->picture = picture;
        image->SetNativeSize();
    };
    show(image_bonusItemFill.Get(), item->fillSprite);
    show(image_bonusItemBackground.Get(), item->backgroundSprite);
    show(image_bonusItemMain.Get(), item->mainSprite);
    if (core::Image* fill = image_bonusItemFill.Get(); fill && !item->colors.empty()) fill->color = item->colors.front();
}

// ---- sections ---------------------------------------------------------------------------------

void Screen_LevelComplete::SectionsHandling() {
    const core::Image* fill = image_bonusItemFill.Get();
    if (fill && fill->fillAmount() >= 1.0f) EnableBonusUnlockedSection();
    else EnableLevelCompleteSection();
}

void Screen_LevelComplete::EnableBonusUnlockedSection() {
    if (core::GameObject* section = sectionBonusLevelUnlocked.Get()) section->SetActive(true);
    SetShown(text_bonusPercentageCompleted.Get(), false);
}

void Screen_LevelComplete::EnableLevelCompleteSection() {
    SetShown(text_bonusPercentageCompleted.Get(), true);
    if (core::GameObject* section = sectionLevelComplete.Get()) section->SetActive(true);
}

// ---- buttons ----------------------------------------------------------------------------------

void Screen_LevelComplete::Button_PlayNextLevelClicked() {
    if (GameManager* gm = GameManager::Instance.Get()) gm->LoadSceneAgain();
}

void Screen_LevelComplete::Button_RestartLevelClicked() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    if (PlayedLevelIsBonus()) {
        // A bonus level's completion did not advance the stored level number, so lowering it
        // would step back a level the player had already passed (down to 0). Replaying means
        // that bonus level: the stored bonus number still names it as the one just unlocked.
        gm->PlayBonusLevel();
        return;
    }
    gm->RestartLevel();
}

void Screen_LevelComplete::PlayUnlockedBonusLevel() {
    // The reward belongs to this offer: a close that comes after the player left it plays nothing.
    if (!IsShown()) return;
    if (GameManager* gm = GameManager::Instance.Get()) gm->PlayBonusLevel();
}

void Screen_LevelComplete::Button_WatchVideoToPlayBonusLevelClicked() {
    VelaUtilities* ads = VelaUtilities::Instance.Get();
    if (!ads) {
        // Without the advert layer there is no video to wait for: the bonus level starts, as it
        // does when no video is available.
        PlayUnlockedBonusLevel();
        return;
    }
    ads->ShowVideoAd({this, &Screen_LevelComplete::PlayUnlockedBonusLevel},
                     {this, &Screen_LevelComplete::PlayUnlockedBonusLevel});
}

void Screen_LevelComplete::Button_NoThanksFromBonusLevelClicked() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    gm->DeclineBonusLevel();
    if (offerOnly) {
        // Offered at a level's start: the player goes on with that level.
        offerOnly = false;
        if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
        return;
    }
    gm->LoadSceneAgain();
}
