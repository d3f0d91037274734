// The level-complete screen in the game scene: the stars timeline on real time, the rating
// pop-up or interstitial at its end, the bonus fill and its bookkeeping, the sections and the
// four buttons, and the completion counted once per scene.
#include <cmath>
#include <set>

#include "ScreensScene.h"
#include "effects/ValueTween.h"

using namespace sftest;

namespace {

// Each case seeds the store, calls NewRun and Launch, opens the screen with OpenLevelComplete and
// steps frames, then compares what is shown, played, stored and asked of the scripted SDK. The
// store outlives NewRun, which is how the tests set up earlier progress and how they close and
// restart the game. Seeds and authored values have to be in place before Launch, because the scene
// reads them from there on. The tests with case tables share one fixture between rows, so each row
// starts by wiping the store.
class LevelCompleteTest : public ScreensScene {};

// ---- stars ------------------------------------------------------------------------------------

struct TimelineCase {
    int stars;
    float timeScale;
    // The number of the level about to be completed. Completing it stores this plus one, so a row
    // with 4 ends with 5 stored.
    int storedLevelBefore;
    bool rating; // the stored number becomes 3
};

// Covers 0 to 3 stars, each with the clock running and stopped. The stopped rows only pass if the
// waits count real time, since game time never moves in them.
TEST_F(LevelCompleteTest, StarsRevealOnRealTimeThenTheRatingPopUpOrAnInterstitial) {
    const TimelineCase cases[] = {
        {0, 1, 1, false}, {1, 1, 4, false}, {2, 1, 2, true}, {3, 1, 6, false},
        {0, 0, 2, true},  {1, 0, 7, false}, {2, 0, 1, false}, {3, 0, 2, true},
    };
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stars << " stars at time scale " << c.timeScale << ", stored level "
                                          << c.storedLevelBefore);
        store.DeleteAll();
        store.SetInt("currentLevel", c.storedLevelBefore);
        NewRun();
        Launch();
        core::Time::SetTimeScale(c.timeScale);
        // Two origins are kept: real time to measure the timeline from, and game time to show
        // later that a stopped clock really stood still.
        const double gameClock = core::Time::time();
        const double t0 = core::Time::realtimeSinceStartup();
        OpenLevelComplete(c.stars);

        // The moment each star appears, and when the advert request or the pop-up came.
        std::vector<double> starShown(3, -1);
        double ending = -1;
        // The longest timeline ends at 0.5 + 3 * 0.3 = 1.4 s, so two seconds leave room for frame
        // lateness and for the fill to finish.
        while (core::Time::realtimeSinceStartup() - t0 < 2.0) {
            Frame();
            const double now = core::Time::realtimeSinceStartup() - t0;
            for (int i = 0; i < 3; ++i)
                if (starShown[size_t(i)] < 0 && Shown("Star" + std::to_string(i + 1))) starShown[size_t(i)] = now;
            // Only the first frame with either ending is recorded. The negative start value means
            // that nothing has come yet.
            if (ending < 0 && (Top() == VelaScreenName::RatingPopUp || sdk.CountOf("showInterstitial") > 0)) ending = now;
        }

        // Every wait may end up to one frame late, and the next wait starts from there.
        auto late = [](int waits) { return waits * kFrame + 1e-6; };
        // Star i, counted from 0, is due at 0.5 + 0.3 * i: 0.5, 0.8 and 1.1 s. Lateness adds up
        // along the chain, so the third star may be three frames late but the first only one.
        for (int i = 0; i < 3; ++i) {
            if (i < c.stars) {
                EXPECT_GE(starShown[size_t(i)], 0.5 + 0.3 * i - 1e-6) << "star " << i + 1;
                EXPECT_LE(starShown[size_t(i)], 0.5 + 0.3 * i + late(i + 1)) << "star " << i + 1;
            }
            else EXPECT_LT(starShown[size_t(i)], 0) << "star " << i + 1 << " was not earned";
        }
        std::vector<std::string> expectedClips;
        for (int i = 1; i <= c.stars; ++i) expectedClips.push_back("star" + std::to_string(i));
        // The win sound takes the slot after the last earned star. With two stars it is due at 1.1
        // s, and with none it comes first, at 0.5 s.
        expectedClips.push_back("win");
        const auto plays = Plays();
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // counter. It also makes plays.back() valid, as at least the win sound is expected.
        ASSERT_EQ(plays.size(), expectedClips.size());
        for (size_t i = 0; i < plays.size(); ++i) {
            EXPECT_EQ(plays[i].first, expectedClips[i]);
            EXPECT_GE(plays[i].second - t0, 0.5 + 0.3 * double(i) - 1e-6) << plays[i].first;
            EXPECT_LE(plays[i].second - t0, 0.5 + 0.3 * double(i) + late(int(i) + 1)) << plays[i].first;
        }
        // Exact equality is intended: both values come from the same real-time clock read within
        // one frame, less the same t0. An ending even one frame later would differ.
        EXPECT_EQ(ending, plays.back().second - t0) << "in the frame of the win sound";

        EXPECT_EQ(StoredLevel(), c.storedLevelBefore + 1);
        if (c.rating) {
            EXPECT_EQ(Top(), VelaScreenName::RatingPopUp);
            EXPECT_TRUE(Shown("LevelCompletePanel")) << "the pop-up lies over the screen";
            EXPECT_EQ(sdk.CountOf("showInterstitial"), 0);
        } else {
            EXPECT_EQ(Top(), VelaScreenName::LevelComplete);
            EXPECT_EQ(sdk.CountOf("showInterstitial"), 1);
        }
        // The fill ended on real time too, and the screen left the clock alone.
        EXPECT_TRUE(Shown("NextLevelButton"));
        EXPECT_EQ(core::Time::timeScale(), c.timeScale);
        // Only the stopped rows can compare the game clock, which moves on in the others.
        if (c.timeScale == 0) { EXPECT_EQ(core::Time::time(), gameClock); }
        // The scale is global state, so it is put back before the next row launches its scene.
        core::Time::SetTimeScale(1);
    }
}

TEST_F(LevelCompleteTest, LoadingTheSceneWithThePanelVisibleCountsNothing) {
    // The panel is authored visible; the scene switches it on before the screen stack hides it.
    Launch();
    EXPECT_FALSE(Shown("LevelCompletePanel"));
    EXPECT_EQ(StoredLevel(), 1);
    // The level reads as 1 even with nothing stored, so the check above cannot tell a default from
    // a write. The missing key can.
    EXPECT_FALSE(store.HasKey("currentLevel"));
    EXPECT_FALSE(store.HasKey("IsBonusProgressed2"));
    EXPECT_FALSE(LevelComplete()->IsCompletionCounted());
    // Longer than the whole stars timeline, so one started by mistake during the load would have
    // been heard by now.
    Run(2.0);
    EXPECT_TRUE(Plays().empty());
}

// ---- bonus fill ---------------------------------------------------------------------------------

TEST_F(LevelCompleteTest, TheFillAnimatesOnceAndAReplayShowsItStill) {
    Launch();
    OpenLevelComplete(1);
    // Counted and stored at once, the progress together with its flag.
    EXPECT_EQ(StoredLevel(), 2);
    // The flag is numbered after the level that completion leads to, not the one completed:
    // finishing level 1 sets flag 2.
    EXPECT_EQ(StoredFlag(2), 1);
    EXPECT_FLOAT_EQ(StoredBonusProgress(), 0.25f);
    EXPECT_FALSE(Click("NextLevelButton")) << "no button before the fill ends";
    EXPECT_FALSE(Shown("SectionBonusUnlocked"));

    std::vector<float> fills;
    const double t0 = core::Time::realtimeSinceStartup();
    // Holds the fill in the first frame at or after 0.3 s, the sample used to judge the easing.
    float atThreeTenths = -1;
    while (core::Time::realtimeSinceStartup() - t0 < 1.2) {
        Frame();
        fills.push_back(BonusFill()->fillAmount());
        if (atThreeTenths < 0 && core::Time::realtimeSinceStartup() - t0 >= 0.3) atThreeTenths = fills.back();
        // The product is taken in double on purpose. 0.29f lies slightly below 0.29, so in double
        // it gives 28.9999992 and truncates to 28, while a float product would round up to 29.
        const int shown = int(std::trunc(double(fills.back()) * 100));
        EXPECT_EQ(BonusText(), std::to_string(shown) + "%");
    }
    // The fill may pause but must never step back, which a restarted animation would make it do.
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    // A linear one-second fill would stand at 0.3 * 0.25 = 0.075 here. Being above that but still
    // short of 0.25 shows an eased fill in progress.
    EXPECT_GT(atThreeTenths, 0.3f * 0.25f) << "eases out: ahead of a linear fill";
    EXPECT_LT(atThreeTenths, 0.25f);
    // Compared exactly, because the last step has to land on the target and not merely close to
    // it.
    EXPECT_EQ(fills.back(), 0.25f);
    EXPECT_EQ(BonusText(), "25%");
    EXPECT_TRUE(Shown("SectionLevelComplete"));
    EXPECT_TRUE(Shown("BonusPercentText"));
    EXPECT_FALSE(Shown("SectionBonusUnlocked"));
    EXPECT_FLOAT_EQ(StoredBonusProgress(), 0.25f) << "the end of the fill adds nothing more";

    // Play the same level again and win it: no progress, no animation.
    ASSERT_TRUE(Click("RestartButton"));
    Frame();
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(PlayedTemplate(), "Level1");
    OpenLevelComplete(3);
    EXPECT_EQ(StoredLevel(), 2);
    EXPECT_EQ(BonusFill()->fillAmount(), 0.25f);
    EXPECT_EQ(BonusText(), "25%");
    // With no tween on the panel, the amount was set directly. That is also why the buttons answer
    // without any frames in between.
    EXPECT_EQ(Object("LevelCompletePanel")->GetComponent<core::ValueTween>(), nullptr);
    EXPECT_TRUE(Click("NextLevelButton")) << "the buttons are there at once";
    Frame();
    EXPECT_FLOAT_EQ(StoredBonusProgress(), 0.25f);
    EXPECT_EQ(PlayedTemplate(), "Level2");
}

struct FullCase {
    float stored, increment;
    int bonusBefore, bonusAfter;
};

// Rows cover sums that reach exactly 1, one that overshoots, and the step from the last bonus item
// back to the first. For 0.9 + 0.25 = 1.15 the fill still ends at 1 and the stored progress at 0,
// so the extra 0.15 is not carried over to the next item.
TEST_F(LevelCompleteTest, AFullBonusItemUnlocksItsLevel) {
    const FullCase cases[] = {{0.8f, 0.2f, 1, 2}, {0.75f, 0.25f, 2, 3}, {0.75f, 0.25f, 3, 1}, {0.9f, 0.25f, 1, 2}};
    for (const FullCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " + " << c.increment << ", bonus item " << c.bonusBefore);
        store.DeleteAll();
        store.SetFloat("currentBonusLevelPercentageCompleted", c.stored);
        store.SetInt("currentBonusLevel", c.bonusBefore);
        store.SetInt("currentLevel", 1);
        bonusIncrementValue = c.increment;
        NewRun();
        Launch();
        OpenLevelComplete(2);

        // The images are those of the item being filled, at their natural size, tinted.
        const BonusArt& art = bonusArt[size_t(c.bonusBefore - 1)];
        EXPECT_EQ(BonusFill()->picture, art.fill);
        EXPECT_EQ(Get<core::Image>("BonusBackground")->picture, art.background);
        EXPECT_EQ(Get<core::Image>("BonusMain")->picture, art.main);
        EXPECT_EQ(BonusFill()->color.r, art.color.r);
        EXPECT_EQ(Object("BonusMain")->GetComponent<core::RectTransform>()->sizeDelta.x, float(art.main.width()));

        std::set<std::string> texts;
        for (int i = 0; i < 160; ++i) {
            Frame();
            // The percent text is hidden once the bonus section takes over, so only values the
            // player could have seen are collected.
            if (Shown("BonusPercentText")) texts.insert(BonusText());
        }
        // std::stoi stops at the percent sign, so "100%" reads as 100.
        for (const std::string& t : texts) EXPECT_LE(std::stoi(t), 100) << t;
        EXPECT_EQ(BonusFill()->fillAmount(), 1.0f);
        EXPECT_TRUE(Shown("SectionBonusUnlocked"));
        EXPECT_FALSE(Shown("SectionLevelComplete"));
        EXPECT_FALSE(Shown("BonusPercentText"));
        EXPECT_EQ(StoredBonusProgress(), 0.0f);
        EXPECT_EQ(StoredBonusLevel(), c.bonusAfter);
        EXPECT_TRUE(Shown("WatchVideoBonusButton"));
        // The unlocked section offers its own two choices, and the regular restart button must not
        // answer beneath it.
        EXPECT_FALSE(Click("RestartButton"));
    }
}

TEST_F(LevelCompleteTest, PercentagesAreTruncatedWholeNumbers) {
    Launch();
    // The largest float below 0.3f. Rounding to the nearest percent would show 30, so it tells
    // truncation from rounding.
    const float hairBelow = std::nextafter(0.3f, 0.0f);
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0%"}, {hairBelow, "29%"}, {0.3f, "30%"}, {0.999f, "99%"}, {1.0f, "100%"}, {1.05f, "100%"}, {-0.1f, "0%"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        // The update handler is called directly, with no fill running. Values outside 0 to 1 are
        // clamped before the text is built, so 1.05 reads 100% and -0.1 reads 0%.
        LevelComplete()->OnBonusItemProgressUpdate(value);
        EXPECT_EQ(BonusText(), text);
    }
}

TEST_F(LevelCompleteTest, AHairBelowThirtyPercentReads29OnBothPaths) {
    const float hairBelow = std::nextafter(0.3f, 0.0f);
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "shown still on a replay" : "animated");
        store.DeleteAll();
        store.SetFloat("currentBonusLevelPercentageCompleted", hairBelow);
        // With no level stored the completed level is 1, so flag 2 marks this completion as
        // already progressed and sends the screen down the path without animation.
        if (replay) store.SetInt("IsBonusProgressed2", 1);
        // A zero increment keeps the target at the stored value, so both paths end on the same
        // float and have to print the same text.
        bonusIncrementValue = 0;
        NewRun();
        Launch();
        OpenLevelComplete(0);
        Run(1.2);
        EXPECT_EQ(BonusText(), "29%");
        EXPECT_TRUE(Shown("SectionLevelComplete"));
    }
}

// ---- buttons ------------------------------------------------------------------------------------

TEST_F(LevelCompleteTest, TheBonusButtonPlaysTheUnlockedLevelWithOrWithoutAVideo) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video ready" : "no video");
        store.DeleteAll();
        // One default increment of 0.25 short of full, so completing level 1 unlocks the first
        // bonus item.
        store.SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
        NewRun();
        Launch();
        if (video) MakeVideoAvailable();
        OpenLevelComplete(1);
        // Long enough for the fill to end and, with one star, for the win sound at 0.8 s and the
        // interstitial that comes with it. That advert is closed before the button is pressed.
        Run(1.2);
        CloseShownAd();
        ASSERT_TRUE(Click("WatchVideoBonusButton"));
        Frame();
        if (video) {
            EXPECT_EQ(sdk.CountOf("showRewardedVideo"), 1);
            EXPECT_EQ(PlayedTemplate(), "Level1") << "the level waits for the video";
            // The close event is what lets the chosen level load. Until it arrives the completed
            // level stays in place.
            sdk.Inject(core::AdEventKind::RewardedVideoAdClosed);
            Settle();
        } else {
            EXPECT_EQ(sdk.CountOf("showRewardedVideo"), 0);
        }
        EXPECT_EQ(PlayedTemplate(), "Bonus1");
        EXPECT_EQ(StoredLevel(), 2);
        // The choice is kept as an index from 0, so 0 means Bonus1. Reading -1 shows that the load
        // used it up, and a later launch will not play the bonus level again.
        EXPECT_EQ(store.GetInt("_bonusLevelFlagIndex", -1), -1) << "consumed by the load";
    }
}

// Turning the bonus level down still uses up the item: the bonus number is 2 afterwards and the
// next regular level loads.
TEST_F(LevelCompleteTest, NoThanksPlaysTheNextRegularLevel) {
    store.SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
    Launch();
    OpenLevelComplete(1);
    Run(1.2);
    ASSERT_TRUE(Click("NoThanksBonusButton"));
    Frame();
    EXPECT_EQ(PlayedTemplate(), "Level2");
    EXPECT_EQ(StoredBonusLevel(), 2);
}

struct BonusLevelCase {
    int storedLevel;
    // The fill amount the image has in the scene itself. No progress is added after a bonus level,
    // so this value decides which section shows: 1 gives the bonus section, 0 the regular one.
    float authoredFill;
    bool bonusSection;
};

TEST_F(LevelCompleteTest, AfterABonusLevelNothingIsCountedAndRestartReplaysIt) {
    const BonusLevelCase cases[] = {{1, 0.0f, false}, {5, 0.0f, false}, {3, 0.0f, false}, {2, 1.0f, true}};
    for (const BonusLevelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored level " << c.storedLevel << ", authored fill " << c.authoredFill);
        store.DeleteAll();
        // The first bonus item was filled and its level chosen: the bonus number moved on to 2.
        store.SetInt("currentLevel", c.storedLevel);
        store.SetInt("currentBonusLevel", 2);
        // Index 0 picks the first bonus level at launch, although the bonus number already points
        // at the second item. The two must not be confused: one says what is played, the other
        // what fills next.
        store.SetInt("_bonusLevelFlagIndex", 0);
        store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
        authoredBonusFill = c.authoredFill;
        NewRun();
        Launch();
        ASSERT_EQ(PlayedTemplate(), "Bonus1");
        OpenLevelComplete(3);
        // The text shows zero even though 0.5 is stored, and the stored half is checked to be
        // untouched further down.
        EXPECT_EQ(BonusText(), "0%");
        EXPECT_EQ(BonusFill()->picture, bonusArt[1].fill) << "the next bonus item";
        EXPECT_EQ(Shown("SectionBonusUnlocked"), c.bonusSection);
        EXPECT_EQ(Shown("SectionLevelComplete"), !c.bonusSection);
        Run(1.5);
        EXPECT_EQ(StoredLevel(), c.storedLevel);
        EXPECT_FLOAT_EQ(StoredBonusProgress(), 0.5f);
        EXPECT_EQ(StoredBonusLevel(), 2);
        // The rating pop-up depends on the stored number being 3, even when this completion did
        // not change it.
        EXPECT_EQ(Top(), c.storedLevel == 3 ? VelaScreenName::RatingPopUp : VelaScreenName::LevelComplete);
        // The rest needs the restart and next buttons, which the bonus section does not offer.
        if (c.bonusSection) continue;

        if (Top() == VelaScreenName::RatingPopUp) { ASSERT_TRUE(Click("NotNowButton")); }
        ASSERT_TRUE(Click("RestartButton"));
        Frame();
        EXPECT_EQ(PlayedTemplate(), "Bonus1") << "the same bonus level again";
        EXPECT_EQ(StoredLevel(), c.storedLevel) << "the level number never falls back";
        OpenLevelComplete(1);
        Run(1.5);
        if (Top() == VelaScreenName::RatingPopUp) { ASSERT_TRUE(Click("NotNowButton")); }
        ASSERT_TRUE(Click("NextLevelButton"));
        Frame();
        // Next plays the stored level itself, as the bonus level did not advance it. Stored 1
        // gives (0 % regularCount) + 1 = Level1, and numbers beyond regularCount start over from
        // Level1.
        EXPECT_EQ(PlayedTemplate(), "Level" + std::to_string(((c.storedLevel - 1) % regularCount) + 1));
    }
}

// ---- counted once ---------------------------------------------------------------------------------

TEST_F(LevelCompleteTest, ASecondShowInTheSameSceneCountsNothingMore) {
    for (bool duringFill : {false, true}) {
        SCOPED_TRACE(duringFill ? "shown again during the fill" : "shown again after the fill");
        store.DeleteAll();
        store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
        NewRun();
        Launch();
        OpenLevelComplete(2);
        // 0.3 s lies within the fill and 1.2 s after it. The first case checks that an interrupted
        // fill still ends at 0.75, the second that a finished one is not run again.
        Run(duringFill ? 0.3 : 1.2);
        // A full-screen screen over it, then back: the panel is switched on again.
        Gui()->OpenScreen(Object("SettingsPanel"));
        ASSERT_FALSE(Shown("LevelCompletePanel"));
        Run(0.2);
        Gui()->Back();
        ASSERT_TRUE(Shown("LevelCompletePanel"));
        Run(1.5);
        EXPECT_EQ(StoredLevel(), 2);
        EXPECT_FLOAT_EQ(StoredBonusProgress(), 0.75f);
        EXPECT_EQ(StoredFlag(2), 1);
        // A second count would treat level 2 as completed and set flag 3, so this catches it even
        // if the level number were put right afterwards.
        EXPECT_EQ(StoredFlag(3), 0);
        EXPECT_EQ(BonusFill()->fillAmount(), 0.75f);
        EXPECT_EQ(BonusText(), "75%");
        EXPECT_TRUE(Shown("SectionLevelComplete"));
        EXPECT_TRUE(Shown("Star1"));
        EXPECT_TRUE(Shown("Star2"));
        EXPECT_FALSE(Shown("Star3"));
        ASSERT_TRUE(Click("RestartButton"));
        Frame();
        EXPECT_EQ(PlayedTemplate(), "Level1") << "the completed level, not the one before it";
    }
}

struct RepeatShowCase {
    const char* name;
    int storedLevelBefore;
    bool rating; // the stored number becomes 3
};

TEST_F(LevelCompleteTest, AShowAgainDuringTheStarsRestartsThemAndEndsOnlyOnce) {
    const RepeatShowCase cases[] = {{"ends with an interstitial", 1, false}, {"ends with the rating pop-up", 2, true}};
    for (const RepeatShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        store.SetInt("currentLevel", c.storedLevelBefore);
        NewRun();
        Launch();
        // A second interstitial ready as well: every request that came would show one.
        sdk.Inject(core::AdEventKind::InterstitialAdReady);
        Settle();
        // Two in the queue make the count at the end meaningful: one left means exactly one was
        // shown, two left means none was.
        ASSERT_EQ(Ads()->interstitialQueue.size(), 2u);
        audio.Recorder()->ClearCalls();

        OpenLevelComplete(3);
        // Between the first star at 0.5 s and the second at 0.8 s, so the first show is cut off
        // with its timeline half done.
        Run(0.6);
        ASSERT_EQ(Plays().size(), 1u) << "the first star has sounded";
        // Hidden under a full screen and shown again before the second star of the first show.
        Gui()->OpenScreen(Object("SettingsPanel"));
        // The panel returns at about 0.7 s. A first timeline left running would sound its second
        // star about 0.1 s later and appear as an extra clip.
        Run(0.1);
        Gui()->Back();
        ASSERT_TRUE(Shown("LevelCompletePanel"));
        const double reshown = core::Time::realtimeSinceStartup();

        // The player dismisses every rating pop-up that comes.
        int popUps = 0;
        while (core::Time::realtimeSinceStartup() - reshown < 2.5) {
            Frame();
            if (Top() == VelaScreenName::RatingPopUp) {
                // Each pop-up is counted and then closed, so a second one would be seen as new and
                // not hidden by the first still being open.
                ++popUps;
                ASSERT_TRUE(Click("NotNowButton"));
            }
        }

        // The first show's first star, then the whole timeline once, timed from the second show.
        const auto plays = Plays();
        std::vector<std::string> clips;
        for (const auto& play : plays) clips.push_back(play.first);
        EXPECT_EQ(clips, (std::vector<std::string>{"star1", "star1", "star2", "star3", "win"}));
        // Entry 0 belongs to the first show and is skipped. Entry 1 is due 0.5 s after the second
        // show, and entry 4, the win sound, at 0.5 + 3 * 0.3 = 1.4 s with up to four frames of
        // lateness. The bound of 5 keeps the loop within the expected clips if extra ones came.
        for (size_t i = 1; i < plays.size() && i < 5; ++i) {
            const auto& [clip, at] = plays[i];
            const double due = 0.5 + 0.3 * double(i - 1);
            EXPECT_GE(at - reshown, due - 1e-6) << clip;
            EXPECT_LE(at - reshown, due + double(i) * kFrame + 1e-6) << clip;
        }
        EXPECT_EQ(popUps, c.rating ? 1 : 0);
        EXPECT_EQ(sdk.CountOf("showInterstitial"), c.rating ? 0 : 1);
        EXPECT_EQ(Ads()->interstitialQueue.size(), c.rating ? 2u : 1u);
        EXPECT_EQ(Top(), VelaScreenName::LevelComplete);
        EXPECT_EQ(StoredLevel(), c.storedLevelBefore + 1);
    }
}

// ---- closing the game during the fill -------------------------------------------------------------

struct CloseCase {
    const char* name;
    float stored, increment;
    bool replay;           // after the relaunch the same completion is shown again
    float fillAfter;       // what the next show ends with
    bool bonusSection;
    int bonusLevelAfter;
    float storedAfter;
};

// The progress is stored when the screen opens, but a full item is only turned into an unlocked
// level when a fill ends. Closing in between leaves 1.0 stored with the bonus number unchanged,
// and the next show has to finish the job whether or not it adds progress of its own.
TEST_F(LevelCompleteTest, ClosingTheGameDuringTheFillKeepsTheProgress) {
    const CloseCase cases[] = {
        {"half: the next level adds to it", 0.25f, 0.25f, false, 0.75f, false, 1, 0.75f},
        {"half: a replay shows it still", 0.25f, 0.25f, true, 0.5f, false, 1, 0.5f},
        {"full: the next level unlocks it", 0.75f, 0.25f, false, 1.0f, true, 2, 0.0f},
        {"full: a replay unlocks it", 0.75f, 0.25f, true, 1.0f, true, 2, 0.0f},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        store.SetFloat("currentBonusLevelPercentageCompleted", c.stored);
        bonusIncrementValue = c.increment;
        NewRun();
        Launch();
        OpenLevelComplete(1);
        Run(0.4);
        // Guards the setup: if the fill had already ended, the relaunch would prove nothing about
        // an interrupted one.
        ASSERT_LT(BonusFill()->fillAmount(), c.stored + c.increment) << "still filling";
        NewRun(); // the game is closed here and started again

        EXPECT_EQ(StoredFlag(2), 1);
        EXPECT_FLOAT_EQ(StoredBonusProgress(), c.stored + c.increment);
        // Still 1 even in the full rows, where 0.75 + 0.25 = 1.0 is already stored.
        EXPECT_EQ(StoredBonusLevel(), 1);
        if (c.replay) store.SetInt("currentLevel", 1); // as the restart button leaves it
        Launch();
        OpenLevelComplete(1);
        Run(1.5);
        // With 0.25 + 0.25 = 0.5 stored before the close, the next level adds 0.25 and ends at
        // 0.75, while a replay finds its flag set and stays at 0.5. From a stored 1.0 both ways
        // end at 1.
        EXPECT_FLOAT_EQ(BonusFill()->fillAmount(), c.fillAfter);
        EXPECT_EQ(Shown("SectionBonusUnlocked"), c.bonusSection);
        EXPECT_EQ(Shown("SectionLevelComplete"), !c.bonusSection);
        EXPECT_EQ(StoredBonusLevel(), c.bonusLevelAfter);
        EXPECT_FLOAT_EQ(StoredBonusProgress(), c.storedAfter);
        if (c.bonusSection) {
            CloseShownAd();
            ASSERT_TRUE(Click("WatchVideoBonusButton"));
            Frame();
            EXPECT_EQ(PlayedTemplate(), "Bonus1") << "the level of the item that was filled";
        }
    }
}

} // namespace
