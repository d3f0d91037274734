#pragma once

#include <utility>

#include "geometry/Polygon.h"

namespace geom::detail {

// Removes repeated points, collinear points and spikes (a vertex whose triangle with its
// neighbours is thinner than tolerance), including across the closing edge. The ring may end up
// with fewer than three points.
void CleanRing(Ring& ring, double tolerance);

// The same on a raw buffer, in place: returns where the cleaned ring starts and how many points it
// has (0 when fewer than three survive).
std::pair<size_t, size_t> CleanPoints(Vec2* points, size_t count, double tolerance);

// Distance within which a vertex counts as lying on a cutting line: ~1e-7 of the outline's size
// plus two float ulps of its largest coordinate (the rounding noise of float outlines).
double SnapTolerance(double extent, double maxAbsCoordinate);

// Height below which a vertex counts as collinear with its neighbours when cleaning rings: about
// the float resolution of the coordinates, small enough not to change the area measurably.
double CleanTolerance(double extent, double maxAbsCoordinate);
// The CleanTolerance of an outline, from its outer ring's bounds; false (tol untouched) when the
// ring has no extent in x or y, or no finite one.
bool OutlineCleanTolerance(const Ring& outer, double& tol);

// The rings the triangulators work on: every ring cleaned at the outline's CleanTolerance, the
// outer ring counter-clockwise, holes clockwise, holes left with fewer than three points dropped.
// False when the outer ring has no extent (or no finite one) or fewer than three points survive.
bool CleanOutline(const Polygon& poly, Polygon& out);

} // namespace geom::detail
