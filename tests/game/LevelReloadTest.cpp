/*
 * Drives a game scene through its level reload and bonus operations and checks what they leave in
 * the preference store, on the HUD and in the running level. A test first seeds the store, then
 * calls StartGame, then invokes an operation; operations write to the store at once, while the
 * scene itself is replaced in the next world step. The store is therefore the only thing that
 * carries a level number or bonus flag from one scene to the next. Seeding has to come before
 * StartGame wherever the first load should see the value.
 */
#include <climits>
#include <set>

#include "GameSceneFixture.h"
#include "core/Log.h"

using namespace gametest;

namespace {

// Copies the keys into an ordered set, so a comparison does not depend on the order in which the
// store lists them. Comparing the whole set also catches a key that nobody expected, which
// separate HasKey checks would miss.
std::set<std::string> StoredKeys(const prefs::PreferenceStore& store) {
    std::set<std::string> keys;
    for (const auto& [key, value] : store.Values()) keys.insert(std::string(key));
    return keys;
}

// ---- leaving a level -------------------------------------------------------------------------

struct ReloadCase {
    // The stored number and the template differ on purpose: the number runs on without limit while
    // the three regular templates repeat. Number 4 plays Level1, and number 0 plays Level3, the
    // one before Level1.
    const char* name;
    void (GameManager::*operation)();
    int storedBefore;
    int storedAfter;
    const char* playedAfter;
};

class ReloadTest : public GameScene, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadTest, OperationStoresTheNumberAndTheNextFrameLoadsTheLevel) {
    const ReloadCase& c = GetParam();
    store.SetInt("currentLevel", c.storedBefore);
    StartGame();
    // These references do not keep their objects alive: they turn false once the old scene is
    // destroyed, which the checks after the step rely on. Holding raw pointers here would leave
    // nothing to test after the reload.
    core::Ref<GameManager> before = gm();
    core::Ref<Level> levelBefore = gm()->currentLevel;

    (gm()->*c.operation)();
    EXPECT_EQ(store.GetInt("currentLevel", 1), c.storedAfter) << "stored at once";
    EXPECT_EQ(gm(), before.Get()) << "the scene is replaced at the next frame boundary, not during the call";
    EXPECT_TRUE(levelBefore);

    world.Step(1.0f / 60);
    EXPECT_FALSE(before);
    EXPECT_FALSE(levelBefore);
    // An ASSERT, because the lines below reach into the new scene and would dereference null if
    // the load had not happened.
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(PlayedTemplate(), c.playedAfter);
    EXPECT_EQ(HudText("LevelTitle")->text, "Level " + std::to_string(c.storedAfter));
    // No bonus bookkeeping rides along with a reload.
    EXPECT_EQ(StoredKeys(store), std::set<std::string>{"currentLevel"});
}

// RestartLevel stores the number minus one, 3 to 2, because it is meant for the moment after a
// completion has already raised it. With 1 stored it gives 0, and the load must still find a level
// for that. The retry and reload operations leave the number alone, and skipping adds one even
// past the last template.
INSTANTIATE_TEST_SUITE_P(
    Operations, ReloadTest,
    ::testing::Values(ReloadCase{"LoadSceneAgain", &GameManager::LoadSceneAgain, 2, 2, "Level2"},
                      ReloadCase{"RetryLevel", &GameManager::RetryLevel, 2, 2, "Level2"},
                      ReloadCase{"ButtonRestartClicked", &GameManager::Button_RestartClicked, 2, 2, "Level2"},
                      ReloadCase{"RestartLevel", &GameManager::RestartLevel, 3, 2, "Level2"},
                      ReloadCase{"RestartLevelAfterABonusLevelAtOne", &GameManager::RestartLevel, 1, 0, "Level3"},
                      ReloadCase{"ButtonSkipLevelClicked", &GameManager::Button_SkipLevelClicked, 2, 3, "Level3"},
                      ReloadCase{"SkipPastTheEndCycles", &GameManager::Button_SkipLevelClicked, 3, 4, "Level1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScene, RestartRightAfterCompletionPlaysTheSameLevelAgain) {
    store.SetInt("currentLevel", 2);
    StartGame();
    // Completion raises the stored number from 2 to 3 without touching the scene, so
    // RestartLevel's step down from 3 to 2 lands on the level that was just played.
    gm()->LevelCompleted();
    EXPECT_EQ(gm()->GetCurrentLevel(), 3);
    EXPECT_EQ(PlayedTemplate(), "Level2") << "completion alone does not reload";
    gm()->RestartLevel();
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Level2");
    EXPECT_EQ(gm()->GetCurrentLevel(), 2);
}

TEST_F(GameScene, ReloadAtTimeScaleZeroKeepsTheClockStoppedUntilTheNewLevelLoads) {
    StartGame();
    world.RunFrames(3);
    // The scale is set after StartGame because loading a level sets it back to 1.
    core::Time::SetTimeScale(0); // the fail screen is open
    const double stoppedAt = core::Time::time();
    gm()->RetryLevel();
    EXPECT_EQ(core::Time::timeScale(), 0.0f);
    // The step begins with the scale still at zero, so its 1/60 second adds nothing to the game
    // time even though the load inside it sets the scale to 1. Only the following step moves the
    // clock, which is why the test needs two.
    world.Step(1.0f / 60); // the load happens in this frame
    EXPECT_EQ(core::Time::time(), stoppedAt) << "the frame of the reload ran on the stopped clock";
    EXPECT_EQ(core::Time::timeScale(), 1.0f) << "the new level load starts the clock";
    world.Step(1.0f / 60);
    EXPECT_GT(core::Time::time(), stoppedAt);
}

TEST_F(GameScene, TwoReloadRequestsInOneFrameLoadTheSceneOnce) {
    StartGame();
    core::Time::SetTimeScale(0);
    gm()->LoadSceneAgain();
    gm()->Button_RestartClicked(); // a second request before the frame ends: one load
    EXPECT_EQ(core::Time::timeScale(), 0.0f);
    world.Step(1.0f / 60);
    // Counts the level instances rather than looking at the scene, since a second load or a
    // leftover old level would show up as an extra copy.
    EXPECT_EQ(LiveLevelCopies(), 1);
}

// ---- bonus bookkeeping (four bonus levels) ---------------------------------------------------

struct IncrementCase {
    const char* name;
    // Left empty, the key is not stored at all, so the case exercises the default number, which
    // behaves as 1.
    std::optional<int> storedBonus;
    int expected;
};

class IncrementBonusTest : public GameScene, public ::testing::WithParamInterface<IncrementCase> {};

TEST_P(IncrementBonusTest, AdvancesWithWrapAndEmptiesTheBonusItem) {
    const IncrementCase& c = GetParam();
    if (c.storedBonus) store.SetInt("currentBonusLevel", *c.storedBonus);
    // Starts from a value other than zero so that the reset can be seen.
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
    StartGame();
    gm()->IncrementBonusLevel();
    // The fallback of -100 cannot be a real result, so a missing key fails the check instead of
    // passing as a default. The percentage below uses HasKey and -1 for the same reason: zero has
    // to be written, not merely implied.
    EXPECT_EQ(store.GetInt("currentBonusLevel", -100), c.expected);
    ASSERT_TRUE(store.HasKey("currentBonusLevelPercentageCompleted"));
    EXPECT_EQ(store.GetFloat("currentBonusLevelPercentageCompleted", -1), 0.0f);
}

// With four bonus levels the number runs from 1 to 4, so 3 becomes 4 and 4 becomes 1. INT_MAX
// covers the case where simply adding one first would overflow a signed int.
INSTANTIATE_TEST_SUITE_P(Bonus, IncrementBonusTest,
                         ::testing::Values(IncrementCase{"FromTheDefault", {}, 2}, IncrementCase{"ToTheLast", 3, 4},
                                           IncrementCase{"PastTheLastWrapsToOne", 4, 1},
                                           IncrementCase{"DamagedLargeValueWrapsToOne", INT_MAX, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlayBonusCase {
    const char* name;
    std::optional<int> storedBonus;
    int expectedFlag;
    const char* played;
};

class PlayBonusTest : public GameScene, public ::testing::WithParamInterface<PlayBonusCase> {};

TEST_P(PlayBonusTest, MarksTheLevelJustUnlockedPlaysItOnceThenReturnsToTheRegularLevel) {
    const PlayBonusCase& c = GetParam();
    // Number 5 belongs to the second regular template, as 4 modulo 3 is 1, hence the Level2
    // expected after the bonus level.
    store.SetInt("currentLevel", 5);
    if (c.storedBonus) store.SetInt("currentBonusLevel", *c.storedBonus);
    StartGame();
    gm()->PlayBonusLevel();
    // The flag is a zero-based index of the bonus level before the stored number, wrapped over
    // four: 4 gives 2 and plays Bonus3, while 1 gives 3 and plays Bonus4. The load consumes it by
    // storing -1, so the next reload returns to the regular level.
    EXPECT_EQ(store.GetInt("_bonusLevelFlagIndex", -100), c.expectedFlag);
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), c.played);
    EXPECT_EQ(gm()->currentMoves, 9999);
    EXPECT_EQ(HudText("LevelTitle")->text, "Bonus Level ");
    EXPECT_EQ(store.GetInt("_bonusLevelFlagIndex", -100), -1);

    gm()->LoadSceneAgain(); // completing a bonus level leaves the number unchanged
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Level2");
    EXPECT_EQ(HudText("LevelTitle")->text, "Level 5");
    EXPECT_EQ(store.GetInt("currentLevel", -100), 5);
}

INSTANTIATE_TEST_SUITE_P(Bonus, PlayBonusTest,
                         ::testing::Values(PlayBonusCase{"ThirdUnlocked", 4, 2, "Bonus3"},
                                           PlayBonusCase{"FourthUnlockedAfterTheWrap", 1, 3, "Bonus4"},
                                           PlayBonusCase{"DefaultNumberMarksTheLast", {}, 3, "Bonus4"},
                                           PlayBonusCase{"FirstUnlocked", 2, 0, "Bonus1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScene, UnlockingFlowIncrementThenPlay) {
    store.SetInt("currentBonusLevel", 3);
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.9f);
    StartGame();
    gm()->IncrementBonusLevel(); // the third bonus item is full
    EXPECT_EQ(gm()->BonusLevelPercentageCompleted(), 0.0f);
    // The increment moved the number from 3 to 4, so the flag becomes 2 and Bonus3 plays, while
    // currentBonusLevel already answers with number 4. Calling the two in the other order would
    // play Bonus2.
    gm()->PlayBonusLevel();
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Bonus3");
    ASSERT_NE(gm()->currentBonusLevel(), nullptr);
    EXPECT_EQ(gm()->currentBonusLevel()->gameObject()->name, "Bonus4") << "the next bonus item is being filled";
}

TEST_F(GameScene, PlayBonusLevelWithNoBonusLevelsPlaysTheRegularLevel) {
    bonusCount = 0;
    store.SetInt("currentLevel", 2);
    StartGame();
    gm()->PlayBonusLevel();
    // No bonus level can be chosen, so the flag holds -1, the value that makes the next load take
    // the regular level. The fallback of -100 shows that the key was really written.
    EXPECT_EQ(store.GetInt("_bonusLevelFlagIndex", -100), -1);
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Level2");
}

TEST_F(GameScene, BonusProgressedFlagIsKeyedByTheStoredNumberAtTheCall) {
    store.SetInt("currentLevel", 5);
    StartGame();
    EXPECT_FALSE(gm()->IsBonusProgressed());
    gm()->LevelCompleted();
    // The key is built from the number stored at the moment of the call, so calling this before
    // LevelCompleted would write the flag for 5 instead.
    gm()->BonusProgressed(); // the completion of level 5 is recorded under level number 6
    EXPECT_EQ(StoredInt("IsBonusProgressed6"), 1);
    EXPECT_FALSE(store.HasKey("IsBonusProgressed5"));
    EXPECT_TRUE(gm()->IsBonusProgressed());
    store.SetInt("currentLevel", 7);
    EXPECT_FALSE(gm()->IsBonusProgressed());
    store.SetInt("IsBonusProgressed7", 2); // true exactly when 1
    EXPECT_FALSE(gm()->IsBonusProgressed());
}

TEST_F(GameScene, StoredValuesAreReadFromTheStoreEveryTime) {
    StartGame();
    EXPECT_EQ(gm()->GetCurrentLevel(), 1);
    EXPECT_EQ(gm()->BonusLevelPercentageCompleted(), 0.0f);
    store.SetInt("currentLevel", 9);
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
    EXPECT_EQ(gm()->GetCurrentLevel(), 9);
    EXPECT_EQ(gm()->BonusLevelPercentageCompleted(), 0.5f);
    gm()->BonusLevelPercentageCompleted(0.25f);
    EXPECT_EQ(store.GetFloat("currentBonusLevelPercentageCompleted", -1), 0.25f);
    gm()->LevelCompleted();
    EXPECT_EQ(store.GetInt("currentLevel", -1), 10);
}

TEST_F(GameScene, CurrentBonusLevelIsTheTemplateWithItsStoredItems) {
    store.SetInt("currentBonusLevel", 2);
    StartGame();
    Level* bonus = gm()->currentBonusLevel();
    ASSERT_NE(bonus, nullptr);
    // The stored number is one-based, so 2 means index 1. The result is the template object itself
    // and not a played copy. Unlike the increment, this lookup does not wrap: 5 and 0 both give
    // null, so callers have to check.
    EXPECT_EQ(bonus->gameObject(), gm()->bonusLevels[1].Get());
    ASSERT_FALSE(bonus->items.empty());
    ASSERT_TRUE(bonus->items[0]);
    EXPECT_EQ(bonus->items[0]->gameObject()->name, "Bonus2_item0");
    store.SetInt("currentBonusLevel", 5);
    EXPECT_EQ(gm()->currentBonusLevel(), nullptr) << "a number that names no template gives no level";
    store.SetInt("currentBonusLevel", 0);
    EXPECT_EQ(gm()->currentBonusLevel(), nullptr);
}

// ---- a scene without levels ------------------------------------------------------------------

TEST_F(GameScene, EmptyLevelListCreatesNoLevelKeepsRunningAndKeepsTheStoredValues) {
    // With no templates the load must leave the stored progress untouched, so that a later load
    // with levels present continues from it. Number 4 then plays Level1, as 3 modulo 3 is 0.
    regularCount = 0;
    store.SetInt("currentLevel", 4);
    store.SetInt("currentBonusLevel", 2);
    // Must exist before StartGame, because the message is logged during the load.
    core::LogCapture log;
    StartGame();
    world.RunFrames(5);
    ASSERT_NE(gm(), nullptr);
    EXPECT_FALSE(gm()->currentLevel);
    EXPECT_EQ(gm()->currentMoves, 0);
    EXPECT_EQ(LiveLevelCopies(), 0);
    EXPECT_TRUE(log.Contains("levels is empty")) << log.Text();
    EXPECT_EQ(HudText("LevelTitle")->text, "Level 4");
    EXPECT_EQ(HudText("MovesText")->text, "0");
    EXPECT_FALSE(HudText("RequiredStars")->gameObject()->activeSelf()) << "no level, no requirement";
    EXPECT_EQ(StoredKeys(store), (std::set<std::string>{"currentBonusLevel", "currentLevel"}));
    EXPECT_EQ(store.GetInt("currentLevel", -1), 4);
    // Reloads still work once the scene is fixed.
    regularCount = 3;
    gm()->LoadSceneAgain();
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Level1");
}

} // namespace
