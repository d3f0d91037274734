/*
 * Offers one circle to the shape list that a body rebuild reads, its centre scaled per axis and
 * its radius by a single factor.
 */
#include "physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "physics/ColliderShapes.h"

namespace core {

void CircleCollider2D::SetRadius(float value) {
    if (radiusValue == value) return;
    radiusValue = value;
    ShapeChanged();
}

void CircleCollider2D::CollectShapes(Vec2 scale, ColliderShapes& out) const {
    const Vec2 o = offset();
    // The absolute values keep a mirrored object's radius positive: 0.5 under scale (-3, 2)
    // becomes 1.5.
    const float r = radiusValue * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!out.AddCircle({o.x * scale.x, o.y * scale.y}, r))
        Log::Warning("CircleCollider2D on '" + (gameObject() ? gameObject()->name : std::string("?")) + "': radius " +
                     std::to_string(r) + " (scale applied) is not a positive number; it takes no part in physics "
                     "until it is");
}

} // namespace core
