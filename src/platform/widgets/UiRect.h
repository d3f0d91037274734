#pragma once
#include "core/Math.h"
#include "render/Affine2.h"

namespace core {

// Where one UI object is this frame: its rectangle in its own frame (origin at its pivot,
// design pixels, y down) and the map from that frame to the canvas. `tint` multiplies every
// colour drawn by the object and its children (button states).
struct UiRect {
    Affine2 toCanvas;
    Vec2 min, max;
    Color tint = Color::White();

    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return toCanvas.Apply((min + max) * 0.5f); }
    bool Contains(Vec2 canvasPoint) const {
        const Vec2 p = toCanvas.Inverse().Apply(canvasPoint);
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

} // namespace core
