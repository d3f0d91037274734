#pragma once
#include "haptics/HapticsBackend.h"

namespace core {

class DesktopHapticsBackend;

// The process-wide haptics facility. The embedding program (or a test) installs a backend with
// SetCurrent; until it does, and after SetCurrent(nullptr), requests go to a built-in desktop
// backend that records them and writes them to the debug log. Main thread only.
class Haptics {
public:
    static HapticsBackend& Current();
    // Installs `backend` (not owned); nullptr restores the built-in desktop backend.
    static void SetCurrent(HapticsBackend* backend);
    // The built-in backend, for tools that want to read what was played without installing one.
    static DesktopHapticsBackend& BuiltIn();

    static void Play(HapticPreset preset, const HapticOptions& options = {}) { Current().Play(preset, options); }

private:
    static inline HapticsBackend* installed = nullptr;
};

} // namespace core
