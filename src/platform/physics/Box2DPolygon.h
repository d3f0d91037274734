#pragma once
#include "core/Math.h"

struct b2PolygonShape;

namespace core {

// The last gate before a convex polygon reaches Box2D. Box2D is built with its assertions on, so
// a polygon it considers degenerate ends the program: more than 8 vertices, fewer than 3 left
// after welding points closer than half the linear slop, a collinear hull, a zero-length edge or
// no area. This check repeats Box2D's own steps (welding, gift-wrapping hull, edge and area
// tests) in the same single-precision arithmetic, with a small safety margin on the area.
class Box2DPolygon {
public:
    // Area below which a part is treated as a sliver (square world units).
    static constexpr float kMinArea = 1e-5f;

    static bool IsValid(const Vec2* points, int count);
    // Fills `out` when valid; leaves it untouched and returns false otherwise.
    static bool Make(const Vec2* points, int count, b2PolygonShape& out);
};

} // namespace core
