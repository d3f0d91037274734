/*
 * Appends each request to one list in call order, stamped with the frame count at that moment, and
 * answers queries by scanning the list.
 */
#include "haptics/RecordingHapticsBackend.h"

#include <algorithm>

#include "core/Time.h"

namespace core {

void RecordingHapticsBackend::Play(HapticPreset preset, const HapticOptions& options) {
    requests.push_back({preset, options, Time::frameCount()});
}

// A copy with repeats kept, so later requests do not change it.
std::vector<HapticPreset> RecordingHapticsBackend::Presets() const {
    std::vector<HapticPreset> out;
    out.reserve(requests.size());
    for (const auto& r : requests) out.push_back(r.preset);
    return out;
}

// Compares the preset alone: requests that differ only in options count together.
size_t RecordingHapticsBackend::Count(HapticPreset preset) const {
    return size_t(std::count_if(requests.begin(), requests.end(),
                                [&](const HapticRequest& r) { return r.preset == preset; }));
}

} // namespace core
