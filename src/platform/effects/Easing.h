#pragma once

namespace core {

// Easing curves for tweens: each maps progress t in [0, 1] onto [0, 1] (OutBack overshoots a
// little on the way), with Ease(0) = 0 and Ease(1) = 1 exactly so that a finished tween lands on
// its end value.
enum class Ease {
    Linear,
    OutQuad,
    OutCubic,
    OutExpo, // 1 - 2^(-10 t): fast start, long soft landing
    InOutSine,
    OutBack, // overshoots and settles: pops of stars and badges
};

// t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t);

} // namespace core
