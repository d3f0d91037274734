#pragma once
#include <vector>

#include "audio/AudioSystem.h"
#include "haptics/RecordingHapticsBackend.h"
#include "prefs/PreferenceStore.h"
#include "url/RecordingUrlOpener.h"

namespace core {
class World;
}

namespace support {

// A haptics backend that also notes how many sounds had started when each preset was asked for,
// so the order of sounds and haptics across the two recorders can be checked.
class OrderedHaptics : public core::RecordingHapticsBackend {
public:
    core::AudioSystem* audio = nullptr;
    std::vector<size_t> soundsBefore;
    void Play(core::HapticPreset preset, const core::HapticOptions& options) override;
    void Clear() {
        RecordingHapticsBackend::Clear();
        soundsBefore.clear();
    }
};

// The outside services of a headless run, recorded: a preference store in memory, haptics, the
// audio output and the link opener. They outlive the worlds they serve; Install puts them in a
// world (a test that starts a new run of the app installs them in the new world, keeping the
// store).
struct HeadlessServices {
    prefs::PreferenceStore store; // never opened: in memory only
    OrderedHaptics haptics;
    core::AudioSystem audio{core::AudioOutput::Recording};
    core::RecordingUrlOpener urls;

    HeadlessServices() { haptics.audio = &audio; }
    void Install(core::World& world);
};

} // namespace support
