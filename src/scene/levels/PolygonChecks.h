#pragma once
#include <string>

#include "geometry/Polygon.h"

// The geometric rules an authored outline must meet, and the measurements that placing items on
// scenery needs. Rings may have either orientation; the closing edge is implicit.
class PolygonChecks {
public:
    // Why the ring cannot be an outline, or empty when it can: at least 3 points, no repeated
    // neighbours, no crossing or touching edges, a non-zero area.
    static std::string RingFault(const geom::Ring& ring);
    // Every point of `inner` strictly inside `outer` and no edges of the two meeting.
    static bool RingInside(const geom::Ring& inner, const geom::Ring& outer);
    // The two rings share area (an edge crossing, or one inside the other).
    static bool RingsOverlap(const geom::Ring& a, const geom::Ring& b);
    // The area the two outlines (holes considered) have in common; outlines that only touch,
    // along an edge or at a point, share none.
    static double SharedArea(const geom::Polygon& a, const geom::Polygon& b);
    // How far `moving` can go straight down before it touches `obstacle`; a negative value means
    // nothing of the obstacle lies below it.
    static float DropDistance(const geom::Polygon& moving, const geom::Polygon& obstacle);
    // Bounds of the outer ring.
    static void Bounds(const geom::Ring& ring, geom::Vec2& min, geom::Vec2& max);
};
