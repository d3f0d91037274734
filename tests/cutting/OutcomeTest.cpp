/*
 * Checks how a level ends, by feeding consumed and lost shares and move counts to the game manager
 * and reading the top screen, the clock and the confetti. An ending can come from a check 0.5 s
 * after consumed area is reported, from a watch whose ticks fall at 3 s and 6 s, or, in bonus
 * levels, from a test made within the report itself. Time moves just when a test advances it, so
 * the steps are summed to land shortly before and after a deadline. Shares are given as plain
 * numbers, except where one test drops a real piece into the blender.
 */
#include "CuttingScene.h"
#include "core/Log.h"

using namespace cutting;

namespace {

class OutcomeTest : public CuttingScene {
protected:
    // Looks through the whole navigation stack, so a level-complete screen that lies under another
    // one is counted too. Null entries add nothing; any other entry is expected to carry a
    // VelaScreen.
    int LevelCompleteEntries() const {
        int n = 0;
        for (const auto& p : NavStack())
            n += p && p->GetComponent<VelaScreen>()->screenName == VelaScreenName::LevelComplete;
        return n;
    }
    // Judges a star by the picture it shows, so the display is tested separately from the
    // starsAchieved count.
    bool Filled(const core::Ref<core::Image>& star) const { return star->picture == filled; }
};

// ---- progress and stars ------------------------------------------------------------------------

struct StarCase {
    const char* name;
    std::vector<float> consumed; // successive consumed shares
    int stars;
    bool star1, star2, star3;
    // Expected fill from 0 to 1, which is the summed shares divided by 100 and capped: 80 + 30
    // gives 1.0, not 1.1.
    float bar;
};

// Stars follow the running sum and a threshold counts once it is reached: 19.99 gives none, 20
// gives one. In the row with 45 and 40 the first call earns one star and the second goes from 45
// to 85, past both 50 and 80, so one call must be able to award two stars.
TEST_F(OutcomeTest, ConsumedSharesFillTheBarAndTheStarsAtTwentyFiftyAndEighty) {
    const StarCase cases[] = {
        {"nothing yet", {}, 0, false, false, false, 0},
        {"just below one star", {19.99f}, 0, false, false, false, 0.1999f},
        {"exactly one star", {20}, 1, true, false, false, 0.2f},
        {"two pieces to two stars", {30, 20}, 2, true, true, false, 0.5f},
        {"45 to 85 in one piece fills all three at once", {45, 40}, 3, true, true, true, 0.85f},
        {"the bar stops at full", {80, 30}, 3, true, true, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new load for each row keeps the shares of the previous row out of this sum.
        Load();
        // No time passes before the reads below, so the stars and the bar have to be updated
        // within the call.
        for (float p : c.consumed) Gm().IncreaseLevelProgress(p);
        EXPECT_EQ(Gm().starsAchieved, c.stars);
        EXPECT_EQ(Filled(Gm().image_star1), c.star1);
        EXPECT_EQ(Filled(Gm().image_star2), c.star2);
        EXPECT_EQ(Filled(Gm().image_star3), c.star3);
        EXPECT_NEAR(Gm().image_levelProgressBar->fillAmount(), c.bar, 1e-4f);
    }
}

TEST_F(OutcomeTest, LostAreaMovesNeitherTheBarNorTheStars) {
    Load();
    Gm().IncreaseLevelProgress(10);
    // Together with the 10 consumed this makes 80, which would be worth three stars if lost area
    // counted towards them.
    Gm().ReportLostPercentage(70);
    EXPECT_FLOAT_EQ(Gm().percentLost, 70);
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 10);
    EXPECT_EQ(Gm().starsAchieved, 0);
    EXPECT_NEAR(Gm().image_levelProgressBar->fillAmount(), 0.1f, 1e-6f);
    EXPECT_FALSE(Filled(Gm().image_star1));
}

TEST_F(OutcomeTest, AMoveIsSpentOnlyWhileMovesRemain) {
    moves = 1;
    Load();
    Gm().MoveUtilized();
    EXPECT_EQ(Gm().currentMoves, 0);
    EXPECT_EQ(Gm().text_currentMoves->text, "0");
    Gm().MoveUtilized();
    EXPECT_EQ(Gm().currentMoves, 0) << "never below zero";
}

// ---- the decision --------------------------------------------------------------------------------

enum class Outcome { Won, Failed, Offer };

struct DecisionCase {
    const char* name;
    // Percentages of the level. They add up to 100 in each row, so the rows differ just in
    // required stars and moves left.
    float consumed, lost;
    int requiredStars;
    int movesLeft;
    Outcome outcome;
};

TEST_F(OutcomeTest, ConsumedPlusLostAreaDecidesTheLevelWhileMovesRemain) {
    // A consumed share of 60 earns two stars, being past 50 and below 80. That is enough when two
    // are required and too few when three are. The last row has its stars as well, yet gets no
    // decision because no move is left.
    const DecisionCase cases[] = {
        {"enough stars: won", 60, 40, 2, 3, Outcome::Won},
        {"too few stars: failed", 60, 40, 3, 3, Outcome::Failed},
        {"no moves: the check is silent and the offer follows", 60, 40, 2, 0, Outcome::Offer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 60 nor 40 reaches 100 alone, so the check can decide only by adding the two.
        decisionPercentage = 100;
        requiredStars = c.requiredStars;
        Load();
        // Written after Load, straight into the manager, so no strokes are needed to use the moves
        // up.
        Gm().currentMoves = c.movesLeft;
        core::LogCapture log;
        Gm().ReportLostPercentage(c.lost); // no check of its own
        Gm().IncreaseLevelProgress(c.consumed);
        // The two steps end 0.45 s and 0.55 s after the share, on either side of the 0.5 s wait.
        Advance(0.45);
        EXPECT_FALSE(Gm().isTotalPerecentageCompleted) << "the check waits 0.5 s";
        Advance(0.1);
        EXPECT_EQ(Gm().isTotalPerecentageCompleted, c.outcome != Outcome::Offer);
        EXPECT_EQ(log.Contains("Total Percentage = 100"), c.outcome != Outcome::Offer);
        // Ends 7.55 s after the load, which leaves room for the slowest outcome: the offer needs
        // the ticks at 3 s and 6 s and then a field at rest.
        Advance(7);
        switch (c.outcome) {
        case Outcome::Won:
            EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
            EXPECT_EQ(core::Time::timeScale(), 1) << "play goes on behind the level-complete screen";
            EXPECT_EQ(ConfettiBursts(), 1);
            break;
        case Outcome::Failed:
            EXPECT_EQ(TopScreen(), VelaScreenName::LevelFail);
            EXPECT_EQ(core::Time::timeScale(), 0);
            EXPECT_EQ(ConfettiBursts(), 0);
            break;
        case Outcome::Offer:
            EXPECT_EQ(TopScreen(), VelaScreenName::OutOfMoves);
            EXPECT_EQ(core::Time::timeScale(), 0);
            EXPECT_FALSE(IsOpen(VelaScreenName::LevelComplete));
            EXPECT_FALSE(IsOpen(VelaScreenName::LevelFail));
            break;
        }
    }
}

TEST_F(OutcomeTest, TheFailScreenOpensOneSecondAfterTheDecisionAndStopsTheClock) {
    decisionPercentage = 50;
    requiredStars = 3;
    Load();
    // 55 passes the decision percentage with two of the three required stars. The check therefore
    // fails the level at 0.5 s, long before the watch's first tick could interfere.
    Gm().IncreaseLevelProgress(55);
    Advance(0.55);
    ASSERT_TRUE(Gm().isTotalPerecentageCompleted);
    // Now 1.45 s after the share. The decision fell at 0.5 s, so the screen is due at 1.5 s, and
    // the next step ends at 1.6 s.
    Advance(0.9);
    EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay);
    EXPECT_EQ(core::Time::timeScale(), 1);
    Advance(0.15);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelFail);
    EXPECT_EQ(core::Time::timeScale(), 0);
}

// ---- running out of moves ------------------------------------------------------------------------

TEST_F(OutcomeTest, TheFirstTickWithoutMovesIsAGraceTickAndTheSecondOpensTheOffer) {
    Load();
    Gm().currentMoves = 0;
    Gm().IncreaseLevelProgress(30);
    Advance(3.05);
    EXPECT_EQ(Gm().oom, 1) << "grace: pieces in the air get 3 s more";
    EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay);
    EXPECT_EQ(core::Time::timeScale(), 1);
    // At 6.05 s the second tick has passed, but it only begins the wait for a resting field.
    Advance(3.0);
    EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay) << "the field must be at rest for a moment first";
    Advance(GameManager::kRestSeconds + 0.02);
    EXPECT_EQ(TopScreen(), VelaScreenName::OutOfMoves);
    EXPECT_EQ(Gm().oom, 0);
    EXPECT_EQ(core::Time::timeScale(), 0);
    Advance(10);
    // The two entries are the game screen and the offer above it.
    EXPECT_EQ(NavStack().size(), 2u) << "the watch ended with the offer: nothing more opens";
}

TEST_F(OutcomeTest, APieceArrivingDuringTheGraceTickWinsTheLevelInstead) {
    Load();
    Gm().currentMoves = 0;
    Gm().IncreaseLevelProgress(30);
    Advance(4);
    // The check this call starts stays silent because no moves are left, so the win has to come
    // from the watch.
    Gm().IncreaseLevelProgress(65); // 95 %, past the decision percentage of 90
    Advance(2.1);                   // the tick at 6 s
    EXPECT_TRUE(Gm().levelCompleted);
    EXPECT_FALSE(IsOpen(VelaScreenName::OutOfMoves));
    Advance(1);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

TEST_F(OutcomeTest, TheLastMoveSpentWithThreeStarsWinsAtTheNextTickWithoutGrace) {
    Load();
    // With 85 the level can be won by its stars alone, since the percentage falls short. The
    // delayed check has nothing to decide either.
    Gm().IncreaseLevelProgress(85); // three stars, below the decision percentage of 90
    Gm().currentMoves = 0;
    Advance(2.9);
    EXPECT_FALSE(Gm().levelCompleted);
    Advance(0.15);
    EXPECT_TRUE(Gm().levelCompleted);
    // Still 0, so this tick won outright instead of being used up as the grace tick.
    EXPECT_EQ(Gm().oom, 0);
    EXPECT_EQ(ConfettiBursts(), 1) << "confetti at once";
    EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay);
    Advance(1);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

TEST_F(OutcomeTest, AContinuationAddsFiveMovesRestartsTheClockAndTheWatchWithItsGraceTick) {
    Load();
    Gm().currentMoves = 0;
    Advance(6.05 + GameManager::kRestSeconds);
    ASSERT_EQ(TopScreen(), VelaScreenName::OutOfMoves);
    // The offer's video was watched: the screen closes itself, then the controller continues.
    Gui().Back();
    Gm().MovesPurchasedToContinue();
    EXPECT_EQ(core::Time::timeScale(), 1);
    EXPECT_EQ(Gm().currentMoves, 5);
    EXPECT_EQ(Gm().text_currentMoves->text, "5");
    // Brings the count back to zero right away, so the new watch meets the same situation as the
    // first one.
    for (int i = 0; i < 5; ++i) Gm().MoveUtilized();
    // The steps end 2.95 s and 3.05 s after the continuation, which shows that the new watch
    // counts from there and not from the load.
    Advance(2.95);
    EXPECT_EQ(Gm().oom, 0) << "a full 3 s wait first";
    Advance(0.1);
    EXPECT_EQ(Gm().oom, 1) << "a second run-out gets its own grace tick";
    EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay);
    Advance(3 + GameManager::kRestSeconds);
    EXPECT_EQ(TopScreen(), VelaScreenName::OutOfMoves);
    EXPECT_EQ(core::Time::timeScale(), 0);
}

// The offer stops the clock and freezes what is in the air, so it waits for the field to come to
// rest: a piece still falling into the blender can win the level first.
TEST_F(OutcomeTest, TheOfferWaitsUntilTheFieldHasSettledAndWhatSettledDecides) {
    struct Case {
        const char* name;
        float fallSpeed;    // of one piece, the moment the second tick comes
        bool reachesBlender; // the piece is worth enough to win when consumed
        VelaScreenName expected;
        // Seconds the loop below may run, starting 5.9 s after the load. The 0.5 s on top of the
        // cap covers the 0.1 s left until the second tick, with some to spare.
        double within;
    };
    const Case cases[] = {
        {"a piece falling into the blender wins", 3.0f, true, VelaScreenName::LevelComplete, 3.0},
        {"a piece that never settles: the offer after the cap", 0.0f, false, VelaScreenName::OutOfMoves,
         GameManager::kSettleCapSeconds + 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemGravity = c.reachesBlender ? 1.0f : 0.0f;
        items = {ItemSpec{0.2f, 0.2f, {0, 3, 0}}};
        Load();
        // The 0.2 values of the item are half sizes, so its area is 0.4 x 0.4 = 0.16 and the piece
        // is worth 100 percent. Added to the 30 already consumed, it passes the decision
        // percentage.
        Gm().currentLevel->totalArea = 0.16; // the item is the whole level
        Blender().sliceMinPercentage = 101;  // consumed at its first touch, whatever its size
        Gm().currentMoves = 0;
        Gm().IncreaseLevelProgress(30);
        core::GameObject* piece = Pieces().front();
        auto* body = piece->GetComponent<core::Rigidbody2D>();
        // Keeps the piece hanging where it is, so that it cannot reach the blender before the
        // second tick is near.
        body->SetGravityScale(0);
        Advance(5.9); // the grace tick has run; the second tick comes at 6 s
        ASSERT_EQ(TopScreen(), VelaScreenName::GamePlay);
        body->SetGravityScale(c.reachesBlender ? 1.0f : 0.0f);
        body->SetVelocity({0, -c.fallSpeed});
        // Goes frame by frame so that the drift can be renewed each time, and stops at the first
        // screen that replaces the game screen.
        for (int frame = 0; frame < int(c.within / kFrame) && TopScreen() == VelaScreenName::GamePlay; ++frame) {
            // Without this renewal the piece might come to rest, and the offer would then open for
            // that reason instead of at the cap.
            if (!c.reachesBlender) body->SetVelocity({1.0f, 0}); // keeps drifting
            Advance(kFrame);
        }
        EXPECT_EQ(TopScreen(), c.expected);
        EXPECT_EQ(Gm().levelCompleted, c.expected == VelaScreenName::LevelComplete);
    }
}

// ---- winning ---------------------------------------------------------------------------------

TEST_F(OutcomeTest, ABonusLevelIsWonByThePieceThatReachesTheDecisionPercentage) {
    levelType = LevelType::BONUS;
    requiredStars = 0;
    Load();
    ASSERT_EQ(Gm().currentMoves, GameManager::kBonusLevelMoves) << "a bonus level's budget";
    Gm().IncreaseLevelProgress(89);
    EXPECT_FALSE(Gm().levelCompleted);
    // Makes exactly 90, so reaching the decision percentage is enough. No time has passed since
    // the load, which rules out the delayed check and the watch.
    Gm().IncreaseLevelProgress(1);
    EXPECT_TRUE(Gm().levelCompleted) << "the bonus test wins at once";
    EXPECT_EQ(ConfettiBursts(), 1);
    Advance(1.05);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

TEST_F(OutcomeTest, ABonusLevelIsAlsoWonByTheCheckWhenLostAreaCompletesTheTotal) {
    levelType = LevelType::BONUS;
    requiredStars = 0;
    Load();
    Gm().ReportLostPercentage(40);
    // 40 lost and 55 consumed make 95. The immediate bonus test sees just the 55, while the check
    // 0.5 s later adds the lost area and wins.
    Gm().IncreaseLevelProgress(55);
    EXPECT_FALSE(Gm().levelCompleted) << "consumed area alone is below 90";
    Advance(0.55);
    EXPECT_TRUE(Gm().levelCompleted);
    Advance(1);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

TEST_F(OutcomeTest, SeveralWinTriggersGiveOneConfettiBurstAndOneLevelCompleteScreen) {
    levelType = LevelType::BONUS;
    requiredStars = 0;
    decisionPercentage = 50;
    Load();
    Gm().IncreaseLevelProgress(60); // bonus test, and a check 0.5 s later
    Gm().IncreaseLevelProgress(30); // another bonus test and check
    Advance(3.1);                   // the watch finds the decision percentage passed as well
    EXPECT_EQ(ConfettiBursts(), 1);
    // Counted over the whole stack, because a second level-complete screen would look the same
    // from the top.
    EXPECT_EQ(LevelCompleteEntries(), 1);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

// Below 80 % the decision percentage can be reached by consumed area alone without the required
// stars: the watch starts the win sequence, a decision check the fail sequence. Whichever order
// they come in, the player ends up on a screen that leads out of the level.
TEST_F(OutcomeTest, WhenTheWatchAndTheCheckDisagreeThePlayerIsNeverStuck) {
    struct Case {
        const char* name;
        double consumeAt; // seconds after the load; the watch ticks at 3 s
        bool levelCompleteOpened;
    };
    // In the first row the check fails the level at 0.6 s and the fail screen stops the clock at
    // 1.6 s, so the tick at 3 s never comes. In the second the watch wins at 3 s and its screen
    // opens at 4 s, but the check due at 3.3 s still fails the level and its screen follows at 4.3
    // s.
    const Case cases[] = {
        {"the check decides first: the stopped clock holds the win back", 0.1, false},
        {"the watch wins first: the fail screen opens over the level-complete screen", 2.8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        decisionPercentage = 60;
        requiredStars = 3;
        Load();
        Advance(c.consumeAt);
        Gm().IncreaseLevelProgress(65); // two stars
        Advance(10);
        EXPECT_EQ(TopScreen(), VelaScreenName::LevelFail);
        EXPECT_EQ(core::Time::timeScale(), 0);
        EXPECT_EQ(IsOpen(VelaScreenName::LevelComplete), c.levelCompleteOpened);
        EXPECT_FALSE(IsOpen(VelaScreenName::OutOfMoves));
        EXPECT_EQ(LevelCompleteEntries(), c.levelCompleteOpened ? 1 : 0);

        // The fail screen's retry leaves the level: a fresh level with the clock running.
        Gm().RetryLevel();
        // Two frames are given for the retry to take effect before the new level is read.
        world->Step(kFrame);
        world->Step(kFrame);
        EXPECT_EQ(core::Time::timeScale(), 1);
        EXPECT_EQ(TopScreen(), VelaScreenName::GamePlay);
        // One entry means that the fail screen is gone, and in the second row the level-complete
        // screen beneath it as well.
        EXPECT_EQ(NavStack().size(), 1u);
        EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    }
}

} // namespace
