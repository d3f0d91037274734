// The settings switches with the stored flags and the audio output, the privacy link, and the
// rating pop-up's choice and store link.
#include "ScreensScene.h"

using namespace sftest;

namespace {

// Remembers, with every address, which screen was on top when it was opened.
class ScreenAwareOpener : public core::UrlOpener {
public:
    // Pairs in the order of opening, so a test can check both how many addresses went out and what
    // was on top each time.
    std::vector<std::pair<std::string, VelaScreenName>> opened;

protected:
    bool OpenWithPlatform(const std::string& url) override {
        // Loader stands in when there is no GUIManager to ask, so the address is still recorded.
        opened.emplace_back(url, GUIManager::Instance ? GUIManager::Instance->CURRENTSCREENNAME() : VelaScreenName::Loader);
        return true;
    }
};

class SettingsTest : public ScreensScene {
protected:
    // Looks the panel up by name on each call, so after NewRun and Launch it finds the panel of
    // the new world, not the old one.
    void OpenSettings() { Gui()->OpenScreen(Object("SettingsPanel")); }
    // Refers into the live Image without a null check: call it only after Launch, and don't keep
    // the reference over a NewRun.
    const core::Picture& SoundPicture() const { return Get<core::Image>("SoundButton")->picture; }
    const core::Picture& VibrationPicture() const { return Get<core::Image>("VibrationButton")->picture; }
};

TEST_F(SettingsTest, TheSoundSwitchStoresTheChoiceAndSilencesEverythingAtOnce) {
    Launch();
    OpenSettings();
    EXPECT_EQ(SoundPicture(), soundOn);
    VelaSoundManager::Instance->Play(SoundType::WIN);
    ASSERT_FALSE(audio.IsPaused());

    ASSERT_TRUE(Click("SoundButton"));
    // The default of -1 tells a flag that was never written from a stored 0.
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -1), 0);
    EXPECT_EQ(SoundPicture(), soundOff);
    EXPECT_TRUE(audio.IsPaused()) << "the sound already playing is silenced too";
    // Launch clears the recorder as its last step, so the one pause counted here comes from the
    // click.
    EXPECT_EQ(audio.Recorder()->CallsOf(core::AudioCall::Kind::Pause).size(), 1u);

    ASSERT_TRUE(Click("SoundButton"));
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -1), 1);
    EXPECT_EQ(SoundPicture(), soundOn);
    EXPECT_FALSE(audio.IsPaused());
    EXPECT_EQ(audio.Recorder()->CallsOf(core::AudioCall::Kind::Resume).size(), 1u);
}

TEST_F(SettingsTest, TheVibrationSwitchStoresTheChoice) {
    Launch();
    OpenSettings();
    EXPECT_EQ(VibrationPicture(), vibrationOn);
    ASSERT_TRUE(Click("VibrationButton"));
    EXPECT_EQ(store.GetInt("IsVibrationEnabled", -1), 0);
    EXPECT_EQ(VibrationPicture(), vibrationOff);
    VelaVibrationsManager::Instance->HeavyImpact();
    EXPECT_TRUE(haptics.Requests().empty());
    EXPECT_FALSE(audio.IsPaused()) << "vibration leaves the sound alone";

    ASSERT_TRUE(Click("VibrationButton"));
    EXPECT_EQ(store.GetInt("IsVibrationEnabled", -1), 1);
    EXPECT_EQ(VibrationPicture(), vibrationOn);
    VelaVibrationsManager::Instance->HeavyImpact();
    // Exactly one request: the impact made while the switch was off was dropped, not held back for
    // later.
    EXPECT_EQ(haptics.Requests().size(), 1u);
}

TEST_F(SettingsTest, AfterARestartTheScreenShowsTheStoredChoices) {
    const std::pair<bool, bool> cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& [soundOnBefore, vibrationOnBefore] : cases) {
        SCOPED_TRACE(::testing::Message() << "sound " << soundOnBefore << ", vibration " << vibrationOnBefore);
        // The store outlives NewRun, so each case must empty it. Otherwise the second case would
        // start with the sound off from the first, and its click would turn the sound on again.
        store.DeleteAll();
        NewRun();
        Launch();
        OpenSettings();
        if (!soundOnBefore) { ASSERT_TRUE(Click("SoundButton")); }
        if (!vibrationOnBefore) { ASSERT_TRUE(Click("VibrationButton")); }

        NewRun(); // the game is closed and started again
        Launch();
        // NewRun has unpaused the audio, so a pause seen here was set again during the launch. It
        // is checked before the settings open, so the screen can't be what applied it.
        EXPECT_EQ(audio.IsPaused(), !soundOnBefore) << "a silenced game stays silent after a restart";
        OpenSettings();
        EXPECT_EQ(SoundPicture(), soundOnBefore ? soundOn : soundOff);
        EXPECT_EQ(VibrationPicture(), vibrationOnBefore ? vibrationOn : vibrationOff);
    }
}

TEST_F(SettingsTest, ShowingTheScreenAgainRefreshesItsSwitches) {
    Launch();
    OpenSettings();
    ASSERT_TRUE(Click("SettingsCloseButton"));
    // Written past the switch, so the picture can change only if showing the screen reads the flag
    // again.
    store.SetInt("IsSoundEnabled", 0); // changed while the screen was closed
    OpenSettings();
    EXPECT_EQ(SoundPicture(), soundOff);
}

TEST_F(SettingsTest, ThePrivacyButtonOpensThePolicy) {
    Launch();
    OpenSettings();
    ASSERT_TRUE(Click("PrivacyButton"));
    // Comparing the whole list catches a second opening as well as a wrong address.
    EXPECT_EQ(urls.Opened(), std::vector<std::string>{settings.privacyPolicyUrl});
    EXPECT_EQ(Top(), VelaScreenName::Settings);
}

class RatingTest : public ScreensScene {
protected:
    ScreenAwareOpener opener;
    void SetUp() override {
        ScreensScene::SetUp();
        // Must follow the base SetUp, whose NewRun installs the plain recorder as the opener; this
        // call then puts the screen-aware one in its place.
        core::UrlOpener::SetCurrent(&opener);
    }
    void OpenRating() { Gui()->OpenScreenExplicitly(VelaScreenName::RatingPopUp); }
    // Reads the choice from the pictures, not from starsGiven, so the tests can check the two
    // separately. Any picture other than rateFull counts as not full.
    std::vector<bool> FullStars() const {
        std::vector<bool> out;
        for (int i = 1; i <= 5; ++i) out.push_back(Get<core::Image>("RateStar" + std::to_string(i))->picture == rateFull);
        return out;
    }
    // The expected row for n stars: FirstFull(2) is true, true, false, false, false.
    static std::vector<bool> FirstFull(int n) {
        std::vector<bool> out;
        for (int i = 0; i < 5; ++i) out.push_back(i < n);
        return out;
    }
};

struct RatingCase {
    std::vector<int> chosen; // star buttons in the order tapped
    // What the last tap leaves, or 0 when no star is tapped.
    int rating;
    bool store;
};

TEST_F(RatingTest, OnlyFourStarsOrMoreLeadToTheStoreAfterThePopUpCloses) {
    // The last tap decides, downwards as well as upwards: 5 then 2 gives 2 and no store, 1 then 4
    // gives 4 and the store. The empty case submits without a choice.
    const RatingCase cases[] = {
        {{5, 2}, 2, false}, {{}, 0, false}, {{3}, 3, false}, {{4}, 4, true}, {{5}, 5, true}, {{1, 4}, 4, true},
    };
    Launch();
    for (const RatingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rating << " stars");
        opener.opened.clear();
        // The choice survives closing the pop-up. Without this reset the empty case would still
        // hold the 2 left by the case before it and fail its expected 0.
        Rating()->starsGiven = 0; // a fresh scene's choice
        OpenRating();
        EXPECT_EQ(FullStars(), FirstFull(0));
        for (int star : c.chosen) ASSERT_TRUE(Click("RateStar" + std::to_string(star)));
        EXPECT_EQ(FullStars(), FirstFull(c.rating));
        EXPECT_EQ(Rating()->starsGiven, c.rating);

        ASSERT_TRUE(Click("SubmitButton"));
        EXPECT_EQ(Top(), VelaScreenName::GamePlay);
        if (c.store) {
            ASSERT_EQ(opener.opened.size(), 1u);
            EXPECT_EQ(opener.opened[0].first, settings.storeUrl);
            // The opener noted the top screen during the call itself, so this proves the order,
            // which looking at Top() afterwards could not.
            EXPECT_EQ(opener.opened[0].second, VelaScreenName::GamePlay) << "closed before the store opens";
        } else {
            EXPECT_TRUE(opener.opened.empty());
        }
    }
}

TEST_F(RatingTest, NotNowOnlyCloses) {
    Launch();
    OpenRating();
    ASSERT_TRUE(Click("RateStar5"));
    ASSERT_TRUE(Click("NotNowButton"));
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(RatingTest, ASecondShowClearsTheStarsButKeepsTheChoice) {
    Launch();
    OpenRating();
    ASSERT_TRUE(Click("RateStar4"));
    ASSERT_TRUE(Click("NotNowButton"));
    OpenRating();
    EXPECT_EQ(FullStars(), FirstFull(0));
    EXPECT_EQ(Rating()->starsGiven, 4);
    // No star is tapped in this second show, so it is the kept 4 that leads to the store.
    ASSERT_TRUE(Click("SubmitButton"));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].first, settings.storeUrl);
}

TEST_F(RatingTest, AStarNumberBeyondTheStarsIsHeldToThem) {
    Launch();
    OpenRating();
    // Called directly because the buttons carry only 1 to 5. 9 is held to 5, and -2 to 0 rather
    // than to the first star.
    Rating()->Button_StarClicked(9);
    EXPECT_EQ(Rating()->starsGiven, 5);
    EXPECT_EQ(FullStars(), FirstFull(5));
    Rating()->Button_StarClicked(-2);
    EXPECT_EQ(Rating()->starsGiven, 0);
    EXPECT_EQ(FullStars(), FirstFull(0));
}

TEST_F(RatingTest, ClosingThePopUpOverTheLevelCompleteScreenCountsNothingAgain) {
    // Set before Launch, so the game starts on level 2.
    store.SetInt("currentLevel", 2);
    Launch();
    OpenLevelComplete(1);
    // Long enough for the pop-up to open by itself over the level-complete screen; the test never
    // asks for it.
    Run(1.5);
    ASSERT_EQ(Top(), VelaScreenName::RatingPopUp);
    ASSERT_TRUE(Click("RateStar5"));
    ASSERT_TRUE(Click("SubmitButton"));
    EXPECT_EQ(Top(), VelaScreenName::LevelComplete);
    Run(1.5);
    // The win moves level 2 to 3 once. Had the uncovered screen run its counting again in the
    // second 1.5 s, this would have gone past 3.
    EXPECT_EQ(StoredLevel(), 3);
    EXPECT_EQ(Top(), VelaScreenName::LevelComplete);
    EXPECT_EQ(opener.opened.size(), 1u);
}

} // namespace
