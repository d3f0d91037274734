#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestClips.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"

using namespace core;

namespace {

constexpr float kFrame = 1.0f / 100.0f; // 10 ms frames keep the time arithmetic readable

// How the game's sound manager uses its players: the first idle one in list order takes the
// request with the row's volume and pitch; when all are busy the request is dropped.
int PlayOnFirstIdle(const std::vector<AudioSource*>& pool, const std::shared_ptr<const AudioClip>& clip,
                    float volume = 1, float pitch = 1) {
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i]->isPlaying()) continue;
        pool[i]->volume = volume;
        pool[i]->pitch = pitch;
        pool[i]->PlayOneShot(clip);
        return int(i);
    }
    return -1;
}

class AudioPool : public ::testing::Test {
protected:
    World world;
    AudioSystem audio{AudioOutput::Recording};
    RecordingAudioBackend& rec = *audio.Recorder();
    GameObject* manager = nullptr;
    std::vector<AudioSource*> pool;
    std::shared_ptr<const AudioClip> swing = Tone("swing", 0.25);
    std::shared_ptr<const AudioClip> splat = Tone("splat", 0.5);
    std::shared_ptr<const AudioClip> cut = Tone("cut", 0.1);

    void SetUp() override {
        world.AddSystem(&audio);
        manager = world.CreateObject("SoundManager");
        for (int i = 0; i < 3; ++i) pool.push_back(manager->AddComponent<AudioSource>());
        world.Step(kFrame);
    }
    void Advance(double seconds) { world.RunFrames(int(std::lround(seconds / kFrame)), kFrame); }
    std::vector<AudioCall> Plays() const { return rec.CallsOf(AudioCall::Kind::Play); }
    std::vector<bool> Busy() const {
        std::vector<bool> out;
        for (auto* s : pool) out.push_back(s->isPlaying());
        return out;
    }
};

TEST_F(AudioPool, EachPlayerHasItsOwnChannel) {
    ASSERT_EQ(audio.OpenChannelCount(), 3);
    EXPECT_EQ(pool[0]->Channel(), 0);
    EXPECT_EQ(pool[1]->Channel(), 1);
    EXPECT_EQ(pool[2]->Channel(), 2);
}

TEST_F(AudioPool, RequestsTakeTheFirstIdlePlayerInOrder) {
    EXPECT_EQ(PlayOnFirstIdle(pool, splat), 0);
    EXPECT_EQ(PlayOnFirstIdle(pool, cut), 1); // same step: both sound, each on its own player
    EXPECT_EQ(Busy(), (std::vector<bool>{true, true, false}));
    Advance(0.15); // "cut" (0.1 s) is over, "splat" (0.5 s) is not
    EXPECT_EQ(Busy(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(PlayOnFirstIdle(pool, swing), 1); // the freed player, not the never-used third
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "splat");
    EXPECT_EQ(plays[0].channel, pool[0]->Channel());
    EXPECT_EQ(plays[1].clip, "cut");
    EXPECT_EQ(plays[1].channel, pool[1]->Channel());
    EXPECT_EQ(plays[2].clip, "swing");
    EXPECT_EQ(plays[2].channel, pool[1]->Channel());
}

TEST_F(AudioPool, BusyPoolDropsTheRequestAndCutsNothingOff) {
    for (int i = 0; i < 3; ++i) ASSERT_EQ(PlayOnFirstIdle(pool, splat), i);
    Advance(0.1);
    EXPECT_EQ(PlayOnFirstIdle(pool, cut), -1);
    EXPECT_EQ(Plays().size(), 3u);
    EXPECT_TRUE(rec.CallsOf(AudioCall::Kind::Stop).empty());
    EXPECT_EQ(Busy(), (std::vector<bool>{true, true, true}));
    // The next request after a player has finished plays normally.
    Advance(0.45);
    EXPECT_EQ(PlayOnFirstIdle(pool, cut), 0);
    EXPECT_EQ(Plays().back().clip, "cut");
}

// A play lasts the clip's duration divided by the pitch, on the real clock, and the pitch is
// what the output was asked for.
struct PitchCase {
    float pitch;
    double expectedSeconds;
};
class PitchedPlay : public AudioPool, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchedPlay, LastsDurationOverPitchAndFreesItsPlayer) {
    const auto [pitch, seconds] = GetParam();
    ASSERT_EQ(PlayOnFirstIdle(pool, swing, 1, pitch), 0);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_FLOAT_EQ(Plays()[0].pitch, pitch);
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), seconds, 1e-9);
    Advance(seconds - 0.02);
    EXPECT_TRUE(pool[0]->isPlaying());
    Advance(0.03);
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_EQ(PlayOnFirstIdle(pool, cut), 0); // the finished clip freed its player
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchedPlay,
                         ::testing::Values(PitchCase{1.0f, 0.25}, PitchCase{2.0f, 0.125}, PitchCase{0.5f, 0.5},
                                           PitchCase{1.25f, 0.2}));

TEST_F(AudioPool, PitchStaysOnThePlayerAndOnlyAffectsTheNextPlay) {
    pool[0]->pitch = 2;
    pool[0]->PlayOneShot(splat);
    pool[0]->pitch = 0.5f; // mid-play: the play in progress keeps its length
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.25, 1e-9);
    Advance(0.3);
    EXPECT_FALSE(pool[0]->isPlaying());
    pool[0]->PlayOneShot(cut);
    EXPECT_FLOAT_EQ(Plays().back().pitch, 0.5f);
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.2, 1e-9);
}

TEST_F(AudioPool, VolumeIsAppliedToThePlayAndToLaterChanges) {
    PlayOnFirstIdle(pool, splat, 0.4f);
    PlayOnFirstIdle(pool, splat, 1.7f);  // above full: clamped
    PlayOnFirstIdle(pool, splat, -0.5f); // below silence: clamped
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.0f);

    // A change during the play reaches the output once, with the one-shot's scale.
    rec.ClearCalls();
    pool[0]->volume = 0.8f;
    world.RunFrames(3, kFrame);
    auto changes = rec.CallsOf(AudioCall::Kind::Volume);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].channel, pool[0]->Channel());
    EXPECT_FLOAT_EQ(changes[0].volume, 0.8f);

    pool[1]->Stop();
    pool[1]->volume = 0.3f; // idle: applied by the next play, nothing sent now
    world.RunFrames(2, kFrame);
    EXPECT_EQ(rec.CallsOf(AudioCall::Kind::Volume).size(), 1u);
}

TEST_F(AudioPool, OneShotVolumeScaleMultipliesThePlayerVolume) {
    pool[0]->volume = 0.5f;
    pool[0]->PlayOneShot(cut, 0.5f);
    EXPECT_FLOAT_EQ(Plays().back().volume, 0.25f);
}

TEST_F(AudioPool, GlobalPauseFreezesWhatIsPlayingAndResumeContinuesIt) {
    ASSERT_EQ(PlayOnFirstIdle(pool, splat), 0); // 0.5 s
    ASSERT_EQ(PlayOnFirstIdle(pool, cut), 1);   // 0.1 s
    Advance(0.05);
    audio.SetPaused(true);
    EXPECT_TRUE(audio.IsPaused());
    Advance(2.0); // far past both clips' ends
    EXPECT_EQ(Busy(), (std::vector<bool>{true, true, false}));
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.45, 1e-6);
    EXPECT_NEAR(rec.RemainingSeconds(pool[1]->Channel()), 0.05, 1e-6);

    audio.SetPaused(false);
    EXPECT_FALSE(audio.IsPaused());
    Advance(0.04);
    EXPECT_EQ(Busy(), (std::vector<bool>{true, true, false}));
    Advance(0.02);
    EXPECT_EQ(Busy(), (std::vector<bool>{true, false, false}));
    Advance(0.4);
    EXPECT_EQ(Busy(), (std::vector<bool>{false, false, false}));

    auto pauses = rec.CallsOf(AudioCall::Kind::Pause);
    auto resumes = rec.CallsOf(AudioCall::Kind::Resume);
    ASSERT_EQ(pauses.size(), 1u);
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_LT(pauses[0].time, resumes[0].time);
}

TEST_F(AudioPool, RepeatedPauseRequestsDoNotRestartTheFreeze) {
    PlayOnFirstIdle(pool, splat);
    Advance(0.1);
    audio.SetPaused(true);
    Advance(0.5);
    audio.SetPaused(true); // the sound-off sequence can run twice in a row
    Advance(0.5);
    audio.SetPaused(false);
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.4, 1e-6);
    audio.SetPaused(false);
    Advance(0.39);
    EXPECT_TRUE(pool[0]->isPlaying());
    Advance(0.02);
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_EQ(rec.CallsOf(AudioCall::Kind::Pause).size(), 2u); // every request is recorded
}

TEST_F(AudioPool, OneShotsRequestedWhilePausedAreServedUnheardAndDoNotJamThePool) {
    audio.SetPaused(true);
    ASSERT_EQ(PlayOnFirstIdle(pool, cut), 0);
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_TRUE(Plays()[0].silent);
    EXPECT_TRUE(pool[0]->isPlaying()); // served: the player is busy for the clip's length
    Advance(0.12);
    EXPECT_FALSE(pool[0]->isPlaying()); // ran down although the output is paused
    // Many requests during a long pause never leave the pool stuck with stale sounds.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(PlayOnFirstIdle(pool, cut), -1) << i;
        Advance(0.12);
    }
    // A silent play still running at resume stays unheard and ends on time.
    PlayOnFirstIdle(pool, splat);
    Advance(0.1);
    audio.SetPaused(false);
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.4, 1e-6);
    // After resume, requests are heard again.
    PlayOnFirstIdle(pool, cut);
    EXPECT_FALSE(Plays().back().silent);
}

TEST_F(AudioPool, LoopStartedWhilePausedWaitsForResume) {
    pool[0]->clip = cut;
    pool[0]->loop = true;
    audio.SetPaused(true);
    pool[0]->Play();
    EXPECT_FALSE(Plays().back().silent);
    EXPECT_TRUE(Plays().back().loop);
    Advance(1.0);
    EXPECT_TRUE(pool[0]->isPlaying());
    audio.SetPaused(false);
    Advance(1.0);
    EXPECT_TRUE(pool[0]->isPlaying()); // loops until stopped
    pool[0]->Stop();
    EXPECT_FALSE(pool[0]->isPlaying());
}

TEST_F(AudioPool, StopEndsThePlayAndIsRecorded) {
    PlayOnFirstIdle(pool, splat);
    pool[0]->Stop();
    EXPECT_FALSE(pool[0]->isPlaying());
    auto stops = rec.CallsOf(AudioCall::Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].channel, pool[0]->Channel());
    EXPECT_EQ(PlayOnFirstIdle(pool, cut), 0);
}

TEST_F(AudioPool, PlayWithItsClipAndANewPlayReplacesTheOneInProgress) {
    pool[0]->clip = splat;
    pool[0]->Play();
    Advance(0.3);
    pool[0]->PlayOneShot(cut); // replaces "splat": the player now ends with "cut"
    EXPECT_EQ(pool[0]->clip, splat);
    EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.1, 1e-6);
    Advance(0.11);
    EXPECT_FALSE(pool[0]->isPlaying());
}

TEST_F(AudioPool, DisablingAPlayerStopsItAndDestroyingFreesItsChannel) {
    PlayOnFirstIdle(pool, splat);
    PlayOnFirstIdle(pool, splat);
    pool[0]->SetEnabled(false);
    EXPECT_FALSE(pool[0]->isPlaying());
    {
        LogCapture log;
        pool[0]->PlayOneShot(cut);
        pool[0]->PlayOneShot(cut);
        EXPECT_FALSE(pool[0]->isPlaying());
        EXPECT_TRUE(log.Contains("AudioSource on 'SoundManager'"));
        EXPECT_EQ(log.Text().find("disabled"), log.Text().rfind("disabled")); // said once
    }
    const int freed = pool[1]->Channel();
    world.DestroyComponent(pool[1]);
    world.Step(0); // a removed component goes at the end of the frame
    EXPECT_EQ(audio.OpenChannelCount(), 2);
    EXPECT_FALSE(audio.IsPlaying(freed)); // its play ended with it
    auto* other = world.CreateObject("Other")->AddComponent<AudioSource>();
    EXPECT_EQ(other->Channel(), freed); // channels are reused
    EXPECT_FALSE(other->isPlaying());
}

TEST_F(AudioPool, ACopyHasTheSameSettingsAndAnIdleChannelOfItsOwn) {
    pool[0]->clip = splat;
    pool[0]->volume = 0.6f;
    pool[0]->pitch = 1.5f;
    pool[0]->Play();
    GameObject* copy = world.Instantiate(manager);
    auto copies = copy->GetComponents<AudioSource>();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0]->clip, splat);
    EXPECT_FLOAT_EQ(copies[0]->volume, 0.6f);
    EXPECT_FLOAT_EQ(copies[0]->pitch, 1.5f);
    EXPECT_FALSE(copies[0]->isPlaying());
    for (auto* c : copies)
        for (auto* p : pool) EXPECT_NE(c->Channel(), p->Channel());
    copies[0]->Stop();
    EXPECT_TRUE(pool[0]->isPlaying()); // stopping the copy leaves the original alone
}

struct BadPitch {
    float pitch;
    float played;
};
class BadPitchTest : public AudioPool, public ::testing::WithParamInterface<BadPitch> {};

TEST_P(BadPitchTest, IsCorrectedAndNamed) {
    LogCapture log;
    pool[0]->pitch = GetParam().pitch;
    pool[0]->PlayOneShot(cut);
    EXPECT_FLOAT_EQ(Plays().back().pitch, GetParam().played);
    EXPECT_TRUE(log.Contains("AudioSource on 'SoundManager': pitch"));
}

INSTANTIATE_TEST_SUITE_P(Pitches, BadPitchTest,
                         ::testing::Values(BadPitch{0.0f, 1.0f}, BadPitch{-2.0f, 1.0f},
                                           BadPitch{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                           BadPitch{std::numeric_limits<float>::infinity(), 1.0f},
                                           BadPitch{50.0f, AudioSource::kMaxPitch},
                                           BadPitch{0.01f, AudioSource::kMinPitch}));

TEST_F(AudioPool, NanVolumePlaysSilentlyWithOneWarning) {
    LogCapture log;
    pool[0]->volume = std::numeric_limits<float>::quiet_NaN();
    pool[0]->PlayOneShot(splat);
    EXPECT_FLOAT_EQ(Plays().back().volume, 0.0f);
    world.RunFrames(5, kFrame); // no volume call every frame for a NaN that never equals itself
    EXPECT_TRUE(rec.CallsOf(AudioCall::Kind::Volume).empty());
    EXPECT_TRUE(log.Contains("volume is not a number"));
}

TEST_F(AudioPool, PlayWithoutAClipIsIgnoredWithAMessage) {
    LogCapture log;
    pool[0]->Play();
    pool[0]->PlayOneShot(std::shared_ptr<const AudioClip>());
    EXPECT_TRUE(Plays().empty());
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(log.Contains("without a clip"));
}

TEST_F(AudioPool, AnEmptyClipEndsAtOnce) {
    auto empty = AudioClip::Create("empty", {});
    LogCapture log;
    EXPECT_EQ(PlayOnFirstIdle(pool, empty), 0);
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(log.Contains("has no samples"));
}

TEST_F(AudioPool, PlaysKeepTheirRemainingTimeWhenANewWorldRestartsTheClock) {
    PlayOnFirstIdle(pool, splat);
    Advance(0.2);
    {
        World next; // real clock starts again at 0
        next.AddSystem(&audio);
        EXPECT_NEAR(rec.RemainingSeconds(pool[0]->Channel()), 0.3, 1e-6);
        next.RunFrames(29, kFrame);
        EXPECT_TRUE(pool[0]->isPlaying());
        next.RunFrames(2, kFrame);
        EXPECT_FALSE(pool[0]->isPlaying());
    }
}

TEST(AudioSourceWithoutSystem, PlaysNothingAndSaysWhyOnce) {
    World world;
    auto* source = world.CreateObject("Lonely")->AddComponent<AudioSource>();
    LogCapture log;
    source->PlayOneShot(Tone("t", 0.1));
    source->PlayOneShot(Tone("t", 0.1));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->Channel(), -1);
    EXPECT_TRUE(log.Contains("no AudioSystem"));
    EXPECT_EQ(log.Text().find("no AudioSystem"), log.Text().rfind("no AudioSystem"));
    // A system added to the world later is found at the next play.
    AudioSystem audio(AudioOutput::Recording);
    world.AddSystem(&audio);
    source->PlayOneShot(Tone("t", 0.1));
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioSourceWithoutSystem, OutlivingItsSystemIsHarmless) {
    World world;
    auto* source = world.CreateObject("Player")->AddComponent<AudioSource>();
    {
        AudioSystem audio(AudioOutput::Recording);
        world.AddSystem(&audio);
        source->PlayOneShot(Tone("t", 1.0));
        EXPECT_TRUE(source->isPlaying());
    }
    EXPECT_FALSE(source->isPlaying());
    source->Stop();
    world.Destroy(source->gameObject());
    world.Step(kFrame); // releasing a channel of a gone system must not touch it
}

} // namespace
