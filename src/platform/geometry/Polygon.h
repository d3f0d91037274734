#pragma once

#include <vector>

#include "geometry/Vec2.h"

namespace geom {

// A closed ring of points; the closing edge from back() to front() is implicit.
using Ring = std::vector<Vec2>;

// An outline: one outer boundary and any number of holes. Rings produced by this module have the
// outer ring counter-clockwise and holes clockwise; inputs may use either orientation.
struct Polygon {
    Ring outer;
    std::vector<Ring> holes;
};

// A directed segment; a stroke runs from a to b.
struct Segment {
    Vec2 a;
    Vec2 b;
};

// Signed shoelace area of a ring, in double: positive for counter-clockwise rings.
double RingArea(const Ring& ring);

// Area of an outline: |area(outer)| minus the |area| of every hole, never negative.
double Area(const Polygon& poly);

// Area-weighted centroid of an outline (holes subtracted). Falls back to the vertex average when
// the outline has no area.
Vec2 Centroid(const Polygon& poly);

// World outline of a local outline: scale, then rotate about z by rotationDegrees
// (counter-clockwise), then translate. A mirroring scale keeps the outer ring counter-clockwise
// and holes clockwise.
Polygon Transformed(const Polygon& poly, Vec2 position, float rotationDegrees, Vec2 scale);

// True when the point lies strictly inside the ring (even-odd rule; boundary points are unspecified).
bool PointInRing(const Ring& ring, Vec2 p);

// Returns the polygon with the outer ring counter-clockwise and holes clockwise.
Polygon Oriented(const Polygon& poly);

} // namespace geom
