/*
 * Derives the world outline afresh on each call from the owner's current transform; without an
 * owner, the local outline is returned.
 */
#include "slicing/Sliceable2D.h"

namespace core {

geom::Polygon Sliceable2D::WorldOutline() const {
    const GameObject* o = gameObject();
    if (!o) return outline;
    const Vec3 p = o->position();
    const Vec2 s = o->lossyScale();
    return geom::Transformed(outline, {p.x, p.y}, o->rotation(), {s.x, s.y});
}

double Sliceable2D::WorldArea() const { return geom::Area(WorldOutline()); }

} // namespace core
