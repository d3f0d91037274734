/*
 * Follows synthesized sounds from the art library into AudioClips and on to playback. A clip is
 * made from an art::Clip directly, looked up by its full name, or gathered with its numbered
 * variants by the part before the slash. Playback uses the recording output, which tracks
 * remaining time and calls without a sound device.
 */
#include <gtest/gtest.h>

#include "art/SoundLibrary.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"

using namespace core;

namespace {

// Built once on first use and shared by the tests, const so that none can change it for another.
const art::SoundLibrary& Library() {
    static const art::SoundLibrary library;
    return library;
}

TEST(SoundLibraryClips, EverySynthesizedSoundBecomesAPlayableClipOfTheSameLength) {
    // An empty library would let the loop below pass without checking anything.
    ASSERT_FALSE(Library().Clips().empty());
    for (const art::Clip& art : Library().Clips()) {
        auto clip = AudioClip::FromArt(art);
        EXPECT_EQ(clip->Name(), art.name);
        EXPECT_EQ(clip->Samples(), art.samples);
        EXPECT_NEAR(clip->Duration(), art.Seconds(), 1e-6) << art.name;
        EXPECT_GT(clip->Duration(), 0.0) << art.name;
    }
}

TEST(SoundLibraryClips, ByNameAndByKind) {
    auto splat = AudioClip::FromLibrary(Library(), "splat/1");
    ASSERT_TRUE(splat);
    EXPECT_EQ(splat->Name(), "splat/1");
    auto swings = AudioClip::VariantsFromLibrary(Library(), "knife_swing");
    ASSERT_EQ(swings.size(), 2u);
    EXPECT_EQ(swings[0]->Name(), "knife_swing/1");
    EXPECT_EQ(swings[1]->Name(), "knife_swing/2");

    LogCapture log;
    // An unknown name gives a null clip and an unknown kind an empty list, each with a log
    // message.
    EXPECT_FALSE(AudioClip::FromLibrary(Library(), "splat/9"));
    EXPECT_TRUE(log.Contains("no clip named 'splat/9'"));
    EXPECT_TRUE(AudioClip::VariantsFromLibrary(Library(), "trumpet").empty());
    EXPECT_TRUE(log.Contains("no variants of 'trumpet'"));
}

TEST(SoundLibraryClips, APlayLastsTheSynthesizedLength) {
    World world;
    AudioSystem audio(AudioOutput::Recording);
    world.AddSystem(&audio);
    auto* player = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto win = AudioClip::FromLibrary(Library(), "win/1");
    ASSERT_TRUE(win);
    player->PlayOneShot(win);
    // No frame has run since the play, so the remaining time is still the full length.
    EXPECT_NEAR(audio.Recorder()->RemainingSeconds(player->Channel()), win->Duration(), 1e-9);
    EXPECT_EQ(audio.Recorder()->Calls().back().clip, "win/1");
}

} // namespace
