#pragma once

#include <vector>

#include "geometry/Polygon.h"

namespace geom {

struct CutResult {
    // Stretches of the segment that run through the outline from one boundary crossing to the
    // next, in order from the segment's first point.
    std::vector<Segment> cutSegments;
    // The outlines left after cutting along every cut segment (outer counter-clockwise, holes
    // clockwise). Empty exactly when cutSegments is empty. Their areas add up to the original.
    // A single piece means the stroke cut in but separated nothing (for example a slit from the
    // outside into a hole): the piece is the original outline.
    std::vector<Polygon> pieces;

    bool HasCut() const { return !cutSegments.empty(); }
    bool Separated() const { return pieces.size() > 1; }
};

// Cuts an outline along a straight segment. The points where the segment meets the boundary
// (outer ring and holes) are ordered by distance from s.a; every stretch between two consecutive
// points whose midpoint lies inside is a cut segment. The ends of the segment never count as
// crossings, so a segment that starts or ends inside cuts nothing along that end. Grazing a
// vertex, running along an edge, missing, or a zero-length segment gives no cut.
//
// Robustness: vertices within a tiny tolerance of the line (about 1e-7 of the outline's extent)
// count as on it; output rings carry no repeated, collinear or spike points; pieces with no
// measurable area are dropped. If the input is so broken that no consistent result exists (for
// example a hole outside its outer ring), the result is "no cut" and the caller keeps the item.
CutResult LinearCut(const Polygon& poly, Segment s);

} // namespace geom
