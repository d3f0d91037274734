#include "game/ItemSizeTracker.h"

#include <cmath>

#include "core/GameObject.h"
#include "geometry/Polygon.h"
#include "physics/PolygonCollider2D.h"
#include "slicing/Sliceable2D.h"

namespace {

// World area of the collider's first outline (its outer boundary): the collider's offset, then
// the object's scale, rotation and position, as the physics places the shape.
double ColliderOutlineWorldArea(const core::GameObject& object, const core::PolygonCollider2D& collider) {
    geom::Polygon first;
    const core::Vec2 offset = collider.offset();
    for (const geom::Vec2& p : collider.GetPath(0)) first.outer.push_back({p.x + offset.x, p.y + offset.y});
    const core::Vec3 position = object.position();
    const core::Vec2 scale = object.lossyScale();
    return geom::Area(geom::Transformed(first, {position.x, position.y}, object.rotation(), {scale.x, scale.y}));
}

} // namespace

void ItemSizeTracker::Awake() {
    // A piece is a copy and already holds the whole item's area: however often it is cut
    // again, it keeps that value.
    if (fullItemArea != 0) return;
    const core::GameObject& object = *gameObject();
    const auto* collider = object.GetComponent<core::PolygonCollider2D>();
    if (collider && collider->GetPath(0).size() >= 3) {
        fullItemArea = ColliderOutlineWorldArea(object, *collider);
        return;
    }
    // An item without a polygon collider still needs a whole-item area, or the blender's
    // small-piece rule would divide by zero: its sliceable outline is the same shape.
    if (const auto* sliceable = object.GetComponent<core::Sliceable2D>()) {
        geom::Polygon outer = sliceable->WorldOutline();
        outer.holes.clear();
        fullItemArea = geom::Area(outer);
    }
}
