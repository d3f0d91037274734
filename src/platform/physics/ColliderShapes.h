#pragma once
#include <vector>

#include "core/Math.h"

namespace core {

// The convex parts a collider contributes to a body, in its object's frame (scale applied, not
// rotated, not translated), stored relative to `origin` so that small parts far from the pivot
// keep their precision until the body places them. Every polygon held here has passed Box2DPolygon's check; parts that
// fail it are counted in `rejected` and never stored.
class ColliderShapes {
public:
    static constexpr int kMaxVertices = 8;

    struct ConvexPart {
        Vec2 points[kMaxVertices];
        int count = 0;
    };
    struct Circle {
        Vec2 center;
        float radius = 0;
    };

    // False (and nothing added) when Box2D could not represent the polygon.
    bool AddPolygon(const Vec2* points, int count);
    // A part that has already passed Box2DPolygon's check at these very coordinates (a collider's
    // cached decomposition), added without checking it again.
    void AddCheckedPolygon(const ConvexPart& part) { polygonParts.push_back(part); }
    // False for a radius that is not a positive finite number, or a non-finite centre.
    bool AddCircle(Vec2 center, float radius);
    void Clear();
    // The point (object frame) the stored part coordinates are relative to; set it before adding.
    void SetOrigin(Vec2 value) { originPoint = value; }
    Vec2 origin() const { return originPoint; }

    const std::vector<ConvexPart>& polygons() const { return polygonParts; }
    const std::vector<Circle>& circles() const { return circleParts; }
    bool Empty() const { return polygonParts.empty() && circleParts.empty(); }
    int rejected() const { return rejectedCount; }

    // Area-weighted centre of all parts in the object frame (origin when empty), and their area.
    Vec2 Centroid() const;
    double TotalArea() const;

private:
    std::vector<ConvexPart> polygonParts;
    std::vector<Circle> circleParts;
    int rejectedCount = 0;
    Vec2 originPoint;
};

} // namespace core
