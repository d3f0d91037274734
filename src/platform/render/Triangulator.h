#pragma once
#include <vector>

#include "core/Math.h"
#include "geometry/Polygon.h"

namespace core {

// Triangles that cover an outline with holes, for drawing. Ear clipping on one ring, the holes
// joined to the outer ring by bridge edges. Robust to the outlines cuts produce: repeated and
// collinear points are dropped, rings with no area are ignored, and a ring that cannot be
// clipped cleanly (self-touching) still ends: the rest is closed with its best ears.
// Why not the geometry module's triangulation: the two answer different questions. This one
// draws: it must show something for any outline, broken ones included, as an indexed mesh
// appended to a shared vertex buffer, and the pictures are made from its exact triangles. The
// geometry one feeds the physics parts: it must fill valid outlines exactly once, merge its
// triangles across shared vertex identities, and scale to large outlines; a broken outline there
// may give fewer parts rather than a picture.
class Triangulator {
public:
    // Appends to `points` and `indices` (three per triangle, counter-clockwise, indices into
    // `points` counted from its size on entry). Returns false when the outline has no area.
    static bool Triangulate(const geom::Polygon& outline, std::vector<Vec2>& points, std::vector<int>& indices);
};

} // namespace core
