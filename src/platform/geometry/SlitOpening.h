#pragma once

#include <vector>

#include "geometry/Polygon.h"

namespace geom {

// A cut that runs from the outer boundary into a hole (or from one hole into another) and stops
// there separates nothing, but it does cut the material: a ring slit on one side becomes one
// "C"-shaped piece without the hole. This opens the outline along every such cut segment: the two
// rings it joins become one ring, through a channel `channelWidth` wide (at least 1e-4 of the outline's extent) along the segment (a
// channel of no width would not be a simple polygon). Segments whose ends do not lie on two
// different rings of the outline are left alone. The result is oriented (outer counter-clockwise,
// holes clockwise). The area lost to each channel is its width times its length.
Polygon OpenAlongSlits(const Polygon& poly, const std::vector<Segment>& cutSegments, float channelWidth);

} // namespace geom
