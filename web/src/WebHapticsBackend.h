#pragma once
#include "haptics/HapticsBackend.h"

namespace web {

// Haptics in the browser: each preset is a short vibration pattern for the page's vibration call,
// where the browser has one (phones with Chrome); elsewhere nothing is felt and nothing is
// reported, as on a phone without a motor.
class WebHapticsBackend final : public core::HapticsBackend {
public:
    void Play(core::HapticPreset preset, const core::HapticOptions& options) override;
};

} // namespace web
