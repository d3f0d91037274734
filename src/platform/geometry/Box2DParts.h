#pragma once

#include <vector>

#include "geometry/Polygon.h"

namespace geom {

// Limits of the rigid-body engine's convex polygons (Box2D 2.4.1, built with assertions on), and
// the stricter thresholds our parts keep so that none of its checks can ever fire. Lengths are in
// world units. This module does not see the engine's headers: the physics seam, which does,
// asserts at compile time that the engine's values below are the engine's own.
namespace physics_limits {
// The engine's own values.
inline constexpr float kEngineLinearSlop = 0.005f;            // b2_linearSlop
inline constexpr int kEngineMaxPolygonVertices = 8;           // b2_maxPolygonVertices
inline constexpr float kEngineWeldDistance = 0.5f * kEngineLinearSlop; // points closer are merged
inline constexpr float kEngineEpsilon = 1.1920929e-7f;        // b2_epsilon (FLT_EPSILON): minimum area and edge

// Ours, each with a safety margin over the engine's.
// Vertices closer than this are welded (twice the engine's weld distance).
inline constexpr float kWeldDistance = kEngineLinearSlop;
// A vertex closer than this to the line through its neighbours is dropped, so that the engine's
// single-precision convex hull sees every corner with a clear sign.
inline constexpr float kCollinearDistance = 0.1f * kEngineLinearSlop;
// ...or closer than this fraction of the part's size (large parts, float resolution).
inline constexpr float kCollinearRelative = 1e-5f;
// The one minimum area of a physics part, wherever a polygon is judged (the parts made here and
// every polygon the physics seam accepts): the area of a square of the linear slop, far above
// the engine's own minimum.
inline constexpr float kMinPartArea = kEngineLinearSlop * kEngineLinearSlop;
// Parts reaching farther than this from the centroid are dropped: their inertia would lose its
// precision (or overflow) in single precision.
inline constexpr float kMaxCoordinate = 1e5f;
// A part's inertia about its own centre must be at least this fraction of mass * distance^2 from
// the body origin; otherwise single precision cannot tell it from zero when the engine shifts it.
inline constexpr double kMinInertiaRatio = 1e-4;

static_assert(kWeldDistance >= kEngineWeldDistance, "our welding must merge whatever the engine's would");
static_assert(kMinPartArea > 100.0f * kEngineEpsilon, "the minimum part area keeps a margin over the engine's");
} // namespace physics_limits

// The engine's own steps for a convex polygon, in its single-precision arithmetic: weld points
// closer than its weld distance, gift-wrap the hull, refuse an edge of no length and an area at
// or below its epsilon, and also refuse an area below minArea. Writes the hull the engine would
// keep to hullOut (room for kEngineMaxPolygonVertices points) and returns its vertex count; 0
// when the polygon must not reach the engine. The physics seam judges every polygon with this.
int EngineHull(const Vec2* points, int count, Vec2* hullOut, float minArea = physics_limits::kMinPartArea);

// Convex parts ready for the physics engine: the outline (in the body's local space) is
// decomposed into parts of at most 8 vertices, then every part is welded, re-hulled, stripped of
// collinear points and dropped when it cannot carry the minimum area. Vertices are returned relative to
// the centroid of the parts (the outline's centroid for a valid outline), which is written to
// centroidOut (may be null; left unchanged when no part survives): place the body's origin there
// so that small pieces far from the original origin keep precise inertia. Parts come largest
// first; create the fixtures in this order. Every returned
// part is counter-clockwise and is accepted by b2PolygonShape::Set with its vertex count intact.
std::vector<Ring> PrepareBox2DParts(const Polygon& localOutline, Vec2* centroidOut);

// EngineHull for one part: true when the engine keeps every one of its vertices and its area is
// at least the minimum part area.
bool IsEngineReadyPart(const Ring& part);

// True when no physics part survives: the piece is too small or too thin to simulate and the
// caller must give it another fate (for example remove it and count its area as consumed).
bool IsSliver(const Polygon& outline);

} // namespace geom
