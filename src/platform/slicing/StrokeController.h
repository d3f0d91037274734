#pragma once
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Input.h"
#include "slicing/SliceResult.h"
#include "slicing/Sliceable2D.h"
#include "slicing/TrailBuilder.h"

namespace core {

// The straight-stroke controller: a press starts a stroke at the touch point; while the touch
// is held the stroke runs from the press point to the current touch point and every frame the
// trail is built by the trail generator; on release the slice hook is called with the stroke,
// the controller's slicing layer and perform = true. The controller knows nothing of what a
// cut means to the game: both steps are pluggable.
class StrokeController : public Behaviour<StrokeController>, public TouchHandler {
public:
    using TrailGenerator = std::function<TrailMesh(const std::vector<Vec2>& points, GameObject* transform,
                                                   const TrailSettings& settings)>;
    using SliceHook = std::function<std::vector<SliceResult>(geom::Segment, int sliceLayer, bool perform)>;
    using ScreenToWorld = std::function<Vec2(Vec2 screen)>;

    int sliceLayer = kAllSliceLayers;
    TrailSettings trail;
    TrailGenerator trailGenerator; // empty: the slicer's own trail
    SliceHook sliceHook;           // empty: the slicer's own slice-all
    ScreenToWorld screenToWorld;   // empty: the main camera (no camera: screen units)

    StrokeController() = default;
    StrokeController(const StrokeController& o);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool OnTouchBegan(Vec2 screen) override;
    void OnTouchMoved(Vec2 screen) override;
    void OnTouchEnded(Vec2 screen) override;
    // A stroke held when a screen opens is dropped: it never cuts after its release.
    void OnTouchCancelled() override;
    int TouchPriority() const override { return 0; }

    bool IsHeld() const { return held; }
    geom::Segment Stroke() const { return {{start.x, start.y}, {current.x, current.y}}; }
    // The stroke's points: the press point, intermediate points spaced along the segment, and
    // the current touch point.
    std::vector<Vec2> StrokePoints() const;
    // The trail built this frame (empty while no stroke is held). A TrailRenderer on the same
    // object shows it.
    const TrailMesh& CurrentTrail() const { return mesh; }
    const std::vector<SliceResult>& LastResults() const { return lastResults; }

private:
    Vec2 ToWorld(Vec2 screen) const;
    void ShowTrail();
    bool held = false;
    Vec2 start, current;
    TrailMesh mesh;
    std::vector<SliceResult> lastResults;
};

} // namespace core
