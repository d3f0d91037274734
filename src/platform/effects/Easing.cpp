/*
 * Reshapes linear progress by a chosen curve, answering both ends before the switch so no
 * formula's rounding reaches them.
 */
#include "effects/Easing.h"

#include <cmath>

namespace core {

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f; // NaN lands at the start
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    // Just below t = 1 this gives about 1 - 1/1024; the early return closes that gap.
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(3.14159265358979f * t);
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

} // namespace core
