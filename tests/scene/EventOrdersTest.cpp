// The orders in which phones and ad SDKs really deliver events, played on the real game scene:
// double taps, a finger held while a screen opens, the app sent to the background mid-ad, SDK
// reports that come late, twice or early. Each row is the events in order and what must hold
// at the end.
#include <sstream>

#include "SceneFixture.h"
#include "audio/AudioSystem.h"
#include "core/Trace.h"
#include "framework/VelaUtilities.h"
#include "game/Level.h"

using namespace scenetest;

namespace {

// Provides the starting states and the step language for the tests below. A row first calls
// Playing, OfferOpen or LevelCompleteWithBonus, and then Do turns its text steps into touches, ad
// reports and time.
class EventOrders : public SceneTest {
public: // the rows' steps drive the fixture from outside its member functions
    using SceneTest::Gm;
    using SceneTest::Run;
    using SceneTest::runtime;

    core::ScriptedAdSdk& Sdk() { return *runtime->scriptedAds(); }
    bool SoundPaused() { return core::AudioSystem::Of(&World())->IsPaused(); }
    // Lists the open screens in the order of navPanel, bottom first, so one comparison checks both
    // which screens are open and how they are stacked.
    std::vector<std::string> Screens() {
        std::vector<std::string> out;
        for (const auto& p : Gui().navPanel) out.push_back(ScreenNameText(p->GetComponent<VelaScreen>()->screenName));
        return out;
    }

    // The states a row starts from.
    void Playing() {
        Launch();
        Run(2.2f); // past the preloader and the ads' start at 2 s
    }
    // Brings the game to the out-of-moves offer by setting the moves to 0 and waiting up to 12
    // seconds for the screen. With withRequiredStars the level counts as won when the offer
    // appears. A failed ASSERT ends just this helper, so callers must check HasFatalFailure before
    // they go on.
    void OfferOpen(bool withRequiredStars, bool videoReady = true) {
        Playing();
        if (videoReady) Ad("video-available");
        if (withRequiredStars) Gm().starsAchieved = Gm().currentLevel->requiredStarsForLevel;
        Gm().currentMoves = 0;
        Gm().UpdateUI();
        ASSERT_TRUE(RunUntil([&] { return Top() == VelaScreenName::OutOfMoves; }, 12));
    }
    // A won level's screen with the bonus item about to become full.
    void LevelCompleteWithBonus(bool videoReady) {
        // The running game is closed first, so that it neither holds nor later overwrites the
        // preferences edited below.
        runtime.reset();
        GameRuntimeOptions unused;
        {
            // The store lives in its own block and is saved and gone before Playing launches the
            // game on the same file.
            prefs::PreferenceStore seed;
            seed.Open(prefs.path.string());
            // Three quarters full, so that finishing this one level can fill the bonus item.
            seed.SetFloat("currentBonusLevelPercentageCompleted", 0.75f);
            ASSERT_TRUE(seed.Save());
        }
        Playing();
        if (videoReady) Ad("video-available");
        Ad("interstitial-ready");
        // Full progress completes the level without a cut, and its screen has 3 seconds to appear.
        Gm().IncreaseLevelProgress(100);
        ASSERT_TRUE(RunUntil([&] { return Top() == VelaScreenName::LevelComplete; }, 3));
    }

    // One step of a row, in a small language: "tap NAME", "double NAME" (two taps in one frame's
    // time), "ad EVENT", "background", "foreground", "wait SECONDS".
    void Do(const std::string& step) {
        std::istringstream in(step);
        // Words are split at white space, so a name cannot contain a blank. For a step without an
        // argument, arg stays empty.
        std::string verb, arg;
        in >> verb >> arg;
        if (verb == "tap") {
            EXPECT_TRUE(Tap(arg)) << step;
        } else if (verb == "double") {
            core::GameObject* o = Object(arg);
            ASSERT_NE(o, nullptr) << step;
            core::UiRect rect;
            ASSERT_TRUE(core::Canvas::Of(o)->RectOf(o, rect));
            // Both taps are queued before the single Step below, so the game receives the second
            // one before a new frame could hide or disable the button.
            for (int i = 0; i < 2; ++i) {
                World().PushTouch({core::TouchPhase::Began, rect.Centre()});
                World().PushTouch({core::TouchPhase::Ended, rect.Centre()});
            }
            runtime->Step(kFrame);
        } else if (verb == "ad") {
            Ad(arg);
        } else if (verb == "background") {
            // No frame is stepped here, as time does not pass for an app in the background. The
            // next frame comes with "foreground".
            World().SetApplicationPaused(true);
        } else if (verb == "foreground") {
            World().SetApplicationPaused(false);
            runtime->Step(kFrame);
        } else if (verb == "wait") {
            Run(std::stof(arg));
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
    }
    // Injects a report as if the SDK had sent it, then runs a few frames so the game has reacted
    // before the next step. An unknown name fails the test, so a typing error in a row cannot pass
    // unnoticed.
    void Ad(const std::string& event) {
        using K = core::AdEventKind;
        if (event == "video-available") Sdk().Inject(core::AdEvent::Availability(true));
        else if (event == "interstitial-ready") Sdk().Inject(K::InterstitialAdReady);
        else if (event == "interstitial-closed") Sdk().Inject(K::InterstitialAdClosed);
        else if (event == "video-closed") Sdk().Inject(K::RewardedVideoAdClosed);
        else if (event == "video-show-failed") Sdk().Inject(core::AdEvent::Failure(K::RewardedVideoAdShowFailed, {}));
        else ADD_FAILURE() << "unknown ad event " << event;
        Run(0.05f);
    }
};

// ---- the ad paths ------------------------------------------------------------------------------

struct AdRow {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    enum Start { Offer, OfferWithStars, OfferNoVideo, CompleteWithBonus } start;
    std::vector<std::string> steps;
    std::vector<std::string> screens; // bottom first
    // Compared exactly: 0 while a screen has stopped the clock, 1 while the game runs.
    float timeScale;
    int moves;           // -1: not checked
    bool soundPaused;
    int interstitialShows = -1; // -1: not checked
};

class AdPaths : public EventOrders, public ::testing::WithParamInterface<AdRow> {};

TEST_P(AdPaths, EndInTheStateThePlayerExpects) {
    const AdRow& row = GetParam();
    // The start is chosen first because the steps rely on its screen being open. The bonus start
    // always has a video ready here; the tests without one call LevelCompleteWithBonus(false)
    // themselves.
    switch (row.start) {
    case AdRow::Offer: OfferOpen(false); break;
    case AdRow::OfferWithStars: OfferOpen(true); break;
    case AdRow::OfferNoVideo: OfferOpen(false, false); break;
    case AdRow::CompleteWithBonus: LevelCompleteWithBonus(true); break;
    }
    // A failed ASSERT in a helper returns from that helper alone. Without this check the steps
    // would run on a screen that never opened.
    if (HasFatalFailure()) return;
    for (const std::string& step : row.steps) {
        SCOPED_TRACE(step);
        Do(step);
    }
    Run(0.1f); // the sound's delays
    EXPECT_EQ(Screens(), row.screens);
    EXPECT_EQ(core::Time::timeScale(), row.timeScale);
    if (row.moves >= 0) {
        EXPECT_EQ(Gm().currentMoves, row.moves);
    }
    EXPECT_EQ(SoundPaused(), row.soundPaused);
    if (row.interstitialShows >= 0) {
        EXPECT_EQ(Sdk().CountOf("showInterstitial"), row.interstitialShows);
    }
}

// The offer starts with 0 moves. Where the video closes normally, the row ends with 5 moves, the
// clock at 1 and the sound on. Where the offer is still open, moves and clock stay at 0. In the
// late-close row the player has already declined, so the close grants nothing and moves stay 0.
// The last two rows count interstitials: a tap on the bonus video after 1.05 seconds leaves 0
// shown, while waiting 1.5 seconds lets 1 appear.
INSTANTIATE_TEST_SUITE_P(
    Rows, AdPaths,
    ::testing::Values(
        AdRow{"DoubleTapOnTheVideoThenItsClose", AdRow::Offer,
              {"double WatchVideoContinueButton", "ad video-closed"}, {"GamePlay"}, 1, 5, false},
        AdRow{"NoVideoMessageThenAVideoArrives", AdRow::OfferNoVideo,
              {"tap WatchVideoContinueButton", "tap PopUpOkButton", "ad video-available", "tap WatchVideoContinueButton",
               "ad video-closed"},
              {"GamePlay"}, 1, 5, false},
        AdRow{"LateCloseAfterTheOfferWasLeft", AdRow::OfferWithStars,
              {"tap WatchVideoContinueButton", "ad video-show-failed", "tap NoThanksButton", "wait 1.5", "ad video-closed"},
              {"GamePlay", "LevelComplete"}, 1, 0, false},
        AdRow{"BackgroundAndBackWhileTheOfferStopsTheClock", AdRow::Offer, {"background", "foreground"},
              {"GamePlay", "OutOfMoves"}, 0, 0, false},
        AdRow{"BackgroundDuringTheVideoKeepsItQuietUntilItCloses", AdRow::Offer,
              {"tap WatchVideoContinueButton", "background", "foreground", "wait 0.2"}, {"GamePlay", "OutOfMoves"}, 0, 0,
              true},
        AdRow{"BackgroundDuringTheVideoThenItsClose", AdRow::Offer,
              {"tap WatchVideoContinueButton", "background", "foreground", "ad video-closed"}, {"GamePlay"}, 1, 5, false},
        AdRow{"TwoTapsOnPlayBonusShowOneVideoAndStartNothingUnderIt", AdRow::CompleteWithBonus,
              {"wait 1.6", "ad interstitial-closed", "double WatchVideoBonusButton", "wait 0.5"},
              {"GamePlay", "LevelComplete"}, 1, -1, true},
        AdRow{"TheBonusVideoHasNoInterstitialUnderIt", AdRow::CompleteWithBonus,
              {"wait 1.05", "tap WatchVideoBonusButton", "wait 1.0"}, {"GamePlay", "LevelComplete"}, 1, -1, true, 0},
        AdRow{"AnInterstitialThatNeverClosesEndsWithTheNextLevel", AdRow::CompleteWithBonus,
              {"wait 1.5", "tap NoThanksBonusButton", "wait 0.1"}, {"GamePlay"}, 1, -1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventOrders, AdReportsBeforeTheMediationStartsAreKeptAndLoadNothingTwice) {
    Launch();
    Run(1.0f);
    // Both reports arrive at about 1 second, well before the start at 2 seconds, when nothing has
    // been asked for yet.
    Ad("interstitial-ready");
    Ad("video-available");
    ASSERT_FALSE(VelaUtilities::Instance->ADNETWORKSTARTED);
    Run(1.2f); // the start at 2 s
    ASSERT_TRUE(VelaUtilities::Instance->ADNETWORKSTARTED);
    // One entry means that the early report was neither lost at the start nor entered twice.
    EXPECT_EQ(VelaUtilities::Instance->interstitialQueue.size(), 1u);
    EXPECT_TRUE(VelaUtilities::Instance->IsVideoAdAvailable());
    EXPECT_EQ(Sdk().CountOf("loadInterstitial"), 0) << "the loaded interstitial is not asked for again";
    // Shown, then closed while the next load is pending: no second load.
    VelaUtilities::Instance->ShowInterstitialAd(false, nullptr);
    // Showing uses up the loaded ad and asks for the next one at once, which is the single load
    // counted here. The close that follows must not add another.
    EXPECT_EQ(Sdk().CountOf("loadInterstitial"), 1);
    Ad("interstitial-closed");
    EXPECT_EQ(Sdk().CountOf("loadInterstitial"), 1);
}

TEST_F(EventOrders, TheOfferSaysTheLevelIsWonWhenTheStarsAreEarned) {
    // Each pass launches the game afresh through OfferOpen, so the stars of one pass cannot reach
    // the other.
    for (bool stars : {false, true}) {
        SCOPED_TRACE(stars ? "required stars earned" : "short of the stars");
        OfferOpen(stars);
        if (HasFatalFailure()) return;
        EXPECT_EQ(TextOf("Title"), stars ? "Level won!" : "Out of moves!");
        EXPECT_NE(TextOf("OfferText").find(stars ? "more stars" : "finish the level"), std::string::npos);
    }
}

TEST_F(EventOrders, TheFirstRunWritesTheStoresMarker) {
    Launch();
    // The fallback is 0, so a 1 proves that the first launch wrote the key.
    EXPECT_EQ(runtime->preferences().GetInt("prefsSet", 0), 1);
}

// ---- taps and strokes across screen changes -------------------------------------------------------

struct TapRow {
    const char* name;
    // Receives the fixture as an argument because a plain lambda in the table has no test object
    // of its own.
    std::function<void(EventOrders&)> act;
    std::vector<std::string> screens;
    int reloads; // scene loads after the start
};

class Taps : public EventOrders, public ::testing::WithParamInterface<TapRow> {};

TEST_P(Taps, OneTapOneAction) {
    Playing();
    int loads = 0;
    // The capture begins after Playing, so the scene load of the launch itself is not counted and
    // reloads starts from 0.
    core::TraceCapture trace;
    GetParam().act(*this);
    // The comparison yields 0 or 1, so each traced scene load adds one.
    for (const std::string& line : trace.Lines()) loads += line.find("\"ev\":\"scene\"") != std::string::npos;
    EXPECT_EQ(Screens(), GetParam().screens);
    EXPECT_EQ(loads, GetParam().reloads);
}

// Buttons that open, close or restart must act once for two taps in one frame, whereas a switch
// takes both. The sound switch therefore ends where it began, at 1. The restart row expects 1
// reload, and a second accepted tap would make it 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, Taps,
    ::testing::Values(
        TapRow{"SettingsOpenOnceForTwoTaps", [](EventOrders& t) { t.Do("double SettingsButton"); },
               {"GamePlay", "Settings"}, 0},
        TapRow{"SettingsCloseOnceForTwoTaps",
               [](EventOrders& t) {
                   t.Do("tap SettingsButton");
                   t.Do("double SettingsCloseButton");
               },
               {"GamePlay"}, 0},
        TapRow{"TheSettingsButtonWorksAgainOnceItsScreenIsBack",
               [](EventOrders& t) {
                   t.Do("tap SettingsButton");
                   t.Do("tap SettingsCloseButton");
                   t.Do("tap SettingsButton");
               },
               {"GamePlay", "Settings"}, 0},
        TapRow{"SwitchesTakeEveryTap",
               [](EventOrders& t) {
                   t.Do("tap SettingsButton");
                   t.Do("double SoundButton");
                   EXPECT_EQ(t.runtime->preferences().GetInt("IsSoundEnabled", 1), 1) << "off and on again";
               },
               {"GamePlay", "Settings"}, 0},
        TapRow{"RestartOnceForTwoTaps",
               [](EventOrders& t) {
                   t.Do("tap SettingsButton");
                   t.Do("double RestartLevelButton");
                   // Gives a reload requested by either tap time to show up in the trace before
                   // the lines are counted.
                   t.Run(0.1f);
               },
               {"GamePlay"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A finger that holds a stroke when a screen opens is let go: releasing it later cuts nothing
// behind the screen.
TEST_F(EventOrders, AStrokeHeldWhenAScreenOpensNeverCuts) {
    // openScreen sets off what leads to the screen while the finger is down, and opens names the
    // screen the test then waits for.
    struct Case {
        const char* name;
        std::function<void(EventOrders&)> openScreen;
        VelaScreenName opens;
    };
    const Case cases[] = {
        {"level complete", [](EventOrders& t) { t.Gm().IncreaseLevelProgress(100); }, VelaScreenName::LevelComplete},
        {"level failed",
         [](EventOrders& t) {
             // A loss of 95 percent is reported first, and the small progress after it gives the
             // game a reason to judge the level.
             t.Gm().ReportLostPercentage(95);
             t.Gm().IncreaseLevelProgress(1);
         },
         VelaScreenName::LevelFail},
        {"out of moves",
         [](EventOrders& t) {
             t.Gm().currentMoves = 1; // one move left to cut with, but the watch has begun
             t.Gm().MoveUtilized();
             t.Gm().currentMoves = 1;
         },
         VelaScreenName::OutOfMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playing();
        const int movesBefore = Gm().currentMoves;
        const size_t piecesBefore = SliceableCount();
        // Press above the item and drag through it; the finger stays down.
        World().PushTouch({core::TouchPhase::Began, ToScreen({-2.5f, 2.5f})});
        runtime->Step(kFrame);
        World().PushTouch({core::TouchPhase::Moved, ToScreen({2.5f, 0.5f})});
        runtime->Step(kFrame);
        c.openScreen(*this);
        // This row put one move back so the held stroke still had a move to cut with. It is taken
        // away now, or the offer would have no reason to open.
        if (c.opens == VelaScreenName::OutOfMoves) {
            // Out of moves: spend them without cutting, the watch opens the offer.
            Gm().currentMoves = 0;
        }
        ASSERT_TRUE(RunUntil([&] { return IsOpen(c.opens); }, 12)) << "the screen opens while the finger is down";
        // The finger lifts where it last was, so a stroke that was still alive would be complete
        // and would cut the item.
        World().PushTouch({core::TouchPhase::Ended, ToScreen({2.5f, 0.5f})});
        runtime->Step(kFrame);
        Run(0.2f);
        EXPECT_EQ(SliceableCount(), piecesBefore) << "nothing was cut";
        // The out-of-moves row sets currentMoves itself, so comparing it with the earlier count
        // would say nothing. In the other rows an unchanged count shows that the stroke did not
        // spend a move.
        if (c.opens != VelaScreenName::OutOfMoves) {
            EXPECT_EQ(Gm().currentMoves, movesBefore);
        }
        EXPECT_TRUE(IsOpen(c.opens));
    }
}

// ---- progress kept ----------------------------------------------------------------------------

// A bonus level unlocked on the level-complete screen stays offered until the player plays it or
// declines it, also when the game is closed before the choice.
TEST_F(EventOrders, AnUnlockedBonusLevelSurvivesClosingTheGameUntilTheChoice) {
    LevelCompleteWithBonus(false);
    if (HasFatalFailure()) return;
    // The bonus section appears some time after its screen does, so the test waits for it before
    // closing the game. Closing earlier would not test an offer that was already made.
    ASSERT_TRUE(RunUntil([&] { return Object("SectionBonusUnlocked") != nullptr; }, 3));
    runtime.reset(); // closed before choosing

    Playing(); // the next start: the offer again, alone
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GamePlay", "LevelComplete"}));
    EXPECT_NE(Object("SectionBonusUnlocked"), nullptr);
    EXPECT_EQ(Object("Star1"), nullptr) << "no stars: no level was finished";
    // Remembered before the second close, so that the later comparison covers both another restart
    // and the declined offer.
    const int stored = StoredLevel();
    runtime.reset(); // closed again without choosing

    Playing();
    ASSERT_NE(Object("NoThanksBonusButton"), nullptr) << "still offered";
    ASSERT_TRUE(Tap("NoThanksBonusButton"));
    Run(0.1f);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GamePlay"})) << "declined: the level goes on";
    EXPECT_EQ(StoredLevel(), stored) << "nothing was counted by the offer";
    runtime.reset();

    // One more start is needed, because the screen closing above does not show that the refusal
    // was also stored.
    Playing();
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GamePlay"})) << "declined for good";
}

// The other way out of a stored offer: the choice is made on the start after the unlock, and
// playing the level uses the offer up.
TEST_F(EventOrders, TheOfferedBonusLevelPlaysWhenChosen) {
    LevelCompleteWithBonus(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return Object("SectionBonusUnlocked") != nullptr; }, 3));
    runtime.reset();
    Playing();
    ASSERT_TRUE(Tap("WatchVideoBonusButton")); // no video ready: the level starts at once
    Run(0.2f);
    ASSERT_NE(Gm().currentLevel.Get(), nullptr);
    EXPECT_EQ(Gm().currentLevel->type, LevelType::BONUS);
    // The game is closed in the middle of the bonus level. The next start must return to a regular
    // level, so the offer is spent when the bonus level starts and not when it is finished.
    runtime.reset();
    Playing();
    EXPECT_EQ(Gm().currentLevel->type, LevelType::REGULAR);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"GamePlay"})) << "played: not offered again";
}

} // namespace
