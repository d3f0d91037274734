#pragma once
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioClip.h"

// A sine tone of `seconds` at 44100 Hz: a clip whose length is known exactly.
inline std::shared_ptr<const core::AudioClip> Tone(const std::string& name, double seconds, double hz = 440) {
    const size_t n = size_t(std::llround(seconds * 44100));
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * hz * double(i) / 44100));
    return core::AudioClip::Create(name, std::move(s));
}
