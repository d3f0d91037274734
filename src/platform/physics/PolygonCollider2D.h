#pragma once
#include <vector>

#include "geometry/Polygon.h"
#include "physics/Collider2D.h"
#include "physics/ColliderShapes.h"

namespace core {

// An arbitrary simple outline with holes, in the object's local coordinates (moved by `offset`,
// then scaled by the object's scale). It is built into Box2D as the convex parts of the
// geometry module's decomposition, each repaired for Box2D.
//
// Slivers: an outline too small or too thin for any part to survive (tiny area, near-collinear)
// creates no fixture at all. HasShape() is then false and IsSliver() true, and the collider takes
// no part in contacts; on a Rigidbody2D the body still falls (mass 1, Box2D's default) until the
// owner decides the piece's fate, typically the slicer removing it and counting its area.
class PolygonCollider2D final : public Behaviour<PolygonCollider2D, Collider2D> {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(geom::Polygon outline) : outline(std::move(outline)) {}

    const geom::Polygon& shape() const { return outline; }
    void SetShape(const geom::Polygon& value);
    // Paths: 0 is the outer boundary, 1.. are the holes.
    int pathCount() const;
    // The path's points (an empty ring for an index that does not exist).
    const geom::Ring& GetPath(int index) const;
    // Replaces a path; index == pathCount() (at least 1) adds a hole. Other indices are reported
    // in the log and ignored.
    void SetPath(int index, const geom::Ring& points);
    // Outer boundary only: sets path 0 and removes every hole.
    void SetPoints(const geom::Ring& points);

    // At the object's current scale: whether at least one part can be simulated; whether the
    // outline is non-empty yet nothing of it can; how many convex parts it makes.
    bool HasShape() const;
    bool IsSliver() const;
    int PartCount() const;

    void CollectShapes(Vec2 scale, ColliderShapes& out) const override;

private:
    struct Parts {
        Vec2 scale{0, 0};
        Vec2 offset;
        bool valid = false;
        geom::Vec2 centroid;
        std::vector<ColliderShapes::ConvexPart> parts; // relative to centroid, each passed Box2DPolygon's check
    };
    const Parts& PartsAt(Vec2 scale) const;
    Vec2 CurrentScale() const;
    void Changed();

    geom::Polygon outline;
    mutable Parts cache; // decomposition at the last scale used
};

} // namespace core
