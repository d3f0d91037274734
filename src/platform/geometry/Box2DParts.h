#pragma once

#include <vector>

#include "geometry/Polygon.h"

namespace geom {

// Limits of the rigid-body engine's convex polygons (Box2D 2.4.1, built with assertions on), and
// the stricter thresholds our parts keep so that none of its checks can ever fire. Lengths are in
// world units.
namespace physics_limits {
// The engine's own values.
inline constexpr float kEngineLinearSlop = 0.005f;            // b2_linearSlop
inline constexpr int kEngineMaxPolygonVertices = 8;           // b2_maxPolygonVertices
inline constexpr float kEngineWeldDistance = 0.5f * kEngineLinearSlop; // points closer are merged
inline constexpr float kEngineEpsilon = 1.1920929e-7f;        // FLT_EPSILON: minimum area and edge

// Ours, each with a safety margin over the engine's.
// Vertices closer than this are welded (twice the engine's weld distance).
inline constexpr float kWeldDistance = kEngineLinearSlop;
// A vertex closer than this to the line through its neighbours is dropped, so that the engine's
// single-precision convex hull sees every corner with a clear sign.
inline constexpr float kCollinearDistance = 0.1f * kEngineLinearSlop;
// ...or closer than this fraction of the part's size (large parts, float resolution).
inline constexpr float kCollinearRelative = 1e-5f;
// Parts with less area than this are dropped (area of a 5 mm square, far above FLT_EPSILON).
inline constexpr float kMinPartArea = kEngineLinearSlop * kEngineLinearSlop;
// Parts reaching farther than this from the centroid are dropped: their inertia would lose its
// precision (or overflow) in single precision.
inline constexpr float kMaxCoordinate = 1e5f;
// A part's inertia about its own centre must be at least this fraction of mass * distance^2 from
// the body origin; otherwise single precision cannot tell it from zero when the engine shifts it.
inline constexpr double kMinInertiaRatio = 1e-4;
} // namespace physics_limits

// Convex parts ready for the physics engine: the outline (in the body's local space) is
// decomposed, then every part is welded, stripped of collinear points, re-hulled, split to at most
// 8 vertices and dropped when it cannot carry the minimum area. Vertices are returned relative to
// the centroid of the parts (the outline's centroid for a valid outline), which is written to
// centroidOut (may be null; left unchanged when no part survives): place the body's origin there
// so that small pieces far from the original origin keep precise inertia. Parts come largest
// first; create the fixtures in this order. Every returned
// part is counter-clockwise and is accepted by b2PolygonShape::Set with its vertex count intact.
std::vector<Ring> PrepareBox2DParts(const Polygon& localOutline, Vec2* centroidOut);

// Checks one convex part against the engine's rules the way the engine applies them (weld,
// single-precision hull, edge lengths, centroid area). True when the engine will keep every vertex.
bool IsEngineReadyPart(const Ring& part);

// True when no physics part survives: the piece is too small or too thin to simulate and the
// caller must give it another fate (for example remove it and count its area as consumed).
bool IsSliver(const Polygon& outline);

} // namespace geom
