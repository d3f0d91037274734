// Scenarios of the real game scene, from a first launch through a cut, a win and running out
// of moves.
#include "SceneFixture.h"

#include "ads/AdEvent.h"
#include "effects/WaterParticle.h"
#include "game/Level.h"
#include "haptics/HapticsBackend.h"
#include "levels/LevelData.h"

namespace scenetest {
namespace {

class PlayScenarioTest : public SceneTest {
protected:
    // Needs a launched runtime, and at(0) throws instead of reading past the end if no level was
    // loaded.
    const LevelData& FirstLevel() { return runtime->levels().levelData.at(0); }
    // Past the start-up curtain, with the level settled on its scenery.
    void Settle() { PastPreloader(); }
    // Replays the level's stored strokes in their order, with 1.2 seconds after each so the pieces
    // can move before the next cut. Nothing is checked here: callers look at the outcome.
    void PlaySolution(const LevelData& level) {
        for (const StrokeData& s : level.solution) {
            Stroke(s.a, s.b);
            Run(1.2f);
        }
    }
    // What the moves counter says (also while a full-screen screen hides it).
    std::string MovesShown() { return Gm().text_currentMoves ? Gm().text_currentMoves->text : "<none>"; }
};

TEST_F(PlayScenarioTest, FirstLaunchPlaysLevelOneWithItsHud) {
    Launch();
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(runtime->levelErrors().empty()) << runtime->levelErrors().front();
    ASSERT_GE(runtime->levels().levels.size(), 20u);
    ASSERT_TRUE(GameManager::Instance);

    // StoredLevel falls back to 1 when the key is missing, so this holds on a fresh preferences
    // folder whether or not the game has written the value yet.
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(TextOf("LevelTitle"), "Level 1");
    EXPECT_EQ(TextOf("MovesText"), std::to_string(FirstLevel().movesAllowed));
    EXPECT_EQ(TextOf("RequiredStars"), "Required Stars: " + std::to_string(FirstLevel().requiredStarsForLevel));
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed);
    ASSERT_TRUE(Gm().currentLevel);
    EXPECT_EQ(Gm().currentLevel->type, LevelType::REGULAR);
    EXPECT_EQ(Gm().currentLevel->items.size(), FirstLevel().items.size());
    EXPECT_GT(Gm().currentLevel->totalArea, 0.0);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    ASSERT_EQ(Gui().navPanel.size(), 1u);
    EXPECT_EQ(Gm().image_levelProgressBar->fillAmount(), 0.0f);
    EXPECT_EQ(SliceableCount(), FirstLevel().items.size());
    EXPECT_EQ(core::Time::timeScale(), 1.0f);

    // Every screen the game opens has its panel, and exactly one is the first.
    int first = 0;
    for (VelaScreenName name : {VelaScreenName::GamePlay, VelaScreenName::Settings, VelaScreenName::LevelComplete,
                                VelaScreenName::OutOfMoves, VelaScreenName::Loader, VelaScreenName::PopUpMessage,
                                VelaScreenName::RatingPopUp, VelaScreenName::LevelFail}) {
        // Counted anew for each screen name, while the count of first screens runs on across all
        // names. The names listed are distinct, so a panel adds to that total at most once.
        int panels = 0;
        for (const auto& p : Gui().panels) {
            const VelaScreen* s = p->GetComponent<VelaScreen>();
            panels += s->screenName == name;
            first += s->screenName == name && s->firstScreen;
        }
        EXPECT_EQ(panels, 1) << "screen " << int(name);
    }
    EXPECT_EQ(first, 1);
}

TEST_F(PlayScenarioTest, TheStoredSolutionStrokeCutsTheItemAndItsPiecesFeedTheBlender) {
    Launch();
    Settle();
    const StrokeData& s = FirstLevel().solution.at(0);
    // Compared instead of a fixed number, since how many pieces a cut leaves depends on the item's
    // shape.
    const size_t before = SliceableCount();
    Stroke(s.a, s.b);

    EXPECT_GT(SliceableCount(), before) << "the item was cut into pieces";
    // The stroke costs one move however many pieces it makes, and the counter on screen has to
    // agree with the manager's value.
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed - 1);
    EXPECT_EQ(MovesShown(), std::to_string(FirstLevel().movesAllowed - 1));
    EXPECT_TRUE(Played("knife_cut"));
    EXPECT_TRUE(Played("splat"));
    EXPECT_EQ(runtime->haptics().Count(core::HapticPreset::HeavyImpact), 1u);

    // The halves tip off the pedestal and go down the funnel into the blender.
    ASSERT_TRUE(RunUntil([&] { return Gm().percentCompleted > 0; }, 8.0f)) << "nothing reached the blender";
    EXPECT_GT(Gm().image_levelProgressBar->fillAmount(), 0.0f);
    // The bar is the percentage over 100, held at 1: 40 percent fills 0.4, and anything above 100
    // still fills 1.
    EXPECT_FLOAT_EQ(Gm().image_levelProgressBar->fillAmount(), std::min(1.0f, Gm().percentCompleted / 100.0f));
    EXPECT_TRUE(Played("shred"));
    // At least one rather than exactly one, because more than one piece may have arrived by now.
    EXPECT_GE(runtime->haptics().Count(core::HapticPreset::Success), 1u);
    Run(0.2f);
    EXPECT_FALSE(core::WaterParticle::SwitchedOn(*core::World::Current()).empty()) << "the liquid rises with the progress";
    EXPECT_EQ(Gm().percentLost, 0.0f) << "nothing leaves the field";
}

TEST_F(PlayScenarioTest, AStrokeThatMissesCostsNothing) {
    Launch();
    Settle();
    Stroke({-2.5f, 2.5f}, {-1.8f, 3.2f}); // beside the melon
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed);
    // The swing sound plays even though nothing is hit, which shows that the stroke was received
    // and that the unchanged move count is not due to a lost touch.
    EXPECT_TRUE(Played("knife_swing"));
    EXPECT_EQ(SliceableCount(), FirstLevel().items.size());
}

TEST_F(PlayScenarioTest, WinningOpensLevelCompleteAndAdvancesTheStoredLevel) {
    Launch();
    Settle();
    PlaySolution(FirstLevel());
    // The solution's strokes are done, but pieces may still be on their way, so the win gets up to
    // 25 seconds. On a timeout the message tells how much was consumed and lost.
    ASSERT_TRUE(RunUntil([&] { return IsOpen(VelaScreenName::LevelComplete); }, 25.0f))
        << "consumed " << Gm().percentCompleted << " %, lost " << Gm().percentLost << " %";
    EXPECT_GE(Gm().starsAchieved, FirstLevel().requiredStarsForLevel);
    // The stored level moves on with the win itself, before the next-level button is tapped. The
    // same check at the end shows that the tap does not advance it a second time.
    EXPECT_EQ(StoredLevel(), 2);
    // The stars come one by one on the real clock, then the next level is offered.
    ASSERT_TRUE(RunUntil([&] { return Object("NextLevelButton") != nullptr && Played("win"); }, 6.0f));
    EXPECT_TRUE(Object("Star1"));
    EXPECT_TRUE(Played("star/1"));

    ASSERT_TRUE(Tap("NextLevelButton"));
    Run(0.1f);
    EXPECT_EQ(TextOf("LevelTitle"), "Level 2");
    EXPECT_EQ(Gm().currentMoves, runtime->levels().levelData.at(1).movesAllowed);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    EXPECT_EQ(StoredLevel(), 2);
}

TEST_F(PlayScenarioTest, OutOfMovesStopsTheClockAndAWatchedVideoGivesFiveMore) {
    Launch();
    Run(2.2f); // the ad network starts two seconds in
    // Injected after the network's start-up wait; the later tap on the video button relies on an
    // ad being available. The 2.2 seconds also take the test past the start-up curtain.
    runtime->scriptedAds()->Inject(core::AdEvent::Availability(true));
    Run(0.1f);
    // Thin slices off the top of whatever is highest: each cuts, none decides the level.
    for (int move = 0; move < FirstLevel().movesAllowed; ++move) {
        // Chosen again for every move, since the previous cut changed the set of pieces. The pick
        // goes by area, which leaves the most material for the cuts still to come.
        core::Sliceable2D* largest = nullptr;
        for (core::Sliceable2D* piece : core::Slicer::ActiveSliceables())
            if (!largest || piece->WorldArea() > largest->WorldArea()) largest = piece;
        ASSERT_TRUE(largest);
        // Starts far below the field so that the first outline point replaces it. The check after
        // the loop stops the test if the chosen piece has sunk to -3 or lower.
        float top = -100;
        for (const auto& p : largest->WorldOutline().outer) top = std::max(top, float(p.y));
        ASSERT_GT(top, -3.0f);
        const int before = Gm().currentMoves;
        // A level stroke from -2.7 to 2.7, a quarter unit under the top point: a top at 1.5 is cut
        // at 1.25.
        Stroke({-2.7f, top - 0.25f}, {2.7f, top - 0.25f});
        // Asserted on each stroke, because a single miss would leave a move over and the
        // out-of-moves offer would never come.
        ASSERT_EQ(Gm().currentMoves, before - 1) << "stroke " << move << " at y " << top - 0.25f << " cut nothing";
        Run(0.3f);
    }
    // The watch looks every 3 s and gives pieces in the air one more look before the offer.
    ASSERT_TRUE(RunUntil([&] { return Top() == VelaScreenName::OutOfMoves; }, 8.0f));
    // The clock is stopped, yet stepping the runtime still handles touches, so the button below
    // can be tapped.
    EXPECT_EQ(core::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Gm().levelCompleted);

    EXPECT_EQ(MovesShown(), "0");

    ASSERT_TRUE(Tap("WatchVideoContinueButton"));
    EXPECT_EQ(runtime->scriptedAds()->CountOf("showRewardedVideo"), 1);
    // The reward is reported before the ad closes, and the checks come after both. Moves were at
    // 0, so five more make exactly 5.
    runtime->scriptedAds()->Inject(core::AdEventKind::RewardedVideoAdRewarded);
    runtime->scriptedAds()->Inject(core::AdEventKind::RewardedVideoAdClosed);
    Run(0.1f);
    EXPECT_EQ(Gm().currentMoves, 5);
    EXPECT_EQ(MovesShown(), "5");
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
}

TEST_F(PlayScenarioTest, WithNoVideoTheOfferExplainsAndDecliningReplaysTheLevel) {
    Launch();
    Run(2.2f);
    // Set directly, so no piece is cut and no star is earned. That matters for the last part of
    // the test, where declining replays the level.
    Gm().currentMoves = 0; // spent without deciding the level
    ASSERT_TRUE(RunUntil([&] { return Top() == VelaScreenName::OutOfMoves; }, 8.0f));
    ASSERT_TRUE(Tap("WatchVideoContinueButton"));
    Run(0.1f);
    EXPECT_EQ(Top(), VelaScreenName::PopUpMessage);
    // Top gives just the uppermost screen, while IsOpen searches the whole stack, so together they
    // show the message on top with the offer still beneath it.
    EXPECT_TRUE(IsOpen(VelaScreenName::OutOfMoves)) << "the message lies over the offer";
    EXPECT_NE(TextOf("PopUpMessageText").find("video"), std::string::npos);
    ASSERT_TRUE(Tap("PopUpOkButton"));
    EXPECT_EQ(Top(), VelaScreenName::OutOfMoves);

    // No stars yet: declining plays the same level again.
    ASSERT_TRUE(Tap("NoThanksButton"));
    Run(0.1f);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    // The full allowance is back and the stored level is still 1, so the level was restarted and
    // not merely resumed with its spent moves.
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed);
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
}

TEST_F(PlayScenarioTest, StrokesNeverCutBehindAPopUp) {
    Launch();
    Settle();
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_EQ(Top(), VelaScreenName::Settings);
    // The same stroke is used twice. It cuts once Settings is closed, which proves that the first
    // try was held back by the open screen and not by a poor aim.
    const StrokeData& s = FirstLevel().solution.at(0);
    Stroke(s.a, s.b);
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed);
    EXPECT_EQ(SliceableCount(), FirstLevel().items.size());

    ASSERT_TRUE(Tap("SettingsCloseButton"));
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    Stroke(s.a, s.b);
    EXPECT_EQ(Gm().currentMoves, FirstLevel().movesAllowed - 1);
}

} // namespace
} // namespace scenetest
