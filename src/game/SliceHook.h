#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "geometry/Polygon.h"
#include "slicing/SliceResult.h"
#include "slicing/Sliceable2D.h"
#include "slicing/StrokeController.h"
#include "slicing/TrailBuilder.h"

namespace core {
class GameObject;
}

// The game's rules on the platform's stroke controller: its trail generator (no trail once the
// moves are spent; the knife waits at the stroke's start, turned along it) and its slice-all
// (one move per stroke that cut something, the knife launched, cut or swing feedback).
//
// Put it on the object of the StrokeController, which it plugs itself into when it wakes, or
// plug the two operations in with Install.
class SliceHook : public core::Behaviour<SliceHook> {
public:
    // Called by the stroke controller on release with perform = true. kAllSliceLayers (the
    // default layer) takes every slicing layer.
    static std::vector<core::SliceResult> LinearSliceAll(geom::Segment segment, int sliceLayer = core::kAllSliceLayers,
                                                         bool perform = true);
    // Called by the stroke controller every frame while a stroke is held.
    static core::TrailMesh GenerateMesh(const std::vector<core::Vec2>& points, core::GameObject* transform,
                                        const core::TrailSettings& settings);

    static void Install(core::StrokeController& controller);

    void Awake() override;
};
