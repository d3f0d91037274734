#include "physics/Box2DPolygon.h"

#include <box2d/box2d.h>

#include "geometry/Box2DParts.h"
#include "physics/ColliderShapes.h"

namespace core {

namespace {

namespace limits = geom::physics_limits;

// The geometry module keeps Box2D's limits as plain numbers; these tie them to Box2D's own.
static_assert(limits::kEngineLinearSlop == b2_linearSlop);
static_assert(limits::kEngineWeldDistance == 0.5f * b2_linearSlop);
static_assert(limits::kEngineMaxPolygonVertices == b2_maxPolygonVertices);
static_assert(limits::kEngineEpsilon == b2_epsilon);
static_assert(ColliderShapes::kMaxVertices == b2_maxPolygonVertices);
static_assert(limits::kMinPartArea > b2_epsilon);

int Hull(const Vec2* points, int count, float minArea, b2Vec2 (&out)[b2_maxPolygonVertices]) {
    if (!points || count < 3 || count > b2_maxPolygonVertices) return 0;
    geom::Vec2 in[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) in[i] = {points[i].x, points[i].y};
    geom::Vec2 hull[b2_maxPolygonVertices];
    const int m = geom::EngineHull(in, count, hull, minArea);
    for (int i = 0; i < m; ++i) out[i].Set(hull[i].x, hull[i].y);
    return m;
}

} // namespace

bool Box2DPolygon::IsValid(const Vec2* points, int count) {
    b2Vec2 hull[b2_maxPolygonVertices];
    return Hull(points, count, limits::kMinPartArea, hull) >= 3;
}

bool Box2DPolygon::Make(const Vec2* points, int count, b2PolygonShape& out) {
    b2Vec2 hull[b2_maxPolygonVertices];
    const int m = Hull(points, count, 0.0f, hull);
    if (m < 3) return false;
    // Box2D welds and wraps again; the hull is already welded and convex, so it survives intact.
    out.Set(hull, m);
    return true;
}

} // namespace core
