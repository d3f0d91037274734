// Audio pause around ads and background periods, the rating counter and the overlay visibility.
#include "FrameworkScene.h"

using namespace fwtest;

namespace {

// Checks the parts of VelaUtilities that switch the sound, count rating calls and stop the game
// clock. Sound changes are delayed by 0.01 s of real time, so the tests call a switch and then run
// frames before they look at the output. Going to the background is the exception and silences at
// once.
class SoundAndAppTest : public FrameworkScene {
protected:
    VelaUtilities& M() { return *Utilities(); }
};

TEST_F(SoundAndAppTest, TheLastSequenceToEndDecidesWhetherAudioPlays) {
    struct Case {
        const char* order;
        bool pausedAtEnd;
    };
    Load();
    for (const Case& c : {Case{"off,on", false}, Case{"on,off", true}, Case{"off,on,off", true}, Case{"off", true}, Case{"on", false}}) {
        SCOPED_TRACE(c.order);
        audio.SetPaused(false);
        for (std::string_view s = c.order; !s.empty();) {
            const size_t comma = s.find(',');
            // With no comma left the count is npos, and substr returns the rest: "off,on" gives
            // "off" and then "on".
            const std::string_view step = s.substr(0, comma);
            step == "off" ? M().SetSoundOff() : M().SetSoundOn();
            s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
        }
        EXPECT_FALSE(AudioPaused()) << "nothing acts before 0.01 s";
        Settle();
        EXPECT_EQ(AudioPaused(), c.pausedAtEnd);
    }
}

TEST_F(SoundAndAppTest, SoundWaitsRunOnTheRealClockWhileTheGameClockIsStopped) {
    // Ads and background periods come while an offer or a finished level has the clock stopped:
    // the sound must go off and come back all the same.
    Load();
    // At scale 0 only real time advances. A single frame of 0.25 s is far longer than the 0.01 s
    // wait.
    core::Time::SetTimeScale(0);
    M().SetSoundOff();
    world.Step(kFrame);
    EXPECT_TRUE(AudioPaused());
    M().SetSoundOn();
    world.Step(kFrame);
    EXPECT_FALSE(AudioPaused());
}

TEST_F(SoundAndAppTest, BackgroundSilencesAtOnceAndTheReturnBringsSoundBack) {
    Load();
    world.SetApplicationPaused(true);
    EXPECT_TRUE(AudioPaused()) << "no frame runs in the background, so the output goes quiet now";
    world.SetApplicationPaused(false);
    EXPECT_TRUE(AudioPaused());
    Settle();
    EXPECT_FALSE(AudioPaused()) << "the sound-on ends after the sound-off";
}

TEST_F(SoundAndAppTest, ThePlayersOwnSoundOffSurvivesAdsAndBackgroundPeriods) {
    LoadAndStart();
    // Sets up a player who turned the sound off: the preference says so and the output is already
    // paused. The sound-on after a return or a closed ad has to respect that preference.
    prefs::Prefs::SetInt("IsSoundEnabled", 0);
    audio.SetPaused(true);
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    Settle();
    EXPECT_TRUE(AudioPaused());
    M().InterstitialCompleted();
    Settle();
    EXPECT_TRUE(AudioPaused());
    EXPECT_EQ(prefs::Prefs::GetInt("IsSoundEnabled", 1), 0) << "the choice itself is untouched";
}

// The tenth counted call makes a prompt due and sets the counter back to 0, so nine calls leave 9
// and one more leaves 0. Twenty further calls pass through two full rounds and end at 0 again.
TEST_F(SoundAndAppTest, RateGameCountsOnlyRateControlledCalls) {
    Load();
    for (int i = 0; i < 25; ++i) M().RateGame(false);
    EXPECT_EQ(M().RATECOUNTER, 0);
    for (int i = 1; i <= 9; ++i) M().RateGame(true);
    EXPECT_EQ(M().RATECOUNTER, 9);
    EXPECT_FALSE(store.HasKey("rateClicked")) << "the flag is read only when a prompt is due";
    M().RateGame(true);
    EXPECT_EQ(M().RATECOUNTER, 0);
    EXPECT_TRUE(store.HasKey("rateClicked"));
    EXPECT_EQ(store.GetInt("rateClicked", -1), 0);
    for (int i = 0; i < 20; ++i) M().RateGame(true);
    EXPECT_EQ(M().RATECOUNTER, 0) << "the 20th and 30th calls are due too";
}

// The argument tells whether the game is visible: false sets the time scale to 0, true sets it
// back to 1.
TEST_F(SoundAndAppTest, OnHideGameStopsAndRestartsTheGameClock) {
    Load();
    for (bool shown : {false, true, false}) {
        M().OnHideGame(shown);
        EXPECT_EQ(core::Time::timeScale(), shown ? 1.0f : 0.0f);
    }
}

} // namespace
