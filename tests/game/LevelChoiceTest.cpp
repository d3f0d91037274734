/*
 * Checks what the controller does when a scene loads: which controller stays, which template is
 * copied and with how many moves, what becomes of the stored bonus flag, and what the HUD then
 * shows. The choice is made during the load, so each test writes its stored values and sets
 * configure before StartGame. The parameterised tests take those inputs and the expected results
 * from table rows; the single tests cover reloads, log messages and changes made after the load.
 */
#include <climits>

#include "GameSceneFixture.h"
#include "core/Log.h"

using namespace gametest;

namespace {

// ---- registration ----------------------------------------------------------------------------

using RegistrationTest = GameScene;

TEST_F(RegistrationTest, SecondControllerRemovesItsOwnObjectAndOnlyOneLevelIsCreated) {
    secondController = true;
    StartGame();
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(gm()->gameObject()->name, "GameManager");
    int controllers = 0;
    // ForEachObject also visits inactive objects, so a copy that was merely hidden would still be
    // counted.
    world.ForEachObject([&](core::GameObject* o) { controllers += o->GetComponent<GameManager>() ? 1 : 0; });
    EXPECT_EQ(controllers, 1) << "the copy's object is gone at the end of the frame";
    EXPECT_EQ(LiveLevelCopies(), 1);
}

TEST_F(RegistrationTest, ReloadedSceneRegistersItsNewControllerAndCreatesANewLevel) {
    StartGame();
    // References rather than raw pointers: they turn empty once their object is destroyed, which
    // is what the checks after the reload ask.
    core::Ref<GameManager> first = gm();
    core::Ref<Level> firstLevel = gm()->currentLevel;
    gm()->LoadSceneAgain();
    world.Step(1.0f / 60);
    ASSERT_NE(gm(), nullptr);
    EXPECT_FALSE(first) << "the old controller went with its scene";
    EXPECT_FALSE(firstLevel);
    EXPECT_NE(gm()->currentLevel.Get(), nullptr);
    EXPECT_EQ(LiveLevelCopies(), 1);
}

// ---- which template is played ----------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    // Empty leaves the key unwritten, and the test then expects it to be still absent after the
    // load.
    std::optional<int> storedLevel;
    // Counts from zero, unlike testingBonusNumber: flag 1 and testing number 2 both mean Bonus2.
    // With four bonus templates, 0 to 3 are valid.
    std::optional<int> storedFlag;
    // The first rule in the order: testing level, testing bonus level, stored bonus flag, level
    // number. A testing number that names no template is ignored and the next rule is tried, so
    // number 9 with flag 2 plays Bonus3.
    bool testingLevels = false;
    int testingLevelNumber = 1;
    bool testingBonus = false;
    int testingBonusNumber = 1;
    const char* expectedTemplate;
    // Regular levels take the template's moves, 10 + n. Bonus levels expect 9999 although their
    // templates say 3, so the number cannot have come from the template.
    int expectedMoves;
    std::optional<int> expectedFlag; // nullopt: the key was never written
    // Shows the stored number as it is, not the wrapped one: number 8 plays Level2 under the title
    // "Level 8". An absent number reads as 1.
    const char* expectedTitle;
};

// GameScene is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LevelChoiceTest : public GameScene, public ::testing::WithParamInterface<ChoiceCase> {};

// With three templates the level number wraps as (number - 1) mod 3, brought into 0 to 2. So 8
// gives index 1, Level2; 0 gives -1, hence 2, Level3; -1 gives -2, hence 1, Level2. For INT_MIN
// the subtraction does not fit an int; the exact result, -2147483649, is divisible by 3, so Level1
// is expected.
TEST_P(LevelChoiceTest, FirstRuleThatAppliesChoosesTheTemplateAndTheMoves) {
    const ChoiceCase& c = GetParam();
    if (c.storedLevel) store.SetInt("currentLevel", *c.storedLevel);
    if (c.storedFlag) store.SetInt("_bonusLevelFlagIndex", *c.storedFlag);
    // Holding the row by reference is fine because the parameter outlives the test body and
    // configure runs only while a scene loads.
    configure = [&c](GameManager& g) {
        g.testinglevels = c.testingLevels;
        g.testingLevelNumber = c.testingLevelNumber;
        g.testingBonuslevel = c.testingBonus;
        g.testingBonusLevelNumber = c.testingBonusNumber;
    };
    StartGame();
    ASSERT_NE(gm(), nullptr);
    EXPECT_EQ(PlayedTemplate(), c.expectedTemplate);
    EXPECT_EQ(gm()->currentMoves, c.expectedMoves);
    // Compares optionals, so "never written" and "written as -1" are different results. A bonus
    // flag that was played or rejected becomes -1; one passed over for a testing level keeps its
    // value.
    EXPECT_EQ(StoredInt("_bonusLevelFlagIndex"), c.expectedFlag);
    EXPECT_EQ(HudText("LevelTitle")->text, c.expectedTitle);
    // The level is a live copy; the templates stay as authored.
    ASSERT_TRUE(gm()->currentLevel);
    EXPECT_TRUE(gm()->currentLevel->gameObject()->activeInHierarchy());
    // The area is measured when a copy is created and stays 0 on a template, so a positive value
    // shows that creation logic ran on this level.
    EXPECT_GT(gm()->currentLevel->totalArea, 0);
    EXPECT_EQ(LiveLevelCopies(), 1);
    for (const auto& t : gm()->levels) EXPECT_FALSE(t->activeSelf());
    for (const auto& t : gm()->bonusLevels) EXPECT_FALSE(t->activeSelf());
    // Choosing a level never touches the level number.
    EXPECT_EQ(StoredInt("currentLevel"), c.storedLevel);
}

// Three regular templates (moves 11, 12, 13) and four bonus templates.
INSTANTIATE_TEST_SUITE_P(
    Templates, LevelChoiceTest,
    ::testing::Values(
        ChoiceCase{"EmptyStorePlaysTheFirstLevel", {}, {}, false, 1, false, 1, "Level1", 11, {}, "Level 1"},
        ChoiceCase{"StoredNumberNamesItsEntry", 2, {}, false, 1, false, 1, "Level2", 12, {}, "Level 2"},
        ChoiceCase{"NumberOfTemplatesPlaysTheLast", 3, {}, false, 1, false, 1, "Level3", 13, {}, "Level 3"},
        ChoiceCase{"OnePastTheEndPlaysTheFirstAgain", 4, {}, false, 1, false, 1, "Level1", 11, {}, "Level 4"},
        ChoiceCase{"FarPastTheEndCycles", 8, {}, false, 1, false, 1, "Level2", 12, {}, "Level 8"},
        ChoiceCase{"ZeroPlaysTheLast", 0, {}, false, 1, false, 1, "Level3", 13, {}, "Level 0"},
        ChoiceCase{"NegativeWrapsBackwards", -1, {}, false, 1, false, 1, "Level2", 12, {}, "Level -1"},
        ChoiceCase{"ExtremeNumberDoesNotOverflow", INT_MIN, {}, false, 1, false, 1, "Level1", 11, {},
                   "Level -2147483648"},
        ChoiceCase{"StoredBonusFlagPlaysThatBonusLevelOnce", 5, 1, false, 1, false, 1, "Bonus2", 9999, -1,
                   "Bonus Level "},
        ChoiceCase{"StoredBonusFlagZeroIsTheFirstBonusLevel", {}, 0, false, 1, false, 1, "Bonus1", 9999, -1,
                   "Bonus Level "},
        ChoiceCase{"TestingLevelLeavesTheBonusFlagAlone", 5, 1, true, 2, false, 1, "Level2", 12, 1, "Level 5"},
        ChoiceCase{"TestingLevelWinsOverTestingBonus", {}, {}, true, 3, true, 1, "Level3", 13, {}, "Level 1"},
        ChoiceCase{"TestingBonusClearsTheFlag", 2, {}, false, 1, true, 2, "Bonus2", 9999, -1, "Bonus Level "},
        ChoiceCase{"TestingBonusWinsOverTheStoredFlag", {}, 3, false, 1, true, 1, "Bonus1", 9999, -1,
                   "Bonus Level "},
        // Values that name no template: the game plays on, the level number untouched.
        ChoiceCase{"UnknownBonusFlagIsClearedAndTheRegularLevelPlays", 2, 4, false, 1, false, 1, "Level2", 12, -1,
                   "Level 2"},
        ChoiceCase{"NegativeBonusFlagIsCleared", 2, -5, false, 1, false, 1, "Level2", 12, -1, "Level 2"},
        ChoiceCase{"TestingLevelNumberZeroIsIgnored", 2, {}, true, 0, false, 1, "Level2", 12, {}, "Level 2"},
        ChoiceCase{"TestingLevelNumberPastTheEndIsIgnored", 3, {}, true, 4, false, 1, "Level3", 13, {}, "Level 3"},
        ChoiceCase{"IgnoredTestingLevelLeavesTheStoredBonusFlagToPlay", {}, 2, true, 9, false, 1, "Bonus3", 9999, -1,
                   "Bonus Level "},
        ChoiceCase{"UnknownTestingBonusNumberIsIgnored", 2, {}, false, 1, true, 5, "Level2", 12, {}, "Level 2"},
        ChoiceCase{"IgnoredTestingBonusLeavesTheStoredFlagToPlay", {}, 0, false, 1, true, 0, "Bonus1", 9999, -1,
                   "Bonus Level "}),
    [](const auto& info) { return std::string(info.param.name); });

// The first load plays index 3, Bonus4, and clears the flag; the second finds no valid flag and
// falls back to level number 2. The number must survive the bonus level for this to work.
TEST_F(GameScene, BonusFlagIsConsumedSoTheNextLoadPlaysTheRegularLevel) {
    store.SetInt("currentLevel", 2);
    store.SetInt("_bonusLevelFlagIndex", 3);
    StartGame();
    EXPECT_EQ(PlayedTemplate(), "Bonus4");
    gm()->LoadSceneAgain();
    world.Step(1.0f / 60);
    EXPECT_EQ(PlayedTemplate(), "Level2");
    EXPECT_EQ(gm()->currentMoves, 12);
    EXPECT_EQ(HudText("LevelTitle")->text, "Level 2");
}

TEST_F(GameScene, UnknownChoicesSayWhatIsWrong) {
    // Must exist before StartGame, because the messages are written during the load.
    core::LogCapture log;
    // 9 is past the four bonus templates and 7 below is past the three regular ones, so both rules
    // are rejected in one load and the absent level number gives Level1.
    store.SetInt("_bonusLevelFlagIndex", 9);
    configure = [](GameManager& g) {
        g.testinglevels = true;
        g.testingLevelNumber = 7;
    };
    StartGame();
    EXPECT_TRUE(log.Contains("testingLevelNumber 7")) << log.Text();
    EXPECT_TRUE(log.Contains("_bonusLevelFlagIndex 9")) << log.Text();
    EXPECT_EQ(PlayedTemplate(), "Level1");
}

// ---- the in-level display --------------------------------------------------------------------

struct HudCase {
    const char* name;
    std::optional<int> storedFlag; // set: a bonus level plays
    // Each row starts the texts in the opposite state to the one it expects, so the load itself
    // has to show or hide them.
    bool textsStartShown;
    const char* title;
    bool showsCountAndRequirement;
    // For the bonus row this is the text the scene was built with, which proves that the load did
    // not write to it.
    const char* movesText;
    const char* requiredText;
    bool infiniteBackground;
};

class HudTest : public GameScene, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudTest, LoadShowsTheLevelsDisplayWithAnEmptyBarAndEmptyStars) {
    const HudCase& c = GetParam();
    store.SetInt("currentLevel", 5); // plays Level2: 12 moves, 2 required stars
    if (c.storedFlag) store.SetInt("_bonusLevelFlagIndex", *c.storedFlag);
    hudTextsStartShown = c.textsStartShown;
    StartGame();
    EXPECT_EQ(HudText("LevelTitle")->text, c.title);
    EXPECT_EQ(HudText("MovesText")->gameObject()->activeSelf(), c.showsCountAndRequirement);
    EXPECT_EQ(HudText("RequiredStars")->gameObject()->activeSelf(), c.showsCountAndRequirement);
    EXPECT_EQ(HudText("MovesText")->text, c.movesText);
    EXPECT_EQ(HudText("RequiredStars")->text, c.requiredText);
    // The counter starts with the authored picture, which is neither of these two, so both rows
    // need the load to set one.
    EXPECT_TRUE(HudImage("MovesCounter")->picture == (c.infiniteBackground ? infinite : normal));
    EXPECT_EQ(HudImage("ProgressBar")->fillAmount(), 0.0f);
    for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_TRUE(HudImage(star)->picture == starEmpty) << star;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HudTest,
    ::testing::Values(
        HudCase{"Regular", {}, false, "Level 5", true, "12", "Required Stars: 2", false},
        // The bonus level's 9999 moves are never shown: the counter's text is left as it was.
        HudCase{"Bonus", 0, true, "Bonus Level ", false, "authored moves", "authored required", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Changes the two sources after the load and calls UpdateUI directly, to show which text follows
// which source.
TEST_F(GameScene, UpdateUIShowsTheMovesLeftAndTheStoredNumber) {
    StartGame();
    gm()->currentMoves = 4;
    store.SetInt("currentLevel", 6); // read from the store every time
    gm()->UpdateUI();
    EXPECT_EQ(HudText("MovesText")->text, "4");
    EXPECT_EQ(HudText("LevelTitle")->text, "Level 6");
    // Still the requirement of Level1, the level being played. A new stored number changes only
    // the title, not the level or its stars.
    EXPECT_EQ(HudText("RequiredStars")->text, "Required Stars: 1");
}

TEST_F(GameScene, LevelLoadStartsPlayFromCreationDefaults) {
    configure = [](GameManager& g) {
        // Values the scene object was saved with never carry into a new level.
        g.levelCompleted = true;
        g.isTotalPerecentageCompleted = true;
        g.oom = 3;
    };
    // The time scale is static, not part of the scene, so rebuilding the scene would not reset it;
    // the load has to put it back to 1.
    core::Time::SetTimeScale(0.25f);
    StartGame();
    EXPECT_FALSE(gm()->levelCompleted);
    EXPECT_FALSE(gm()->isTotalPerecentageCompleted);
    EXPECT_EQ(gm()->oom, 0);
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
    EXPECT_EQ(gm()->starsAchieved, 0);
    EXPECT_EQ(gm()->percentCompleted, 0);
    EXPECT_EQ(gm()->percentLost, 0);
}

} // namespace
