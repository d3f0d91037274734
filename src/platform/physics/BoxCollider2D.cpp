/*
 * Offers one four-cornered polygon, made from the size and the offset, to the shape list that a
 * body rebuild reads.
 */
#include "physics/BoxCollider2D.h"

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "physics/ColliderShapes.h"

namespace core {

void BoxCollider2D::SetSize(Vec2 value) {
    if (sizeValue == value) return;
    sizeValue = value;
    ShapeChanged();
}

void BoxCollider2D::CollectShapes(Vec2 scale, ColliderShapes& out) const {
    const Vec2 h = sizeValue * 0.5f;
    const Vec2 o = offset();
    // Size (2, 1), offset (1, 0) and scale (2, 2) give x 0..4 and y -1..1: the offset is scaled
    // along with the size.
    const Vec2 corners[4] = {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}};
    Vec2 scaled[4];
    for (int i = 0; i < 4; ++i) scaled[i] = {corners[i].x * scale.x, corners[i].y * scale.y};
    if (!out.AddPolygon(scaled, 4))
        Log::Warning("BoxCollider2D on '" + (gameObject() ? gameObject()->name : std::string("?")) + "': size " +
                     std::to_string(sizeValue.x * scale.x) + " x " + std::to_string(sizeValue.y * scale.y) +
                     " (scale applied) has no usable area; it takes no part in physics until it has one");
}

} // namespace core
