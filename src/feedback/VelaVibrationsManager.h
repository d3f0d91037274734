#pragma once
#include "core/Component.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "haptics/HapticsBackend.h"

// The one place the game asks for haptic feedback. Each operation plays one fixed preset of the
// haptics facility once, but only while the stored vibration choice says on; the choice is read
// from the store on every call, so a change on the Settings screen applies to the next call. The
// manager lives for the whole run like the sound manager.
class VelaVibrationsManager : public core::Behaviour<VelaVibrationsManager> {
public:
    static inline core::InstanceSlot<VelaVibrationsManager> Instance;

    // True only when "IsVibrationEnabled" holds exactly 1 (absent: 1).
    bool IsVibrationEnabled() const;
    // Stores the choice as 1 or 0.
    void SetVibration(bool enabled);

    void LightImpact();
    void MediumImpact();
    void HeavyImpact();  // a stroke that cut something
    void SoftImpact();
    void RigidImpact();
    void Success();      // the blender took a piece
    void Failure();

    void Awake() override;

private:
    void PlayPreset(core::HapticPreset preset);
};
