#pragma once
#include "core/Math.h"

struct b2PolygonShape;

namespace core {

// The last gate before a convex polygon reaches Box2D. Box2D is built with its assertions on, so
// a polygon it considers degenerate ends the program: more than 8 vertices, fewer than 3 left
// after welding points closer than half the linear slop, a collinear hull, a zero-length edge or
// no area. The rule is the geometry module's (geom::EngineHull, the same one its physics parts
// are made by), so a part it prepared always passes here; this is where it is tied to Box2D.
class Box2DPolygon {
public:
    // True when Box2D would keep the polygon and its area is at least the minimum part area.
    static bool IsValid(const Vec2* points, int count);
    // Fills `out` when Box2D can take the polygon; leaves it untouched and returns false otherwise.
    // Only Box2D's own limits apply here, not the minimum area: the body builds its fixtures from
    // parts that passed IsValid at slightly different coordinates, and rounding must not lose one.
    static bool Make(const Vec2* points, int count, b2PolygonShape& out);
};

} // namespace core
