/*
 * Funnels the named haptic calls into PlayPreset, which checks the stored choice, then traces the
 * request, then hands the preset to the haptics facility. The choice is held only in the
 * preferences store, so SetVibration and PlayPreset share a key rather than a member. Callers
 * reach the manager through the slot that Awake registers.
 */
#include "feedback/VelaVibrationsManager.h"

#include "core/Trace.h"
#include "feedback/AppLifetime.h"
#include "haptics/Haptics.h"
#include "prefs/Prefs.h"

namespace {
constexpr const char* kVibrationKey = "IsVibrationEnabled";

// The manager's operation that plays each preset.
const char* OperationName(core::HapticPreset preset) {
    // With no default case, a compiler that checks enum switches can point out a preset added
    // without a name; a value outside the cases falls through to "Unknown".
    switch (preset) {
    case core::HapticPreset::LightImpact: return "LightImpact";
    case core::HapticPreset::MediumImpact: return "MediumImpact";
    case core::HapticPreset::HeavyImpact: return "HeavyImpact";
    case core::HapticPreset::SoftImpact: return "SoftImpact";
    case core::HapticPreset::RigidImpact: return "RigidImpact";
    case core::HapticPreset::Success: return "Success";
    case core::HapticPreset::Failure: return "Failure";
    case core::HapticPreset::Selection: return "Selection";
    case core::HapticPreset::Warning: return "Warning";
    }
    return "Unknown";
}
} // namespace

// The result is not needed because nothing follows the registration; the sound manager has further
// setup and stops when it gets false.
void VelaVibrationsManager::Awake() { RegisterForWholeRun(Instance, this); }

bool VelaVibrationsManager::IsVibrationEnabled() const { return prefs::Prefs::GetInt(kVibrationKey, 1) == 1; }

void VelaVibrationsManager::SetVibration(bool enabled) { prefs::Prefs::SetInt(kVibrationKey, enabled ? 1 : 0); }

void VelaVibrationsManager::PlayPreset(core::HapticPreset preset) {
    // Tested before the trace, so a call made while vibration is off leaves no "haptic" event.
    if (!IsVibrationEnabled()) return;
    if (core::Trace::Enabled()) core::Trace::Emit("haptic", {{"preset", OperationName(preset)}});
    // A device without a haptic engine stays still rather than buzzing its plain motor, and a
    // connected controller is left alone: the feedback is meant for the hand on the screen.
    core::Haptics::Play(preset, core::HapticOptions{.fallbackToVibration = false, .controllerRumble = false});
}

void VelaVibrationsManager::LightImpact() { PlayPreset(core::HapticPreset::LightImpact); }
void VelaVibrationsManager::MediumImpact() { PlayPreset(core::HapticPreset::MediumImpact); }
void VelaVibrationsManager::HeavyImpact() { PlayPreset(core::HapticPreset::HeavyImpact); }
void VelaVibrationsManager::SoftImpact() { PlayPreset(core::HapticPreset::SoftImpact); }
void VelaVibrationsManager::RigidImpact() { PlayPreset(core::HapticPreset::RigidImpact); }
void VelaVibrationsManager::Success() { PlayPreset(core::HapticPreset::Success); }
void VelaVibrationsManager::Failure() { PlayPreset(core::HapticPreset::Failure); }
