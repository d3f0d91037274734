/*
 * Records each request through the base class, then, if logging is on, writes one line built from
 * the preset's name and the options that are set.
 */
#include "haptics/DesktopHapticsBackend.h"

#include <string>

#include "core/Log.h"

namespace core {

void DesktopHapticsBackend::Play(HapticPreset preset, const HapticOptions& options) {
    // Comes before the early return, so that muted requests are recorded too.
    RecordingHapticsBackend::Play(preset, options);
    if (!logRequests) return;
    std::string line = "haptics: ";
    line += HapticPresetName(preset);
    if (options.fallbackToVibration) line += " (vibration fallback)";
    if (options.controllerRumble) line += " (controller rumble)";
    Log::Info(line);
}

} // namespace core
