#pragma once
#include <cmath>

#include "core/Math.h"

namespace core {

// A 2D affine map: p' = (a * x + c * y + tx, b * x + d * y + ty). Used for local-to-world,
// world-to-pixel and UI layout transforms.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Rotation by `degrees`, counter-clockwise when y points up.
    static Affine2 Rotation(float degrees) {
        const float r = degrees * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Translation * rotation * scale: the usual object transform.
    static Affine2 TRS(Vec2 position, float degrees, Vec2 scale) {
        Affine2 m = Rotation(degrees);
        m.a *= scale.x; m.b *= scale.x;
        m.c *= scale.y; m.d *= scale.y;
        m.tx = position.x; m.ty = position.y;
        return m;
    }

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }

    // this * o: apply o first, then this.
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // The inverse map; a singular map (zero scale) inverts to a map onto the origin.
    Affine2 Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-20f) return {0, 0, 0, 0, 0, 0};
        const float id = 1.0f / det;
        const float ia = d * id, ib = -b * id, ic = -c * id, idd = a * id;
        return {ia, ib, ic, idd, -(ia * tx + ic * ty), -(ib * tx + idd * ty)};
    }
};

} // namespace core
