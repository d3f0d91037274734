#pragma once

#include <vector>

#include "geometry/Polygon.h"

namespace geom {

// Triangulates an outline (a sweep-line triangulation in O(n log n); ear clipping for outlines
// whose rings cross or touch) and merges the triangles back into convex parts (Hertel-Mehlhorn: drop a diagonal whenever both of
// its ends stay convex and the part stays within maxVertices). Every part is counter-clockwise,
// convex and has 3..maxVertices vertices (maxVertices below 3 counts as 3). Repeated and collinear
// input points are removed first; an outline without area gives no parts.
std::vector<Ring> ConvexDecompose(const Polygon& poly, int maxVertices = 8);

// Triangulation of an outline with holes, as ConvexDecompose makes it; each triangle is
// counter-clockwise. The
// drawing has a triangulator of its own (render/Triangulator.h), which says why.
std::vector<Ring> Triangulate(const Polygon& poly);

} // namespace geom
