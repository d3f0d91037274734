#include "game/GameManager.h"

#include <charconv>
#include <climits>
#include <string_view>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "feedback/EffectsManager.h"
#include "game/LevelScreens.h"
#include "game/PhysicsLayers.h"
#include "physics/Rigidbody2D.h"
#include "prefs/Prefs.h"

namespace {

constexpr const char* kCurrentLevelKey = "currentLevel";
constexpr const char* kCurrentBonusLevelKey = "currentBonusLevel";
constexpr const char* kBonusPercentageKey = "currentBonusLevelPercentageCompleted";
constexpr const char* kBonusFlagIndexKey = "_bonusLevelFlagIndex";
constexpr const char* kBonusProgressedKeyPrefix = "IsBonusProgressed";
// 1 while a bonus level is unlocked and waiting for the player to play or decline it.
constexpr const char* kBonusUnlockedKey = "bonusLevelUnlocked";

// Level numbers move by one at a time; a damaged store holding an extreme value must not
// overflow the arithmetic.
std::int32_t Clamped(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(value);
}

void SetShown(const core::Component* widget, bool shown) {
    if (widget) widget->gameObject()->SetActive(shown);
}

void OpenScreen(const core::GameObject* controller, LevelScreen screen) {
    const auto* requests = controller->world().FindLocal<LevelScreenRequests>();
    if (requests && requests->open) requests->open(screen);
}

} // namespace

// ---- stored values ---------------------------------------------------------------------------

int GameManager::_currentLevel() { return prefs::Prefs::GetInt(kCurrentLevelKey, 1); }
void GameManager::_currentLevel(int value) { prefs::Prefs::SetInt(kCurrentLevelKey, value); }
int GameManager::_currentBonusLevel() { return prefs::Prefs::GetInt(kCurrentBonusLevelKey, 1); }
void GameManager::_currentBonusLevel(int value) { prefs::Prefs::SetInt(kCurrentBonusLevelKey, value); }
int GameManager::_bonusLevelFlagIndex() { return prefs::Prefs::GetInt(kBonusFlagIndexKey, -1); }
void GameManager::_bonusLevelFlagIndex(int value) { prefs::Prefs::SetInt(kBonusFlagIndexKey, value); }

std::string GameManager::BonusProgressedKey() {
    return kBonusProgressedKeyPrefix + std::to_string(_currentLevel());
}

float GameManager::BonusLevelPercentageCompleted() const { return prefs::Prefs::GetFloat(kBonusPercentageKey, 0.0f); }
void GameManager::BonusLevelPercentageCompleted(float value) { prefs::Prefs::SetFloat(kBonusPercentageKey, value); }

// ---- registration and start ------------------------------------------------------------------

void GameManager::Awake() {
    if (!Instance) {
        Instance = this;
        return;
    }
    if (Instance.Get() != this) core::Destroy(gameObject());
}

void GameManager::Start() { LoadNextLevel(); }

// ---- level choice and creation ---------------------------------------------------------------

Level* GameManager::TemplateLevel(const std::vector<core::Ref<core::GameObject>>& list, long long index) {
    if (index < 0 || index >= static_cast<long long>(list.size())) return nullptr;
    const core::GameObject* levelTemplate = list[static_cast<size_t>(index)].Get();
    return levelTemplate ? levelTemplate->GetComponent<Level>() : nullptr;
}

void GameManager::LoadNextLevel() {
    core::Time::SetTimeScale(1);
    levelCompleted = false;
    isTotalPerecentageCompleted = false;
    oom = 0;

    Level* chosen = nullptr;
    std::int32_t moves = 0;
    bool consumeBonusFlag = false;

    // A testing number that names no template is ignored, as if its flag were off: the game
    // plays on and no stored value is touched because of it.
    if (testinglevels) {
        if ((chosen = TemplateLevel(levels, testingLevelNumber - 1LL))) moves = chosen->movesAllowed;
        else
            core::Log::Warning("GameManager: testingLevelNumber " + std::to_string(testingLevelNumber) +
                               " names no entry of levels (1 to " + std::to_string(levels.size()) +
                               "); playing the stored level instead");
    }
    if (!chosen && testingBonuslevel) {
        if ((chosen = TemplateLevel(bonusLevels, testingBonusLevelNumber - 1LL))) {
            moves = kBonusLevelMoves;
            consumeBonusFlag = true;
        } else {
            core::Log::Warning("GameManager: testingBonusLevelNumber " + std::to_string(testingBonusLevelNumber) +
                               " names no entry of bonusLevels (1 to " + std::to_string(bonusLevels.size()) +
                               "); ignoring it");
        }
    }
    // The stored bonus flag is read only when no testing flag chose the level.
    if (!chosen) {
        const int flag = _bonusLevelFlagIndex();
        if (flag != -1) {
            if ((chosen = TemplateLevel(bonusLevels, flag))) {
                moves = kBonusLevelMoves;
                consumeBonusFlag = true;
            } else {
                // A flag that names no bonus template (the list changed, or the value is damaged)
                // is cleared so it cannot block later loads; the regular level number is untouched,
                // so the player's progress stays as it was.
                core::Log::Warning("GameManager: stored _bonusLevelFlagIndex " + std::to_string(flag) +
                                   " names no entry of bonusLevels (0 to " +
                                   std::to_string(static_cast<long long>(bonusLevels.size()) - 1) +
                                   "); playing the regular level");
                _bonusLevelFlagIndex(-1);
            }
        }
    }
    if (!chosen && !levels.empty()) {
        // Level numbers cycle through the list; 0 and below wrap backwards (0 plays the last).
        const long long count = static_cast<long long>(levels.size());
        const long long index = (((_currentLevel() - 1LL) % count) + count) % count;
        if ((chosen = TemplateLevel(levels, index))) moves = chosen->movesAllowed;
        else
            core::Log::Error("GameManager: levels entry " + std::to_string(index) +
                             " is empty or has no Level component; no level can be created");
    } else if (!chosen) {
        core::Log::Error("GameManager: levels is empty; add at least one level template so a level can be created");
    }

    if (chosen) {
        // Templates are kept inactive so that they never run; the copy is the live level.
        core::GameObject* copy = gameObject()->world().Instantiate(
            chosen->gameObject(), nullptr, [](core::GameObject* created) { created->SetActive(true); });
        currentLevel = copy->GetComponent<Level>();
        currentMoves = moves;
        if (consumeBonusFlag) _bonusLevelFlagIndex(-1);
    } else {
        // Nothing to play: the display still shows the stored number and no moves, and no stored
        // value changes, so the player's progress is intact once the scene holds its levels.
        currentLevel.Reset();
        currentMoves = 0;
    }

    UpdateUI();

    if (image_levelProgressBar) image_levelProgressBar->SetFillAmount(0);
    for (const auto& star : {image_star1, image_star2, image_star3})
        if (star) star->picture = sprite_starEmpty;

    // the out-of-moves watch starts here
    StartCoroutine(DetectOutOfMoves());

    // A bonus level unlocked in an earlier run and neither played nor declined is offered again.
    const Level* played = currentLevel.Get();
    if (played && played->type == LevelType::REGULAR && IsBonusLevelUnlocked() && UnlockedBonusLevel()) {
        offerUnlockedBonus = true;
        OpenScreen(gameObject(), LevelScreen::BonusOffer);
    }
}

void GameManager::UpdateUI() {
    const Level* level = currentLevel.Get();
    if (level && level->type == LevelType::BONUS) {
        if (text_levelNumber) text_levelNumber->SetText("Bonus Level ");
        if (image_movesCounterContainer) image_movesCounterContainer->picture = sprite_infinite;
        SetShown(text_currentMoves.Get(), false);
        SetShown(text_requiredStars.Get(), false);
        return;
    }
    if (text_currentMoves) text_currentMoves->SetText(std::to_string(currentMoves));
    if (text_levelNumber) text_levelNumber->SetText("Level " + std::to_string(_currentLevel()));
    if (image_movesCounterContainer) image_movesCounterContainer->picture = sprite_normal;
    SetShown(text_currentMoves.Get(), true);
    // Without a level there is no requirement to show.
    SetShown(text_requiredStars.Get(), level != nullptr);
    if (level && text_requiredStars)
        text_requiredStars->SetText("Required Stars: " + std::to_string(level->requiredStarsForLevel));
}

// ---- stored progression and reloads ----------------------------------------------------------

int GameManager::GetCurrentLevel() const { return _currentLevel(); }

void GameManager::LevelCompleted() { _currentLevel(Clamped(_currentLevel() + 1LL)); }

void GameManager::Reload() {
    if (core::World* world = core::World::Current()) world->LoadScene(0);
}

void GameManager::LoadSceneAgain() { Reload(); }

void GameManager::RestartLevel() {
    _currentLevel(Clamped(_currentLevel() - 1LL));
    Reload();
}

void GameManager::RetryLevel() { Reload(); }

void GameManager::Button_RestartClicked() { Reload(); }

void GameManager::Button_SkipLevelClicked() {
    _currentLevel(Clamped(_currentLevel() + 1LL));
    Reload();
}

namespace {
// The bonus item that has just become full already advanced the stored bonus number, so the
// level just unlocked is two below it (wrapping to the last entry).
long long UnlockedBonusEntry(long long storedBonusLevel, size_t bonusLevels) {
    long long flag = storedBonusLevel - 2LL;
    if (flag < 0) flag = static_cast<long long>(bonusLevels) - 1;
    return flag;
}
} // namespace

void GameManager::PlayBonusLevel() {
    // With no bonus levels this stores -1, "none", and the reload plays the regular level.
    _bonusLevelFlagIndex(Clamped(UnlockedBonusEntry(_currentBonusLevel(), bonusLevels.size())));
    prefs::Prefs::SetInt(kBonusUnlockedKey, 0);
    Reload();
}

void GameManager::IncrementBonusLevel() {
    long long next = _currentBonusLevel() + 1LL;
    if (next > static_cast<long long>(bonusLevels.size())) next = 1;
    _currentBonusLevel(Clamped(next));
    BonusLevelPercentageCompleted(0.0f);
    prefs::Prefs::SetInt(kBonusUnlockedKey, 1);
}

bool GameManager::IsBonusLevelUnlocked() const { return prefs::Prefs::GetInt(kBonusUnlockedKey, 0) == 1; }

void GameManager::DeclineBonusLevel() { prefs::Prefs::SetInt(kBonusUnlockedKey, 0); }

Level* GameManager::UnlockedBonusLevel() const {
    return TemplateLevel(bonusLevels, UnlockedBonusEntry(_currentBonusLevel(), bonusLevels.size()));
}

bool GameManager::IsBonusProgressed() const { return prefs::Prefs::GetInt(BonusProgressedKey(), 0) == 1; }

void GameManager::BonusProgressed() { prefs::Prefs::SetInt(BonusProgressedKey(), 1); }

Level* GameManager::currentBonusLevel() const { return TemplateLevel(bonusLevels, _currentBonusLevel() - 1LL); }

// ---- moves, progress and the level's outcome -------------------------------------------------

bool GameManager::PiecesAtRest() const {
    bool atRest = true;
    gameObject()->world().ForEachObject([&](core::GameObject* o) {
        if (!atRest || !IsPieceLayer(o->layer) || !o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        if (const auto* body = o->GetComponent<core::Rigidbody2D>(); body && body->velocity().Length() > kRestSpeed)
            atRest = false;
    });
    return atRest;
}

void GameManager::MoveUtilized() {
    if (currentMoves <= 0) return;
    --currentMoves;
    UpdateUI();
}

void GameManager::IncreaseLevelProgress(float progressPercent) {
    percentCompleted += progressPercent;
    // The bar shows consumed area only (the image keeps its fill within 0..1).
    if (image_levelProgressBar)
        image_levelProgressBar->SetFillAmount(image_levelProgressBar->fillAmount() + progressPercent / 100.0f);

    // Several thresholds can be passed at once (45 to 85 % fills all three stars).
    const struct {
        float threshold;
        const core::Ref<core::Image>& star;
        std::int32_t stars;
    } thresholds[] = {{kOneStarPercentage, image_star1, 1},
                      {kTwoStarsPercentage, image_star2, 2},
                      {kThreeStarsPercentage, image_star3, 3}};
    for (const auto& t : thresholds) {
        if (percentCompleted < t.threshold) continue;
        if (t.star) t.star->picture = sprite_starFilled;
        starsAchieved = t.stars;
    }

    const Level* level = currentLevel.Get();
    if (level && level->type == LevelType::BONUS && percentCompleted >= percentageRequiredGameCompletion)
        StartCoroutine(LevelWon());
    StartCoroutine(CheckLevelLoseScenario());
}

void GameManager::ReportLostPercentage(float percentageAmount) { percentLost += percentageAmount; }

void GameManager::MovesPurchasedToContinue() {
    core::Time::SetTimeScale(1);
    currentMoves += kMovesPerContinuation;
    UpdateUI();
    // oom was reset when the offer opened, so running out again gets its grace tick.
    StartCoroutine(DetectOutOfMoves());
}

// One test per instance: it either ends or hands over to a fresh instance 3 s later.
core::Sequence GameManager::DetectOutOfMoves() {
    co_await core::WaitForSeconds(3.0f);
    if (percentCompleted >= percentageRequiredGameCompletion) {
        StartCoroutine(LevelWon());
        co_return;
    }
    if (currentMoves > 0) {
        StartCoroutine(CheckLevelLoseScenario());
        StartCoroutine(DetectOutOfMoves());
        co_return;
    }
    if (starsAchieved >= 3) {
        StartCoroutine(LevelWon());
        co_return;
    }
    if (oom >= 1) {
        // Pieces still falling may yet win the level: the offer, which stops the clock and
        // freezes them, waits until the field has come to rest (a piece held at rest long enough
        // for the blender's delay), for a few seconds at most. What settled decides.
        const double cap = core::Time::time() + kSettleCapSeconds;
        double restingSince = -1;
        while (core::Time::time() < cap && !levelCompleted) {
            if (!PiecesAtRest()) restingSince = -1;
            else if (restingSince < 0) restingSince = core::Time::time();
            else if (core::Time::time() - restingSince >= kRestSeconds) break;
            co_await core::NextFrame();
        }
        if (levelCompleted) co_return;
        if (percentCompleted >= percentageRequiredGameCompletion || starsAchieved >= 3) {
            StartCoroutine(LevelWon());
            co_return;
        }
        OpenScreen(gameObject(), LevelScreen::OutOfMoves);
        oom = 0;
        core::Time::SetTimeScale(0);
        co_return;
    }
    // The grace tick: pieces still in the air get 3 more seconds to reach the blender.
    oom += 1;
    StartCoroutine(DetectOutOfMoves());
}

core::Sequence GameManager::CheckLevelLoseScenario() {
    co_await core::WaitForSeconds(0.5f);
    // Once the moves are spent the watch decides, not the check.
    if (currentMoves < 1 || isTotalPerecentageCompleted) co_return;
    totalPercentage = percentLost + percentCompleted;
    {
        // The value in its shortest decimal form that reads back the same ("60", "65.5"), written
        // into a local buffer: the check runs every few seconds of a level.
        static constexpr std::string_view kPrefix = "Total Percentage = ";
        char line[64];
        kPrefix.copy(line, kPrefix.size());
        const auto end = std::to_chars(line + kPrefix.size(), line + sizeof line, totalPercentage).ptr;
        core::Log::Info(std::string_view(line, static_cast<size_t>(end - line)));
    }
    if (totalPercentage < percentageRequiredGameCompletion) co_return;
    isTotalPerecentageCompleted = true;
    const std::int32_t required = currentLevel ? currentLevel->requiredStarsForLevel : 0;
    if (starsAchieved < required) StartCoroutine(ShowLevelFailScreen());
    else StartCoroutine(LevelWon());
}

// A decision percentage below 80 lets consumed area alone reach it without the required stars:
// the watch then starts this win sequence while a decision check starts the fail sequence, and
// both run as they are. The player is never left stuck between the two screens: whichever
// outcome screen opens last is on top and leads out of the level (every button of the
// level-complete screen, and the fail screen's retry and skip, reload the scene, which starts the
// clock again). When the fail screen opens first it stops the clock, so this sequence's 1 s wait
// stands still and the level-complete screen never opens over it.
core::Sequence GameManager::LevelWon() {
    // Many triggers (watch, decision check, bonus test) may start it; only the first passes.
    if (levelCompleted) co_return;
    if (EffectsManager* effects = EffectsManager::Instance.Get()) effects->GenerateLevelWinConfettis();
    levelCompleted = true;
    co_await core::WaitForSeconds(1.0f);
    // The clock is left as it is: play goes on behind the screen.
    OpenScreen(gameObject(), LevelScreen::LevelComplete);
}

core::Sequence GameManager::ShowLevelFailScreen() {
    co_await core::WaitForSeconds(1.0f);
    core::Time::SetTimeScale(0);
    OpenScreen(gameObject(), LevelScreen::LevelFail);
}
