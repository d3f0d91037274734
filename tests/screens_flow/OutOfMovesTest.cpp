// The out-of-moves offer with the controller's watch, the advert layer over the scripted SDK,
// the message pop-up over it, and the fail screen's controls.
#include "ScreensScene.h"

using namespace sftest;

namespace {

// Each test lets the moves run out on a launched scene and then answers the offer by button, with
// the scripted SDK events standing for the advert's outcome. The clock is stopped when the offer
// opens, and who starts it again, and when, is a large part of what is checked. The stored level
// number and the identity of the game manager tell whether the level was completed, continued or
// reloaded.
class OutOfMovesTest : public ScreensScene {};

struct DeclineCase {
    int required, stars;
    bool complete;
};

// Rows lie on both sides of the limit. Zero required stars are met by zero, an equal count is
// enough, and extra stars do no harm.
TEST_F(OutOfMovesTest, DecliningCompletesTheLevelOnlyWithTheRequiredStars) {
    const DeclineCase cases[] = {{0, 0, true}, {1, 0, false}, {2, 1, false}, {2, 2, true}, {3, 2, false}, {1, 2, true}};
    for (const DeclineCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stars << " of " << c.required << " required stars");
        store.DeleteAll();
        NewRun();
        Launch();
        // Written to the running level after the launch, so the template's own requirement does
        // not matter here.
        Gm()->currentLevel->requiredStarsForLevel = c.required;
        Gm()->starsAchieved = c.stars;
        RunOutOfMoves();
        ASSERT_EQ(Top(), VelaScreenName::OutOfMoves);
        ASSERT_EQ(core::Time::timeScale(), 0.0f);
        // The handle turns empty when its object is destroyed, so it can tell a reloaded scene
        // from the same one without touching a dead object.
        const core::Ref<GameManager> before(Gm());

        ASSERT_TRUE(Click("NoThanksButton"));
        Frame();
        if (c.complete) {
            EXPECT_EQ(Gm(), before.Get());
            EXPECT_EQ(Top(), VelaScreenName::LevelComplete);
            // With the offer still open beneath the new screen there would be three entries.
            EXPECT_EQ(Gui()->navPanel.size(), 2u) << "the offer was closed first";
            EXPECT_EQ(StoredLevel(), 2);
            EXPECT_EQ(core::Time::timeScale(), 0.0f);
            Run(1.5);
            EXPECT_TRUE(Shown("NextLevelButton")) << "the screen runs with the clock stopped";
        } else {
            EXPECT_FALSE(before) << "the scene was reloaded";
            EXPECT_EQ(PlayedTemplate(), "Level1");
            // The reload after a refusal counts nothing, so the same level is played again.
            EXPECT_EQ(StoredLevel(), 1);
            EXPECT_EQ(core::Time::timeScale(), 1.0f);
            EXPECT_EQ(Top(), VelaScreenName::GamePlay);
        }
    }
}

TEST_F(OutOfMovesTest, AWatchedVideoGivesExactlyFiveMovesWithTheClockRunning) {
    Launch();
    MakeVideoAvailable();
    RunOutOfMoves();
    ASSERT_EQ(Top(), VelaScreenName::OutOfMoves);
    ASSERT_TRUE(Click("WatchVideoContinueButton"));
    EXPECT_EQ(sdk.CountOf("showRewardedVideo"), 1);
    EXPECT_EQ(core::Time::timeScale(), 0.0f) << "stopped while the video plays";
    // The click only starts the video. The moves are paid when it closes, so none may be there
    // yet.
    EXPECT_EQ(Gm()->currentMoves, 0);

    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    Settle();
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    EXPECT_FALSE(Shown("OutOfMovesPanel"));
    EXPECT_EQ(Gm()->currentMoves, 5);
    EXPECT_EQ(Get<core::Text>("MovesText")->text, "5");
    // A stray second close pays nothing.
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    // Events are handled when the test settles, so the balance is read after that. A payment for
    // each close event would show 10 here.
    Settle();
    EXPECT_EQ(Gm()->currentMoves, 5);

    // Running out again opens the offer again.
    RunOutOfMoves();
    EXPECT_EQ(Top(), VelaScreenName::OutOfMoves);
    EXPECT_EQ(core::Time::timeScale(), 0.0f);
}

TEST_F(OutOfMovesTest, NoVideoAfterAllRestartsTheClockAndKeepsTheOffer) {
    Launch();
    MakeVideoAvailable();
    RunOutOfMoves();
    ASSERT_TRUE(Click("WatchVideoContinueButton"));
    // The failure arrives after the click was accepted, which is a different path from having no
    // video at all. It pays nothing and leaves the offer open.
    sdk.Inject(core::AdEvent::Failure(core::AdEventKind::RewardedVideoAdShowFailed, {509, "no fill"}));
    Settle();
    EXPECT_EQ(core::Time::timeScale(), 1.0f);
    EXPECT_EQ(Top(), VelaScreenName::OutOfMoves);
    EXPECT_EQ(Gm()->currentMoves, 0);
    // The clock runs, but nothing stacks up behind the offer while the player chooses.
    const size_t depth = Gui()->navPanel.size();
    // With the clock running and still no moves left, a repeated check could open the offer again
    // and again. An unchanged stack depth after seven seconds rules that out.
    Run(7.0);
    EXPECT_EQ(Gui()->navPanel.size(), depth);
    EXPECT_EQ(Gm()->currentMoves, 0);
    EXPECT_TRUE(Click("NoThanksButton")) << "the player can still choose";
}

TEST_F(OutOfMovesTest, WithoutAVideoTheMessageLiesOverTheOfferUntilClosed) {
    Launch();
    RunOutOfMoves();
    ASSERT_TRUE(Click("WatchVideoContinueButton"));
    EXPECT_EQ(Top(), VelaScreenName::PopUpMessage);
    EXPECT_TRUE(Shown("OutOfMovesPanel")) << "the offer stays visible beneath";
    EXPECT_EQ(core::Time::timeScale(), 0.0f);
    EXPECT_EQ(sdk.CountOf("showRewardedVideo"), 0);
    // The message does not go away by itself. Only its close button returns to the offer, and the
    // clock stays stopped throughout.
    Run(1.0);
    EXPECT_EQ(Top(), VelaScreenName::PopUpMessage);

    ASSERT_TRUE(Click("PopUpCloseButton"));
    EXPECT_EQ(Top(), VelaScreenName::OutOfMoves);
    EXPECT_FALSE(Shown("PopUpMessagePanel"));
    EXPECT_EQ(core::Time::timeScale(), 0.0f);

    // Once a video is ready the same button pays out.
    MakeVideoAvailable();
    ASSERT_TRUE(Click("WatchVideoContinueButton"));
    sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
    Settle();
    EXPECT_EQ(Gm()->currentMoves, 5);
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
}

TEST_F(OutOfMovesTest, TheFailScreensControlsRetryOrSkip) {
    // The second value is the level expected afterwards: retry stays on 1, skip moves the stored
    // number on to 2 without a completion.
    const std::pair<const char*, int> cases[] = {{"RetryButton", 1}, {"SkipButton", 2}};
    for (const auto& [button, level] : cases) {
        SCOPED_TRACE(button);
        store.DeleteAll();
        NewRun();
        Launch();
        core::Time::SetTimeScale(0); // as the controller does when the level is lost
        Gui()->OpenScreenExplicitly(VelaScreenName::LevelFail);
        ASSERT_TRUE(Click(button));
        Frame();
        EXPECT_EQ(StoredLevel(), level);
        EXPECT_EQ(PlayedTemplate(), "Level" + std::to_string(level));
        // The clock was stopped before the click, so the new scene has to start it again or the
        // level would stand still.
        EXPECT_EQ(core::Time::timeScale(), 1.0f);
        EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    }
}

} // namespace
