/*
 * Turns an outline with holes into convex parts for Box2D and caches them. Accepted edits go
 * through Changed(), which voids the cache and notifies the base class; PartsAt() decomposes again
 * when next asked. The shape queries and CollectShapes() all read that result, so at equal scale
 * they agree on the parts. The cache is mutable, so even const queries may write to it.
 */
#include "physics/PolygonCollider2D.h"

#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "geometry/Box2DParts.h"
#include "physics/ColliderShapes.h"

namespace core {

namespace {

const geom::Ring& EmptyRing() {
    // GetPath returns a reference, so a missing index needs a ring that outlives the call.
    static const geom::Ring empty;
    return empty;
}

} // namespace

void PolygonCollider2D::Changed() {
    // Voided before the notification, so anything that asks for parts during it gets the new
    // outline.
    cache.valid = false;
    ShapeChanged();
}

void PolygonCollider2D::SetShape(const geom::Polygon& value) {
    outline = value;
    Changed();
}

int PolygonCollider2D::pathCount() const {
    // Path 0 counts even when only holes are set: an empty outer ring with one hole gives 2, which
    // keeps hole indices starting at 1.
    return outline.outer.empty() && outline.holes.empty() ? 0 : 1 + static_cast<int>(outline.holes.size());
}

const geom::Ring& PolygonCollider2D::GetPath(int index) const {
    if (index == 0) return outline.outer;
    if (index > 0 && index <= static_cast<int>(outline.holes.size())) return outline.holes[static_cast<size_t>(index - 1)];
    return EmptyRing();
}

void PolygonCollider2D::SetPath(int index, const geom::Ring& points) {
    // With two holes, index 1 or 2 replaces one, 3 appends, and 4 or a negative index is refused
    // without touching the cache.
    const int holes = static_cast<int>(outline.holes.size());
    if (index == 0) outline.outer = points;
    else if (index >= 1 && index <= holes) outline.holes[static_cast<size_t>(index - 1)] = points;
    else if (index == holes + 1) outline.holes.push_back(points);
    else {
        Log::Error("PolygonCollider2D on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                   "': SetPath(" + std::to_string(index) + ") but it has " + std::to_string(1 + holes) +
                   " paths (0 is the outline, 1.. the holes); add holes in order. The path is ignored");
        return;
    }
    Changed();
}

void PolygonCollider2D::SetPoints(const geom::Ring& points) {
    outline.outer = points;
    outline.holes.clear();
    Changed();
}

Vec2 PolygonCollider2D::CurrentScale() const { return gameObject() ? gameObject()->lossyScale() : Vec2{1, 1}; }

const PolygonCollider2D::Parts& PolygonCollider2D::PartsAt(Vec2 scale) const {
    const Vec2 o = offset();
    // One result is held, compared exactly; any other scale or offset decomposes again.
    if (cache.valid && cache.scale == scale && cache.offset == o) return cache;
    // The parts' buffer is kept (a copied collider brings one of the right size).
    cache.parts.clear();
    cache.centroid = {};
    cache.scale = scale;
    cache.offset = o;
    // Set before the early return, so an outline of fewer than three points is remembered as
    // having no parts.
    cache.valid = true;
    if (outline.outer.size() < 3) return cache;
    // Offset and scale first, so that the repair sees the shape Box2D will get.
    const geom::Polygon local = geom::Transformed(outline, {o.x * scale.x, o.y * scale.y}, 0.0f, {scale.x, scale.y});
    // `local` is already scaled, its offset included: an offset of 1 at scale 2 shifts it by 2.
    const std::vector<geom::Ring> rings = geom::PrepareBox2DParts(local, &cache.centroid);
    // Every part passed geom::EngineHull at these very coordinates (Box2DPolygon::IsValid's rule),
    // which holds for every use of this decomposition (the part count, each body rebuild).
    cache.parts.reserve(rings.size());
    for (const auto& ring : rings) {
        // A ring outside these sizes is dropped whole, so the part count can be lower than the
        // number of rings.
        if (ring.size() < 3 || ring.size() > static_cast<size_t>(ColliderShapes::kMaxVertices)) continue;
        ColliderShapes::ConvexPart part;
        part.count = static_cast<int>(ring.size());
        for (int i = 0; i < part.count; ++i) part.points[i] = {ring[static_cast<size_t>(i)].x, ring[static_cast<size_t>(i)].y};
        cache.parts.push_back(part);
    }
    return cache;
}

void PolygonCollider2D::CollectShapes(Vec2 scale, ColliderShapes& out) const {
    const Parts& parts = PartsAt(scale);
    // The parts' points are relative to the centroid, so the origin must be passed along with them
    // to place them correctly.
    out.SetOrigin({parts.centroid.x, parts.centroid.y});
    for (const auto& part : parts.parts) out.AddCheckedPolygon(part);
}

bool PolygonCollider2D::HasShape() const { return PartCount() > 0; }

// An empty outline is not a sliver, although it has no shape either.
bool PolygonCollider2D::IsSliver() const { return pathCount() > 0 && PartCount() == 0; }

int PolygonCollider2D::PartCount() const { return static_cast<int>(PartsAt(CurrentScale()).parts.size()); }

} // namespace core
