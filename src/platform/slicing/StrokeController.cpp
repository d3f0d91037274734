/*
 * Turns one touch into a stroke segment and a trail mesh. The touch handlers keep `held`, `start`
 * and `current`; Update reads them to rebuild the mesh, and ShowTrail hands it to the object's
 * TrailRenderer. OnEnable and OnDisable add and remove the controller as a touch handler, and a
 * release is what triggers the cut.
 */
#include "slicing/StrokeController.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/TrailRenderer.h"
#include "slicing/Slicer.h"

namespace core {

// A copy takes the settings and hooks but no stroke state, so copying a held controller gives an
// idle one.
StrokeController::StrokeController(const StrokeController& o)
    : Behaviour<StrokeController>(o), TouchHandler(), sliceLayer(o.sliceLayer), trail(o.trail),
      trailGenerator(o.trailGenerator), sliceHook(o.sliceHook), screenToWorld(o.screenToWorld) {}

void StrokeController::OnEnable() { gameObject()->world().AddTouchHandler(this); }

void StrokeController::OnDisable() {
    gameObject()->world().RemoveTouchHandler(this);
    // With the handler removed, no release can be relied on to end the stroke, so it is dropped
    // here without a cut.
    held = false;
    mesh.Clear();
    ShowTrail();
}

Vec2 StrokeController::ToWorld(Vec2 screen) const {
    if (screenToWorld) return screenToWorld(screen);
    if (const Camera* camera = Camera::main()) return camera->ScreenToWorldPoint(screen);
    return screen;
}

void StrokeController::ShowTrail() {
    if (auto* renderer = gameObject()->GetComponent<TrailRenderer>()) renderer->mesh = mesh;
}

bool StrokeController::OnTouchBegan(Vec2 screen) {
    held = true;
    start = current = ToWorld(screen);
    return true;
}

void StrokeController::OnTouchMoved(Vec2 screen) {
    if (held) current = ToWorld(screen);
}

void StrokeController::OnTouchEnded(Vec2 screen) {
    if (!held) return;
    current = ToWorld(screen);
    held = false;
    mesh.Clear();
    const geom::Segment stroke = Stroke();
    lastResults = sliceHook ? sliceHook(stroke, sliceLayer, true) : Slicer::SliceAll(stroke, sliceLayer, true);
}

void StrokeController::OnTouchCancelled() {
    held = false;
    mesh.Clear();
    ShowTrail();
}

std::vector<Vec2> StrokeController::StrokePoints() const {
    std::vector<Vec2> points{start};
    const float len = Vec2::Distance(start, current);
    const float spacing = trail.minVertexDistance > 1e-4f ? trail.minVertexDistance : 1e-4f;
    // With length 1.1 and spacing 0.2, `steps` is 5 and points fall at 0.2, 0.4, 0.6 and 0.8
    // before the end point, so no tiny last piece is left. Length 0 gives no steps, and the
    // division by `len` is never reached.
    const int steps = static_cast<int>(std::floor(len / spacing));
    for (int i = 1; i < steps && i < 1024; ++i) points.push_back(start + (current - start) * (i * spacing / len));
    points.push_back(current);
    return points;
}

void StrokeController::Update() {
    if (!held) {
        mesh.Clear();
        ShowTrail();
        return;
    }
    const std::vector<Vec2> points = StrokePoints();
    mesh = trailGenerator ? trailGenerator(points, gameObject(), trail) : TrailBuilder::Build(points, trail);
    ShowTrail();
}

} // namespace core
