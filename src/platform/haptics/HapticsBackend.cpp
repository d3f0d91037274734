/*
 * Maps each preset to a string literal, so the returned view stays valid for the whole run.
 */
#include "haptics/HapticsBackend.h"

namespace core {

std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
    case HapticPreset::Selection: return "selection";
    case HapticPreset::Success: return "success";
    case HapticPreset::Warning: return "warning";
    case HapticPreset::Failure: return "failure";
    case HapticPreset::LightImpact: return "light impact";
    case HapticPreset::MediumImpact: return "medium impact";
    case HapticPreset::HeavyImpact: return "heavy impact";
    case HapticPreset::RigidImpact: return "rigid impact";
    case HapticPreset::SoftImpact: return "soft impact";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new preset has no name.
    return "unknown preset";
}

} // namespace core
