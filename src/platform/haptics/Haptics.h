#pragma once
#include "haptics/HapticsBackend.h"

namespace core {

class DesktopHapticsBackend;
class World;

// The haptics facility of the current world. The embedding program (or a test) installs a
// backend in its world; until it does, and after installing nullptr, requests go to the world's
// built-in desktop backend that records them and writes them to the debug log.
class Haptics {
public:
    static HapticsBackend& Current();
    // Installs `backend` (not owned) in a world, or in the current one; nullptr restores the
    // built-in desktop backend.
    static void Install(World& world, HapticsBackend* backend);
    static void SetCurrent(HapticsBackend* backend);
    // The current world's built-in backend, for tools that want to read what was played without
    // installing one.
    static DesktopHapticsBackend& BuiltIn();

    static void Play(HapticPreset preset, const HapticOptions& options = {}) { Current().Play(preset, options); }
};

} // namespace core
