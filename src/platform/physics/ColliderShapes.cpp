/*
 * Gathers the polygons and circles of a collider, counting those it refuses, and reduces them to
 * an area and a centroid from which PhysicsBody::Rebuild places the body. Stored coordinates are
 * relative to the origin point, which only Centroid adds back.
 */
#include "physics/ColliderShapes.h"

#include <cmath>

#include "physics/Box2DPolygon.h"

namespace core {

namespace {

// Signed area and area-weighted centroid of a convex ring, in double.
void PartMoments(const ColliderShapes::ConvexPart& p, double& area, double& cx, double& cy) {
    area = cx = cy = 0;
    const double ox = p.points[0].x, oy = p.points[0].y;
    // Fans triangles out from the first point, which keeps the products small. Either winding
    // works, because the signed area cancels in the division: a clockwise unit square sums to area
    // -1 and cx -0.5, giving x 0.5.
    for (int i = 1; i + 1 < p.count; ++i) {
        const double ax = p.points[i].x - ox, ay = p.points[i].y - oy;
        const double bx = p.points[i + 1].x - ox, by = p.points[i + 1].y - oy;
        const double a = 0.5 * (ax * by - ay * bx);
        area += a;
        cx += a * (ax + bx) / 3.0;
        cy += a * (ay + by) / 3.0;
    }
    if (area != 0) {
        cx = cx / area + ox;
        cy = cy / area + oy;
    }
    area = std::fabs(area);
}

} // namespace

bool ColliderShapes::AddPolygon(const Vec2* points, int count) {
    // This check also bounds the copy below: more than 8 points are refused, and the part's array
    // holds no more.
    if (!points || !Box2DPolygon::IsValid(points, count)) {
        ++rejectedCount;
        return false;
    }
    ConvexPart part;
    part.count = count;
    for (int i = 0; i < count; ++i) part.points[i] = points[i];
    polygonParts.push_back(part);
    return true;
}

bool ColliderShapes::AddCircle(Vec2 center, float radius) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y)) {
        ++rejectedCount;
        return false;
    }
    circleParts.push_back({center, radius});
    return true;
}

void ColliderShapes::Clear() {
    polygonParts.clear();
    circleParts.clear();
    rejectedCount = 0;
    originPoint = {};
}

double ColliderShapes::TotalArea() const {
    double total = 0;
    for (const auto& p : polygonParts) {
        double a, cx, cy;
        PartMoments(p, a, cx, cy);
        total += a;
    }
    for (const auto& c : circleParts) total += kPi * double(c.radius) * c.radius;
    return total;
}

Vec2 ColliderShapes::Centroid() const {
    double total = 0, sx = 0, sy = 0;
    for (const auto& p : polygonParts) {
        double a, cx, cy;
        PartMoments(p, a, cx, cy);
        total += a;
        sx += a * cx;
        sy += a * cy;
    }
    for (const auto& c : circleParts) {
        const double a = kPi * double(c.radius) * c.radius;
        total += a;
        sx += a * c.center.x;
        sy += a * c.center.y;
    }
    // Covers an empty list and a NaN total, where the division would give no usable point.
    if (!(total > 0)) return originPoint;
    return originPoint + Vec2{static_cast<float>(sx / total), static_cast<float>(sy / total)};
}

} // namespace core
