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
    // The hull is already welded, convex and counter-clockwise, which is all that Box2D's Set
    // would make of it again (welding and wrapping are quadratic); its edges, normals and centroid
    // are filled in here the way Set computes them.
    out.m_count = m;
    for (int i = 0; i < m; ++i) out.m_vertices[i] = hull[i];
    for (int i = 0; i < m; ++i) {
        const b2Vec2 edge = hull[i + 1 < m ? i + 1 : 0] - hull[i];
        out.m_normals[i] = b2Cross(edge, 1.0f);
        out.m_normals[i].Normalize();
    }
    // Area-weighted centre of the fan from the first vertex (which keeps the sums small).
    b2Vec2 c(0, 0);
    float area = 0;
    const b2Vec2 s = hull[0];
    for (int i = 1; i + 1 < m; ++i) {
        const b2Vec2 e1 = hull[i] - s, e2 = hull[i + 1] - s;
        const float a = 0.5f * b2Cross(e1, e2);
        area += a;
        c += a * (1.0f / 3.0f) * (e1 + e2);
    }
    out.m_centroid = (1.0f / area) * c + s;
    return true;
}

} // namespace core
