/*
 * Turns item outlines into straight strokes, without near repeats. Generate picks lines as a point
 * and a direction and tries two reaches of each: AcrossOutlines, which spans the items the line
 * was picked for, and AcrossField. Both clip through ClipToField and take their drawing direction
 * from StrokeOn. Each stroke is then reduced to a rounded key by KeyOf, and the first stroke with
 * a given key is kept, so the order in which lines are tried decides which one survives.
 */
#include "levelbot/StrokeCandidates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace levelbot {
namespace {

using geom::Vec2;

constexpr float kInf = std::numeric_limits<float>::infinity();

// A zero vector becomes {1, 0}, so there is no division by zero. Unit length makes t a distance in
// field units, which the margin and the length test in ClipToField rely on.
Vec2 Normalized(Vec2 d) {
    const float len = d.Length();
    return len > 0 ? d / len : Vec2{1, 0};
}

// Parameters t where the line p + t d crosses the ring's edges.
void CrossingsWithRing(const geom::Ring& ring, Vec2 p, Vec2 d, float& tMin, float& tMax) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 q0 = ring[i], q1 = ring[(i + 1) % n];
        const Vec2 e = q1 - q0;
        const float denom = geom::Cross(d, e);
        if (std::fabs(denom) < 1e-9f) continue; // parallel edge: its neighbours give the crossing
        const Vec2 w = q0 - p;
        // Solves p + t d = q0 + s e. With p (0,0), d (1,0) and an edge from (2,-1) to (2,1), denom
        // is 2, s is 0.5 and t is 2: the line hits the middle of the edge, 2 units from p.
        const float s = geom::Cross(w, d) / denom; // position along the edge
        if (s < 0 || s > 1) continue;
        const float t = geom::Cross(w, e) / denom;
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    }
}

// Clips the range [t0, t1] of the line p + t d to the field rectangle (Liang-Barsky).
bool ClipToField(Vec2 p, Vec2 d, const StrokeCandidates::Settings& s, float& t0, float& t1) {
    // Each pair states one side of the field as t * q <= r, in the order left, right, bottom, top.
    const float pd[4][2] = {{-d.x, p.x - s.minX}, {d.x, s.maxX - p.x}, {-d.y, p.y - s.minY}, {d.y, s.maxY - p.y}};
    for (const auto& [q, r] : pd) {
        // The line runs parallel to this side, so it is either wholly outside it (r < 0) or not
        // limited by it.
        if (std::fabs(q) < 1e-9f) {
            if (r < 0) return false;
            continue;
        }
        const float t = r / q;
        if (q < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    // Also turns away a reversed range, which is what a line that misses the field ends with.
    return t1 - t0 > 1e-3f;
}

// A stroke over [t0, t1] of the line, drawn from its upper end down as a player would (left to
// right when level).
BotStroke StrokeOn(Vec2 p, Vec2 d, float t0, float t1) {
    Vec2 a = p + d * t0, b = p + d * t1;
    if (a.y < b.y - 1e-4f || (std::fabs(a.y - b.y) <= 1e-4f && a.x > b.x)) std::swap(a, b);
    return MakeStroke({a.x, a.y}, {b.x, b.y});
}

// Keeps the outermost crossings over all the outlines, so gaps between items are spanned. The
// margin is added before clipping, so near the field's edge a stroke gets less of it. `out` is
// left alone on false.
bool AcrossOutlines(const std::vector<const geom::Polygon*>& outlines, Vec2 p, Vec2 d, float margin,
                    const StrokeCandidates::Settings& settings, BotStroke& out) {
    d = Normalized(d);
    float tMin = kInf, tMax = -kInf;
    for (const geom::Polygon* poly : outlines) {
        CrossingsWithRing(poly->outer, p, d, tMin, tMax);
        for (const geom::Ring& hole : poly->holes) CrossingsWithRing(hole, p, d, tMin, tMax);
    }
    // False when nothing was crossed (tMin is still infinite) and when the line only touches a
    // single point.
    if (!(tMax > tMin)) return false;
    float t0 = tMin - margin, t1 = tMax + margin;
    if (!ClipToField(p, d, settings, t0, t1)) return false;
    out = StrokeOn(p, d, t0, t1);
    return true;
}

// Starts inside out, so that the first vertex sets all four limits.
struct Bounds {
    Vec2 min{kInf, kInf}, max{-kInf, -kInf};
    float Size() const { return std::max(max.x - min.x, max.y - min.y); }
};

Bounds BoundsOf(const geom::Ring& ring) {
    Bounds b;
    for (Vec2 v : ring) {
        b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y)};
        b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y)};
    }
    return b;
}

// Strokes that would cut the same way: same line (angle in 2 degree steps, offset in 0.04 steps)
// and the same reach (ends in 0.15 steps along it).
using StrokeKey = std::tuple<long, long, long, long>;

// Folds the angle into half a turn, so both drawing directions share a key. A stroke from (-1,2)
// to (1,2) has angle 0, offset 2 / 0.04 = 50 and ends at -1 / 0.15 and 1 / 0.15, which gives {0,
// 50, -7, 7}.
StrokeKey KeyOf(const BotStroke& s) {
    const Vec2 a{s.a.x, s.a.y}, b{s.b.x, s.b.y};
    const Vec2 d = Normalized(b - a);
    float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    if (angle < 0) angle += 180;
    if (angle >= 180) angle -= 180;
    Vec2 dir{std::cos(angle * 3.14159265f / 180.0f), std::sin(angle * 3.14159265f / 180.0f)};
    const Vec2 normal{-dir.y, dir.x};
    float ta = geom::Dot(a, dir), tb = geom::Dot(b, dir);
    if (ta > tb) std::swap(ta, tb);
    return {std::lround(angle / 2.0f) % 90, std::lround(geom::Dot(a, normal) / 0.04f), std::lround(ta / 0.15f),
            std::lround(tb / 0.15f)};
}

} // namespace

bool StrokeCandidates::AcrossOutline(const geom::Polygon& outline, Vec2 p, Vec2 d, float margin,
                                     const Settings& settings, BotStroke& out) {
    return AcrossOutlines({&outline}, p, d, margin, settings, out);
}

bool StrokeCandidates::AcrossField(Vec2 p, Vec2 d, const Settings& settings, BotStroke& out) {
    d = Normalized(d);
    // An unbounded start is enough: a unit direction has at least one sizeable component, and that
    // axis replaces both infinities.
    float t0 = -kInf, t1 = kInf;
    if (!ClipToField(p, d, settings, t0, t1)) return false;
    out = StrokeOn(p, d, t0, t1);
    return true;
}

std::vector<Vec2> StrokeCandidates::SpreadAlong(const geom::Ring& ring, int count) {
    std::vector<Vec2> out;
    if (ring.size() < 2 || count <= 0) return out;
    double perimeter = 0;
    for (size_t i = 0; i < ring.size(); ++i) perimeter += geom::Distance(ring[i], ring[(i + 1) % ring.size()]);
    if (perimeter <= 0) return out;
    const double step = perimeter / count;
    // Starting half a step in puts the points at the middles of equal slices. A unit square with
    // count 4 has step 1 and gets the middle of each side.
    double next = step * 0.5, walked = 0;
    for (size_t i = 0; i < ring.size() && static_cast<int>(out.size()) < count; ++i) {
        const Vec2 q0 = ring[i], q1 = ring[(i + 1) % ring.size()];
        const double len = geom::Distance(q0, q1);
        // A long edge can take several points and a short one none.
        while (next <= walked + len && static_cast<int>(out.size()) < count) {
            const float f = len > 0 ? static_cast<float>((next - walked) / len) : 0.0f;
            out.push_back(q0 + (q1 - q0) * f);
            next += step;
        }
        walked += len;
    }
    return out;
}

std::vector<BotStroke> StrokeCandidates::Generate(const std::vector<geom::Polygon>& outlines, const Settings& settings) {
    std::vector<BotStroke> out;
    std::set<StrokeKey> seen;
    auto add = [&](const BotStroke& s) {
        if (geom::Distance({s.a.x, s.a.y}, {s.b.x, s.b.y}) < 0.05f) return;
        if (seen.insert(KeyOf(s)).second) out.push_back(s);
    };
    // Both reaches of one line: across its own items, and across the whole field.
    auto addLine = [&](const std::vector<const geom::Polygon*>& own, Vec2 p, Vec2 d) {
        BotStroke s;
        if (AcrossOutlines(own, p, d, settings.margin, settings, s)) add(s);
        if (AcrossField(p, d, settings, s)) add(s);
    };

    static constexpr float kSweepAngles[] = {0, 90, 45, 135, 30, 60, 120, 150};
    for (const geom::Polygon& poly : outlines) {
        if (poly.outer.size() < 3) continue;
        const Bounds bounds = BoundsOf(poly.outer);
        const float size = bounds.Size();
        const std::vector<const geom::Polygon*> own{&poly};

        // Sweeps: parallel lines across the item in each direction.
        for (float angle : kSweepAngles) {
            const float r = angle * 3.14159265f / 180.0f;
            const Vec2 d{std::cos(r), std::sin(r)};
            const Vec2 n{-d.y, d.x};
            float sMin = kInf, sMax = -kInf;
            for (Vec2 v : poly.outer) {
                sMin = std::min(sMin, geom::Dot(v, n));
                sMax = std::max(sMax, geom::Dot(v, n));
            }
            const int sweeps = (angle == 0 || angle == 90) ? settings.sweepsPerAxis + 2 : settings.sweepsPerAxis;
            for (int k = 1; k <= sweeps; ++k) {
                // Dividing by sweeps + 1 keeps the lines off the item's two extremes: 3 sweeps run
                // at 1/4, 1/2 and 3/4 of its width, and the 5 level or upright ones at sixths.
                const float s = sMin + (sMax - sMin) * static_cast<float>(k) / static_cast<float>(sweeps + 1);
                addLine(own, n * s, d);
            }
        }

        // Chords through pairs of points on the rim.
        const std::vector<Vec2> points = SpreadAlong(poly.outer, settings.pointsPerOutline);
        // Starting at i + 2 skips neighbours on the rim. Of the 45 pairs of 10 points, 35 remain
        // after this and the seam test.
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 2; j < points.size(); ++j) {
                if (i == 0 && j + 1 == points.size()) continue; // neighbours across the seam
                if (geom::Distance(points[i], points[j]) < settings.minChordShare * size) continue;
                addLine(own, points[i], points[j] - points[i]);
            }
    }

    // Lines joining two items, to cut both with one stroke.
    for (size_t i = 0; i < outlines.size(); ++i)
        for (size_t j = i + 1; j < outlines.size(); ++j) {
            const geom::Polygon &p = outlines[i], &q = outlines[j];
            if (p.outer.size() < 3 || q.outer.size() < 3) continue;
            const Vec2 ci = geom::Centroid(p), cj = geom::Centroid(q);
            if (geom::Distance(ci, cj) < 1e-3f) continue;
            // Passing both outlines makes the short reach run from the far rim of one item to the
            // far rim of the other.
            addLine({&p, &q}, ci, cj - ci);
            // Level and upright lines through the middle of the pair.
            const Vec2 mid = (ci + cj) * 0.5f;
            addLine({&p, &q}, mid, {1, 0});
            addLine({&p, &q}, mid, {0, 1});
        }
    return out;
}

} // namespace levelbot
