#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "haptics/HapticsBackend.h"

namespace core {

// One preset request as the backend received it.
struct HapticRequest {
    HapticPreset preset = HapticPreset::Selection;
    HapticOptions options;
    uint64_t frame = 0; // core::Time::frameCount() when it was asked for
};

// The headless backend: remembers every request in order, plays nothing.
class RecordingHapticsBackend : public HapticsBackend {
public:
    void Play(HapticPreset preset, const HapticOptions& options) override;

    const std::vector<HapticRequest>& Requests() const { return requests; }
    // Just the presets, in request order.
    std::vector<HapticPreset> Presets() const;
    size_t Count(HapticPreset preset) const;
    void Clear() { requests.clear(); }

private:
    std::vector<HapticRequest> requests;
};

} // namespace core
