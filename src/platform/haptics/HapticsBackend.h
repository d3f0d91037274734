#pragma once
#include <string_view>

namespace core {

// The presets a phone's haptic engine offers. The game uses the impacts, Success and Failure;
// Selection and Warning exist on the facility but nothing asks for them.
enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

// How a preset is played. On a device without a haptic engine `fallbackToVibration` would buzz the
// plain vibration motor instead; `controllerRumble` would also rumble a connected game controller.
struct HapticOptions {
    bool fallbackToVibration = false;
    bool controllerRumble = false;
    constexpr bool operator==(const HapticOptions&) const = default;
};

// Readable name of a preset ("heavy impact"), for logs and test messages.
std::string_view HapticPresetName(HapticPreset preset);

// What the game asks of the haptics facility: play one preset once, fire and forget. Nothing is
// reported back; overlapping requests are the backend's to mix or cut.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPreset preset, const HapticOptions& options) = 0;
};

} // namespace core
