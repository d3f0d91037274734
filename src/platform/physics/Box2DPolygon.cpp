#include "physics/Box2DPolygon.h"

#include <box2d/box2d.h>

#include <cmath>

namespace core {

namespace {

// Box2D's welding and hull, step by step, so that a polygon passing here cannot trip
// b2PolygonShape::Set. Returns the hull size (0 when degenerate).
int Hull(const Vec2* points, int count, b2Vec2 (&hullOut)[b2_maxPolygonVertices]) {
    if (count < 3 || count > b2_maxPolygonVertices) return 0;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i) {
        const b2Vec2 v(points[i].x, points[i].y);
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return 0;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < weld * weld) {
                unique = false;
                break;
            }
        if (unique) ps[n++] = v;
    }
    if (n < 3) return 0;

    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= b2_maxPolygonVertices) return 0; // cannot happen for a sane hull; never loop
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return 0;
    for (int i = 0; i < m; ++i) hullOut[i] = ps[hull[i]];
    return m;
}

bool HullIsSound(const b2Vec2* v, int m) {
    for (int i = 0; i < m; ++i) {
        const b2Vec2 edge = v[i + 1 < m ? i + 1 : 0] - v[i];
        if (edge.LengthSquared() <= b2_epsilon * b2_epsilon) return false;
    }
    // Area as Box2D's centroid and mass computations form it: fans from the first vertex.
    const b2Vec2 s = v[0];
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2 e1 = v[i] - s;
        const b2Vec2 e2 = (i + 1 < m ? v[i + 1] : v[0]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return std::isfinite(area) && area > b2_epsilon && area > Box2DPolygon::kMinArea;
}

} // namespace

bool Box2DPolygon::IsValid(const Vec2* points, int count) {
    b2Vec2 hull[b2_maxPolygonVertices];
    const int m = Hull(points, count, hull);
    return m >= 3 && HullIsSound(hull, m);
}

bool Box2DPolygon::Make(const Vec2* points, int count, b2PolygonShape& out) {
    b2Vec2 hull[b2_maxPolygonVertices];
    const int m = Hull(points, count, hull);
    if (m < 3 || !HullIsSound(hull, m)) return false;
    // Box2D welds and wraps again; the hull is already welded and convex, so it survives intact.
    out.Set(hull, m);
    return true;
}

} // namespace core
