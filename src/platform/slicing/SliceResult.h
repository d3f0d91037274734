#pragma once
#include <vector>

#include "core/GameObject.h"
#include "geometry/Polygon.h"

namespace core {

// What one cut did to one sliceable object.
struct SliceResult {
    std::vector<geom::Segment> cutSegments; // world space; empty when the object was not split
    Ref<GameObject> originObject;
    std::vector<Ref<GameObject>> newObjects; // the pieces, when the cut was performed
    std::vector<geom::Polygon> polygons;     // the resulting outlines, world space
};

} // namespace core
