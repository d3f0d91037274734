#pragma once
#include <vector>

#include "core/Math.h"
#include "geometry/Polygon.h"

namespace core {

// Triangles that cover an outline with holes, for drawing. Ear clipping on one ring, the holes
// joined to the outer ring by bridge edges. Robust to the outlines cuts produce: repeated and
// collinear points are dropped, rings with no area are ignored, and a ring that cannot be
// clipped cleanly (self-touching) still ends: the rest is closed with its best ears.
class Triangulator {
public:
    // Appends to `points` and `indices` (three per triangle, counter-clockwise, indices into
    // `points` counted from its size on entry). Returns false when the outline has no area.
    static bool Triangulate(const geom::Polygon& outline, std::vector<Vec2>& points, std::vector<int>& indices);
};

} // namespace core
