#pragma once
#include "core/Component.h"
#include "core/GameObject.h"
#include "geometry/Polygon.h"

namespace core {

// Slicing layers group sliceable objects; the default layer takes every slicing layer.
constexpr int kAllSliceLayers = -1;

// A scene object that the slicer can cut: its outline (outer ring and holes) in the object's
// local coordinates, its slicing layer, and whether the object is removed once a cut has
// replaced it by its pieces.
class Sliceable2D final : public Behaviour<Sliceable2D> {
public:
    int sliceLayer = 0;
    bool removeAfterCut = true;

    const geom::Polygon& Outline() const { return outline; }
    void SetOutline(geom::Polygon localOutline) { outline = std::move(localOutline); }
    // The outline with the object's world transform applied (position, rotation and scale).
    geom::Polygon WorldOutline() const;
    // World area of the outline: outer area minus holes, never negative.
    double WorldArea() const;

private:
    geom::Polygon outline;
};

} // namespace core
