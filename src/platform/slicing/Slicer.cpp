#include "slicing/Slicer.h"

#include <algorithm>
#include <cmath>

#include "core/World.h"
#include "geometry/LinearCut.h"
#include "geometry/SlitOpening.h"
#include "physics/CircleCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/PolygonRenderer.h"

namespace core {

std::vector<Sliceable2D*> Slicer::ActiveSliceables(int sliceLayer) {
    std::vector<Sliceable2D*> out;
    ActiveSliceables(sliceLayer, out);
    return out;
}

void Slicer::ActiveSliceables(int sliceLayer, std::vector<Sliceable2D*>& out) {
    out.clear();
    World* w = World::Current();
    if (!w) return;
    w->ForEachObject([&](GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        if (auto* s = o->GetComponent<Sliceable2D>(); s && s->IsEnabled())
            if (sliceLayer == kAllSliceLayers || s->sliceLayer == sliceLayer) out.push_back(s);
    });
}

namespace {

geom::Vec2 G(Vec2 v) { return {v.x, v.y}; }
Vec2 C(geom::Vec2 v) { return {v.x, v.y}; }

// An object's local-to-world map for many points: GameObject::TransformPoint's own steps
// (scale, rotate, translate, then the same for each parent), with each level's sine and cosine
// taken once instead of once per point.
class WorldPlacement {
public:
    explicit WorldPlacement(const GameObject& object) : owner(&object) {
        const GameObject* o = &object;
        for (; o && count < kMaxDepth; o = o->parent()) {
            const float r = o->localRotation() * kDeg2Rad;
            levels[count++] = {{o->localScale().x, o->localScale().y}, std::cos(r), std::sin(r), o->localPosition().XY()};
        }
        complete = o == nullptr;
    }
    Vec2 Apply(Vec2 p) const {
        if (!complete) return owner->TransformPoint(p); // deeper than kept here: the object's own steps
        for (int i = 0; i < count; ++i) {
            const Level& l = levels[i];
            const Vec2 v{p.x * l.scale.x, p.y * l.scale.y};
            p = Vec2{v.x * l.c - v.y * l.s, v.x * l.s + v.y * l.c} + l.position;
        }
        return p;
    }

private:
    static constexpr int kMaxDepth = 8;
    struct Level {
        Vec2 scale;
        float c, s;
        Vec2 position;
    };
    Level levels[kMaxDepth];
    int count = 0;
    bool complete = true;
    const GameObject* owner;
};

template <class F>
geom::Polygon MapPolygon(const geom::Polygon& p, const F& f) {
    geom::Polygon out;
    out.outer.reserve(p.outer.size());
    for (auto v : p.outer) out.outer.push_back(f(v));
    for (auto& h : p.holes) {
        geom::Ring r;
        r.reserve(h.size());
        for (auto v : h) r.push_back(f(v));
        out.holes.push_back(std::move(r));
    }
    return out;
}

} // namespace

SliceResult Slicer::LinearCut(Sliceable2D& object, geom::Segment worldSegment, bool perform) {
    SliceResult result;
    GameObject* origin = object.gameObject();
    result.originObject = origin;
    // Cut in the object's own space: the transform is affine, so the segment stays a segment and
    // the pieces come out in the coordinates the copies need.
    const geom::Segment local{G(origin->InverseTransformPoint(C(worldSegment.a))),
                              G(origin->InverseTransformPoint(C(worldSegment.b)))};
    geom::CutResult cut = geom::LinearCut(object.Outline(), local);
    if (!cut.HasCut()) return result;
    // A slit from the edge into a hole (or between holes) separates nothing but opens the ring:
    // the one piece is the outline without that hole, through a hairline channel.
    if (!cut.Separated() && cut.pieces.size() == 1)
        cut.pieces[0] = geom::OpenAlongSlits(cut.pieces[0], cut.cutSegments, kSlitChannelWidth);
    const WorldPlacement placement(*origin);
    auto toWorld = [&placement](geom::Vec2 v) { return G(placement.Apply(C(v))); };
    for (const auto& s : cut.cutSegments) result.cutSegments.push_back({toWorld(s.a), toWorld(s.b)});
    for (const auto& piece : cut.pieces) result.polygons.push_back(MapPolygon(piece, toWorld));
    if (!perform) return result;

    World& w = origin->world();
    const auto* body = origin->GetComponent<Rigidbody2D>();
    const bool moving = body && body->IsInSimulation();
    const Vec2 velocity = moving ? body->velocity() : Vec2{};
    const float spin = moving ? body->angularVelocity() : 0;
    const Vec2 originCentre = origin->position().XY();
    for (const auto& piece : cut.pieces) {
        GameObject* copy = w.Instantiate(origin, origin->parent(), [&](GameObject* c) { ApplyOutline(*c, piece); });
        // Pieces carry on moving as the item did (a spinning item's pieces keep their share of
        // its motion at their own centre).
        if (moving)
            if (auto* b = copy->GetComponent<Rigidbody2D>()) {
                const Vec2 r = copy->position().XY() - originCentre;
                const float w = spin * kDeg2Rad;
                b->SetVelocity(velocity + Vec2{-w * r.y, w * r.x});
                b->SetAngularVelocity(spin);
            }
        result.newObjects.emplace_back(copy);
    }
    if (object.removeAfterCut) w.Destroy(origin);
    return result;
}

void Slicer::ApplyOutline(GameObject& object, const geom::Polygon& localOutline) {
    // Recentre: the piece's origin moves to its centroid, so its body's vertices lie around it
    // and it turns about its own middle as it falls.
    const geom::Vec2 centre = geom::Centroid(localOutline);
    const Vec2 worldCentre = object.TransformPoint(C(centre));
    geom::Polygon shifted = MapPolygon(localOutline, [centre](geom::Vec2 v) { return v - centre; });
    object.SetPosition({worldCentre.x, worldCentre.y, object.position().z});
    if (auto* r = object.GetComponent<PolygonRenderer>()) {
        r->SetOutline(shifted);
        r->ShiftLocalOrigin(C(centre)); // the picture stays where it was on the item
    }
    if (auto* collider = object.GetComponent<PolygonCollider2D>()) {
        collider->SetShape(shifted);
        // A sliver too thin for any physics shape still falls and meets the blender or the lost
        // zone like every piece, through a small round stand-in of about its area, so the area
        // it carries is counted like any other piece's.
        if (collider->IsSliver() && !object.GetComponent<CircleCollider2D>()) {
            const Vec2 scale = object.lossyScale();
            const float s = std::max({std::abs(scale.x), std::abs(scale.y), 1e-6f});
            const double area = geom::Area(shifted);
            const float radius = std::max(static_cast<float>(std::sqrt(area / 3.14159265358979)), 0.02f * s) / s;
            auto* proxy = object.AddComponent<CircleCollider2D>(radius);
            proxy->SetDensity(collider->density());
            proxy->SetFriction(collider->friction());
            proxy->SetTrigger(collider->isTrigger());
        }
    }
    if (auto* s = object.GetComponent<Sliceable2D>()) s->SetOutline(std::move(shifted));
}

std::vector<SliceResult> Slicer::SliceAll(geom::Segment worldSegment, int sliceLayer, bool perform) {
    // The shredder slices every half second: the list of targets reuses one vector, so a pass
    // that cuts nothing allocates nothing. A slice-all started from inside a cut (a component
    // of a new piece) finds the vector taken and uses one of its own.
    static thread_local std::vector<Sliceable2D*> spare;
    std::vector<Sliceable2D*> targets = std::move(spare);
    ActiveSliceables(sliceLayer, targets);
    std::vector<SliceResult> results;
    for (Sliceable2D* s : targets) {
        SliceResult r = LinearCut(*s, worldSegment, perform);
        if (perform ? !r.newObjects.empty() : !r.polygons.empty()) results.push_back(std::move(r));
    }
    targets.clear();
    spare = std::move(targets);
    return results;
}

} // namespace core
