#pragma once
#include "haptics/RecordingHapticsBackend.h"

namespace core {

// The desktop has no haptic engine. This backend keeps the request history like the recording
// backend, so the replay tool can show what a phone would have felt, and writes one line per
// request to the debug log, "haptics: heavy impact" (Log::Info, the debug level, never a warning
// or an error: a missing motor is normal on a desktop, not a fault). `logRequests` switches the
// lines off for noisy runs; the history is kept either way.
class DesktopHapticsBackend : public RecordingHapticsBackend {
public:
    bool logRequests = true;

    void Play(HapticPreset preset, const HapticOptions& options) override;
};

} // namespace core
