#include "WebHapticsBackend.h"

#include <emscripten.h>

#include <initializer_list>

namespace {

// Pulses and pauses in milliseconds, alternating, starting with a pulse.
EM_JS(void, Vibrate, (const int* pattern, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    try {
        navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
    } catch (err) {
        // Browsers refuse vibration before the first touch; that is silence, not a fault.
    }
});

void Pattern(std::initializer_list<int> pattern) { Vibrate(pattern.begin(), int(pattern.size())); }

} // namespace

namespace web {

void WebHapticsBackend::Play(core::HapticPreset preset, const core::HapticOptions&) {
    using core::HapticPreset;
    // Impacts are one pulse, heavier ones longer; outcomes are patterns a finger can tell apart.
    switch (preset) {
    case HapticPreset::Selection: Pattern({5}); break;
    case HapticPreset::SoftImpact: Pattern({8}); break;
    case HapticPreset::LightImpact: Pattern({10}); break;
    case HapticPreset::RigidImpact: Pattern({14}); break;
    case HapticPreset::MediumImpact: Pattern({20}); break;
    case HapticPreset::HeavyImpact: Pattern({35}); break;
    case HapticPreset::Success: Pattern({15, 60, 25}); break;
    case HapticPreset::Warning: Pattern({30, 80, 30}); break;
    case HapticPreset::Failure: Pattern({40, 60, 40, 60, 40}); break;
    }
}

} // namespace web
