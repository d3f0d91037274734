#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "core/Sequence.h"
#include "game/Level.h"
#include "render/Picture.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

// The controller of play in the game scene: which level is played, the moves left, progress
// and stars, the in-level display, and the values kept between levels. One per loaded scene;
// every level change reloads the scene, which makes a new controller that loads the next level.
class GameManager : public core::Behaviour<GameManager> {
public:
    // Moves of a bonus level: an ordinary count that the display never shows.
    static constexpr std::int32_t kBonusLevelMoves = 9999;

    // Scene configuration
    bool testinglevels = false;
    std::int32_t testingLevelNumber = 1; // 1-based entry of `levels`
    bool testingBonuslevel = false;
    std::int32_t testingBonusLevelNumber = 1; // 1-based entry of `bonusLevels`
    std::vector<core::Ref<core::GameObject>> levels;      // regular level templates, in play order
    std::vector<core::Ref<core::GameObject>> bonusLevels; // bonus level templates, in unlock order

    static inline core::InstanceSlot<GameManager> Instance;

    // Play state
    std::int32_t currentMoves = 0;
    std::int32_t starsAchieved = 0;
    core::Ref<Level> currentLevel;

    // The in-level display
    core::Ref<core::Text> text_currentMoves;
    core::Ref<core::Image> image_levelProgressBar;
    core::Ref<core::Image> image_star1;
    core::Ref<core::Image> image_star2;
    core::Ref<core::Image> image_star3;
    core::Picture sprite_starFilled;
    core::Picture sprite_starEmpty;
    core::Ref<core::Text> text_levelNumber;
    core::Picture sprite_infinite;
    core::Picture sprite_normal;
    core::Ref<core::Image> image_movesCounterContainer;
    core::Ref<core::Text> text_requiredStars;

    // Scene configuration of progress. The defaults are the game's own values (a decision
    // percentage of 0 would decide every level at its first check).
    static constexpr float kDecisionPercentage = 85.0f;
    // Percent (0 to 100) of the level's item area, consumed plus lost, that decides the level.
    float percentageRequiredGameCompletion = kDecisionPercentage;
    // A fraction (0 to 1) of a full bonus item that one completed regular level adds.
    float bonusIncrementValue = 0.25f;

    // This level start offers the bonus level that was unlocked and not yet played or declined
    // (the game was closed before the player chose); the level-complete screen shows the offer.
    bool offerUnlockedBonus = false;

    // Progress state, each in percent (0 to 100) of the level's item area.
    float percentCompleted = 0;
    float percentLost = 0;
    float totalPercentage = 0;
    bool isTotalPerecentageCompleted = false;
    std::int32_t oom = 0;
    bool levelCompleted = false;

    void Awake() override;
    void Start() override;

    // The stored level number.
    int GetCurrentLevel() const;
    // Advances the stored level number; no reload.
    void LevelCompleted();
    void LoadSceneAgain();
    // Plays the completed level again (its number was already advanced by LevelCompleted).
    void RestartLevel();
    void RetryLevel();
    void Button_RestartClicked();
    // Next level without any completion bookkeeping.
    void Button_SkipLevelClicked();
    // Marks the bonus level just unlocked for the next load, then reloads.
    void PlayBonusLevel();
    // Also marks the bonus level it unlocks as waiting for the player's choice, stored, so that
    // closing the game before the choice loses nothing.
    void IncrementBonusLevel();
    // A bonus level was unlocked and is neither played nor declined yet.
    bool IsBonusLevelUnlocked() const;
    // The player said no to the unlocked bonus level.
    void DeclineBonusLevel();
    // The template of the bonus level PlayBonusLevel would play (the one just unlocked).
    Level* UnlockedBonusLevel() const;
    bool IsBonusProgressed() const;
    void BonusProgressed();
    // The stored fill of the current bonus item: a fraction (0 to 1, 1 = full), not a percent,
    // whatever its name says.
    float BonusLevelPercentageCompleted() const;
    void BonusLevelPercentageCompleted(float value);
    // The Level of the bonus template at the stored bonus-level number: the template itself,
    // so only what is stored with it (its items, first item first) is meaningful. Null when the
    // stored number names no template.
    Level* currentBonusLevel() const;

    void UpdateUI();
    void LoadNextLevel();

    // Star thresholds on percentCompleted, in percent.
    static constexpr float kOneStarPercentage = 20.0f;
    static constexpr float kTwoStarsPercentage = 50.0f;
    static constexpr float kThreeStarsPercentage = 80.0f;
    // Moves a watched rewarded video adds.
    static constexpr std::int32_t kMovesPerContinuation = 5;
    // The out-of-moves offer waits for the field to come to rest: no piece faster than this (world
    // units per second) for kRestSeconds, at most kSettleCapSeconds of game time.
    static constexpr float kRestSpeed = 0.15f;
    static constexpr float kRestSeconds = 0.5f;
    static constexpr float kSettleCapSeconds = 4.0f;

    // No piece of the level moves faster than kRestSpeed.
    bool PiecesAtRest() const;

    // Spends one move of a stroke that cut something and refreshes the display; nothing below 0.
    void MoveUtilized();
    // A piece carrying progressPercent % of the level's item area went into the blender.
    void IncreaseLevelProgress(float progressPercent);
    // A piece carrying percentageAmount % of the level's item area fell outside the play field.
    void ReportLostPercentage(float percentageAmount);
    // Five more moves after a watched rewarded video; the clock runs again.
    void MovesPurchasedToContinue();

private:
    // The timed sequences of a level, all on game time; they end with the scene.
    core::Sequence DetectOutOfMoves();
    core::Sequence CheckLevelLoseScenario();
    core::Sequence ShowLevelFailScreen();
    core::Sequence LevelWon();

    static int _currentLevel();
    static void _currentLevel(int value);
    static int _currentBonusLevel();
    static void _currentBonusLevel(int value);
    static int _bonusLevelFlagIndex();
    static void _bonusLevelFlagIndex(int value);
    static std::string BonusProgressedKey();

    static void Reload();
    static Level* TemplateLevel(const std::vector<core::Ref<core::GameObject>>& list, long long index);
};
