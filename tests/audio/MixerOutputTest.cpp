/*
 * Drives AudioSource components through an AudioSystem opened for the mixer and checks two places:
 * the source's own state and the state of its SDL_mixer channel, read directly with the Mix_
 * calls. The fixture sets the SDL driver before each test, and a test then asks Output() which
 * backend it really got, since opening can end in the recording output. Tests that need real mixer
 * channels skip in that case, while the last two provoke the fallback on purpose, with a second
 * mixer and with an unusable driver name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestClips.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/MixerAudioBackend.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"

using namespace core;

namespace {

// These run against SDL's dummy audio driver (no sound card needed); a machine where even
// that cannot open must fall back to the recording output rather than fail.
class MixerOutput : public ::testing::Test {
protected:
    // The final 0 keeps a driver already set in the environment, so a run can choose another one
    // from outside.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(MixerOutput, OpensOrFallsBackAndPlaysAndStops) {
    World world;
    // Has to exist before the AudioSystem, whose constructor already settles the output and logs
    // the reason for a fallback.
    LogCapture log;
    AudioSystem audio(AudioOutput::Mixer);
    world.AddSystem(&audio);
    if (audio.Output() == AudioOutput::Recording) {
        EXPECT_TRUE(log.Contains("Audio: ")) << "a fallback is always explained";
        ASSERT_NE(audio.Recorder(), nullptr);
    } else {
        ASSERT_NE(audio.Mixer(), nullptr);
        EXPECT_GT(audio.Mixer()->DeviceFrequency(), 0);
    }
    auto* a = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto* b = a->gameObject()->AddComponent<AudioSource>();
    // Two sources on one object still get separate channels, which is what lets a->Stop() below
    // leave b playing.
    EXPECT_NE(a->Channel(), b->Channel());
    auto clip = Tone("long", 2.0);
    a->PlayOneShot(clip);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    // At pitch 1.5 the 2 s clip lasts about 1.33 s, still far longer than a few frames need.
    b->pitch = 1.5f;
    b->PlayOneShot(clip);
    EXPECT_TRUE(b->isPlaying());
    world.RunFrames(3);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    b->Stop();
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(MixerOutput, GlobalPauseKeepsPlaysAliveAndResumeContinuesThem) {
    World world;
    AudioSystem audio(AudioOutput::Mixer);
    if (audio.Output() != AudioOutput::Mixer) GTEST_SKIP() << "no audio device, not even the dummy driver";
    world.AddSystem(&audio);
    auto* a = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto clip = Tone("long", 3.0);
    a->PlayOneShot(clip);
    audio.SetPaused(true);
    // The pause freezes the channel itself, yet isPlaying() stays true, so code waiting for a
    // sound to end does not mistake a pause for the end.
    EXPECT_TRUE(Mix_Paused(a->Channel()));
    EXPECT_TRUE(a->isPlaying());
    // A one-shot asked for during the pause runs unheard, not frozen.
    auto* b = a->gameObject()->AddComponent<AudioSource>();
    b->PlayOneShot(clip);
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(Mix_Paused(b->Channel()));
    // Passing -1 to Mix_Volume reads the volume without changing it.
    EXPECT_EQ(Mix_Volume(b->Channel(), -1), 0);
    audio.SetPaused(false);
    EXPECT_FALSE(Mix_Paused(a->Channel()));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(Mix_Volume(a->Channel(), -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(b->Channel(), -1), 0); // stays unheard to its end
}

TEST_F(MixerOutput, VolumeReachesTheMixerChannel) {
    World world;
    AudioSystem audio(AudioOutput::Mixer);
    world.AddSystem(&audio);
    if (audio.Output() != AudioOutput::Mixer) GTEST_SKIP() << "no audio device, not even the dummy driver";
    auto* a = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    a->volume = 0.5f;
    a->PlayOneShot(Tone("long", 2.0));
    // SDL_mixer volumes run from 0 to 128, so 0.5 gives 64 and the 0.25 set below gives 32.
    EXPECT_EQ(Mix_Volume(a->Channel(), -1), 64);
    a->volume = 0.25f;
    // Writing the volume is a plain field assignment, so one world step runs before the channel is
    // expected to show it.
    world.Step(1 / 60.f);
    EXPECT_EQ(Mix_Volume(a->Channel(), -1), 32);
}

TEST_F(MixerOutput, BuildsOneChunkPerClipAndPitchInTheDeviceFormat) {
    AudioSystem audio(AudioOutput::Mixer);
    if (audio.Output() != AudioOutput::Mixer) GTEST_SKIP() << "no audio device, not even the dummy driver";
    MixerAudioBackend& mixer = *audio.Mixer();
    World world;
    world.AddSystem(&audio);
    auto* a = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto clip = Tone("half", 0.5);
    a->PlayOneShot(clip);
    a->PlayOneShot(clip);
    // Both plays use the same clip at the same pitch, so the second reuses the converted samples
    // of the first.
    EXPECT_EQ(mixer.CachedChunks(), 1u);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    // Bytes per frame, one sample for each channel: 16-bit stereo would be 16 / 8 * 2 = 4.
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels);
    EXPECT_EQ(mixer.CachedBytes(), size_t(freq / 2) * frameBytes); // 0.5 s at the device rate
    a->pitch = 2;
    a->PlayOneShot(clip);
    EXPECT_EQ(mixer.CachedChunks(), 2u);
    // Pitch 2 shortens 0.5 s to 0.25 s, so at 44100 Hz the new chunk adds 11025 frames to the
    // 22050 of the first, which stays cached.
    EXPECT_EQ(mixer.CachedBytes(), size_t(freq / 2) * frameBytes + size_t(freq / 4) * frameBytes);
    a->Stop();
}

TEST_F(MixerOutput, ASecondMixerFallsBackInsteadOfSharingTheDevice) {
    AudioSystem first(AudioOutput::Mixer);
    if (first.Output() != AudioOutput::Mixer) GTEST_SKIP() << "no audio device, not even the dummy driver";
    LogCapture log;
    // The first system is still alive here and holds the device, which is what makes this one fall
    // back.
    AudioSystem second(AudioOutput::Mixer);
    EXPECT_EQ(second.Output(), AudioOutput::Recording);
    EXPECT_TRUE(log.Contains("already in use"));
}

TEST_F(MixerOutput, AMissingDeviceFallsBackToRecordingAndSaysSoOnce) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer from getenv; afterwards saved is
    // only tested for null.
    const std::string previous = saved ? saved : "";
    // The final 1 is needed to overwrite, since SetUp has already made sure the variable is set.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        World world;
        LogCapture log;
        AudioSystem audio(AudioOutput::Mixer);
        world.AddSystem(&audio);
        EXPECT_EQ(audio.Output(), AudioOutput::Recording);
        ASSERT_NE(audio.Recorder(), nullptr);
        EXPECT_TRUE(log.Contains("runs without sound"));
        auto* a = world.CreateObject("Sounds")->AddComponent<AudioSource>();
        a->PlayOneShot(Tone("t", 0.2));
        a->PlayOneShot(Tone("t", 0.2));
        EXPECT_TRUE(a->isPlaying());
        // The first and the last match share a position only if the message is not repeated, even
        // after two plays.
        EXPECT_EQ(log.Text().find("Audio: "), log.Text().rfind("Audio: "));
    }
    // The environment belongs to the whole process, and SetUp does not overwrite a set variable,
    // so the bad name would otherwise leak into later tests.
    if (saved) setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

} // namespace
