#pragma once
#include <vector>

#include "slicing/SliceResult.h"
#include "slicing/Sliceable2D.h"

namespace core {

// The slicer: linear cuts of one sliceable object or of every sliceable object of a layer.
class Slicer {
public:
    // Width, in the object's local units, of the channel that opens a ring slit on one side.
    static constexpr float kSlitChannelWidth = 0.004f;

    // Active sliceable objects of a slicing layer (kAllSliceLayers: every layer), in scene order.
    static std::vector<Sliceable2D*> ActiveSliceables(int sliceLayer = kAllSliceLayers);
    // The same into `out` (cleared first), so a caller that keeps its vector allocates nothing.
    static void ActiveSliceables(int sliceLayer, std::vector<Sliceable2D*>& out);

    // Cuts one object along a world-space segment. Where the segment splits the object and
    // `perform` is set, one new object per resulting outline is made as a copy of the origin
    // (same components and settings, layer and tag) with its own outline and collider, and the
    // origin is removed when the frame ends (if it is set to be removed after a cut); the origin
    // stays readable during the call. An object that is not split is left as it is and gives a
    // result without cut segments.
    static SliceResult LinearCut(Sliceable2D& object, geom::Segment worldSegment, bool perform);

    // The slicer's own slice-all: every active sliceable object of the layer, in scene order;
    // returns the results that made new objects (perform) or polygons (not performed).
    static std::vector<SliceResult> SliceAll(geom::Segment worldSegment, int sliceLayer, bool perform);

    // Builds a piece from a local outline: gives the object its outline, collider and look.
    // The pieces' outlines are recentred so that each piece's origin is its own centroid.
    static void ApplyOutline(GameObject& object, const geom::Polygon& localOutline);
};

} // namespace core
