#pragma once
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/Sequence.h"

class GameManager;
class Level;
namespace core {
class Image;
class Text;
class ValueTween;
} // namespace core

// The level-complete screen. Every time its panel is shown it reveals the earned stars one by
// one with their sounds (on real time: it may open while the game clock is stopped), then opens
// the rating pop-up or asks for an interstitial; after a regular level it also counts the level
// and fills the bonus item over 1 s. When the fill ends it shows either the ordinary section
// (next level, restart) or, once the bonus item is full, the bonus-level-unlocked section.
//
// A bonus level unlocked here stays offered until the player plays or declines it: when the game
// was closed before the choice, the next level start opens this screen with the offer alone (no
// stars, nothing counted), and "No thanks" then leaves the player to that level.
//
// A completion is counted once per scene: showing the panel again (a full-screen screen opened
// over it and closed) repeats the stars but neither advances the stored level number nor adds
// bonus progress a second time. Activations the screen stack did not make (a panel authored
// visible, switched on while the scene is built) are not shows at all.
class Screen_LevelComplete : public core::Behaviour<Screen_LevelComplete> {
public:
    // Scene configuration
    core::Ref<core::GameObject> sectionLevelComplete;      // next level, restart
    core::Ref<core::GameObject> sectionBonusLevelUnlocked; // watch a video for the bonus level, no thanks
    std::vector<core::Ref<core::GameObject>> stars;        // revealed in list order; hidden as loaded
    core::Ref<core::Image> image_bonusItemFill;            // drawn by fill amount
    core::Ref<core::Image> image_bonusItemBackground;
    core::Ref<core::Image> image_bonusItemMain;
    core::Ref<core::Text> text_bonusPercentageCompleted;
    // Bonus progress one completed level adds, a fraction (0 to 1) of a full bonus item; copied
    // from the controller on every show.
    float bonusAddInterval = 0;

    Screen_LevelComplete() = default;
    // A copy is configured like the original but has shown nothing yet.
    Screen_LevelComplete(const Screen_LevelComplete& other);

    // The show handler.
    void OnEnable() override;

    void Button_PlayNextLevelClicked();
    // Plays the level just completed again; after a bonus level, that bonus level.
    void Button_RestartLevelClicked();
    void Button_WatchVideoToPlayBonusLevelClicked();
    void Button_NoThanksFromBonusLevelClicked();

    // Tween callbacks of the bonus fill.
    void OnBonusItemProgressUpdate(float fillAmount);
    void OnBonusItemProgressComplete();

    core::Sequence DoStarsAnimation();
    void DoBonusItemAnimation();
    void SetBonusItemImages();
    void BonusItemValueFill();
    void SectionsHandling();
    void EnableBonusUnlockedSection();
    void EnableLevelCompleteSection();

    // Whether this scene's completion has been counted (the level number advanced).
    bool IsCompletionCounted() const { return completionCounted; }
    // Showing the offer of a bonus level unlocked in an earlier run.
    bool IsOfferingUnlockedBonus() const { return offerOnly; }

private:
    bool OpenedByScreenStack() const;
    bool PlayedLevelIsBonus() const;
    void ShowPercentage(float fraction);
    void PlayUnlockedBonusLevel();
    void ShowUnlockedBonusOffer(GameManager& gm);
    // The bonus item's pictures and tint from a bonus level's first item.
    void ShowBonusItemOf(const Level* bonusLevel);
    void SetStarSlotsShown(bool shown);
    bool IsShown() const;

    // Runtime state, never copied.
    bool completionCounted = false;
    bool offerOnly = false;
    core::SequenceHandle starsAnimation;
    core::Ref<core::ValueTween> bonusFill;
};
