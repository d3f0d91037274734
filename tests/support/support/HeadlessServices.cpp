/*
 * Notes how many sounds had started before each haptic request, and installs one set of recording
 * services into a world.
 */
#include "support/HeadlessServices.h"

#include "audio/RecordingAudioBackend.h"
#include "core/World.h"
#include "haptics/Haptics.h"
#include "prefs/Prefs.h"
#include "url/UrlOpener.h"

namespace support {

void OrderedHaptics::Play(core::HapticPreset preset, const core::HapticOptions& options) {
    // Without an audio system or recorder the count is 0, so each request still gets an entry.
    soundsBefore.push_back(audio && audio->Recorder() ? audio->Recorder()->CallsOf(core::AudioCall::Kind::Play).size() : 0);
    RecordingHapticsBackend::Play(preset, options);
}

void HeadlessServices::Install(core::World& world) {
    prefs::Prefs::Install(world, &store);
    core::Haptics::Install(world, &haptics);
    core::UrlOpener::Install(world, &urls);
    world.AddSystem(&audio);
}

} // namespace support
