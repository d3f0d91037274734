#include "levels/PolygonChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using geom::Ring;
using geom::Vec2;

double Orient(Vec2 a, Vec2 b, Vec2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments meet (crossing, touching or overlapping).
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const double d1 = Orient(c, d, a), d2 = Orient(c, d, b), d3 = Orient(a, b, c), d4 = Orient(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    if (d1 == 0 && OnSegment(c, d, a)) return true;
    if (d2 == 0 && OnSegment(c, d, b)) return true;
    if (d3 == 0 && OnSegment(a, b, c)) return true;
    if (d4 == 0 && OnSegment(a, b, d)) return true;
    return false;
}

// Segments cross properly: each one's ends strictly on both sides of the other.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const double d1 = Orient(c, d, a), d2 = Orient(c, d, b), d3 = Orient(a, b, c), d4 = Orient(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double wx = double(p.x) - a.x, wy = double(p.y) - a.y;
    const double len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0, 1.0) : 0.0;
    const double dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

double RingDistance(const Ring& ring, Vec2 p) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < ring.size(); ++i) best = std::min(best, SegmentDistance(p, ring[i], ring[(i + 1) % ring.size()]));
    return best;
}

template <class F>
void ForEachEdge(const geom::Polygon& poly, F&& f) {
    auto ring = [&](const Ring& r) {
        for (size_t i = 0; i < r.size(); ++i) f(r[i], r[(i + 1) % r.size()]);
    };
    ring(poly.outer);
    for (const Ring& h : poly.holes) ring(h);
}

template <class F>
void ForEachPoint(const geom::Polygon& poly, F&& f) {
    for (Vec2 p : poly.outer) f(p);
    for (const Ring& h : poly.holes)
        for (Vec2 p : h) f(p);
}

// Height of the edge a-b at x, when the edge spans x (vertical edges give their nearest end).
bool EdgeHeightAt(Vec2 a, Vec2 b, float x, float& y) {
    if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) return false;
    if (a.x == b.x) {
        y = std::max(a.y, b.y);
        return true;
    }
    const float t = (x - a.x) / (b.x - a.x);
    y = a.y + (b.y - a.y) * t;
    return true;
}

} // namespace

std::string PolygonChecks::RingFault(const Ring& ring) {
    const size_t n = ring.size();
    if (n < 3) return "has " + std::to_string(n) + (n == 1 ? " point" : " points") + "; an outline needs at least 3";
    for (size_t i = 0; i < n; ++i)
        if (geom::Distance(ring[i], ring[(i + 1) % n]) < 1e-5f)
            return "repeats point " + std::to_string(i + 1) + " (" + std::to_string(ring[i].x) + ", " +
                   std::to_string(ring[i].y) + ") right after itself";
    // Every pair of edges that are not neighbours must stay apart; neighbours may only share
    // their common point (a spike folding back on its own edge is caught as a meeting too).
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = ring[i], b = ring[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            const Vec2 c = ring[j], d = ring[(j + 1) % n];
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // Shared point is fine; collinear folding back is not.
                const Vec2 shared = j == i + 1 ? b : a;
                const Vec2 other1 = j == i + 1 ? a : b, other2 = j == i + 1 ? d : c;
                if (Orient(other1, shared, other2) == 0 &&
                    (double(other1.x) - shared.x) * (double(other2.x) - shared.x) +
                            (double(other1.y) - shared.y) * (double(other2.y) - shared.y) > 0)
                    return "folds back on itself at point " + std::to_string((j == i + 1 ? j : i) + 1);
                continue;
            }
            if (SegmentsMeet(a, b, c, d))
                return "crosses itself (edge " + std::to_string(i + 1) + " meets edge " + std::to_string(j + 1) +
                       "); an outline must be a simple polygon";
        }
    }
    if (std::fabs(geom::RingArea(ring)) < 1e-4) return "has no area";
    return {};
}

bool PolygonChecks::RingInside(const Ring& inner, const Ring& outer) {
    for (Vec2 p : inner)
        if (!geom::PointInRing(outer, p)) return false;
    for (size_t i = 0; i < inner.size(); ++i)
        for (size_t j = 0; j < outer.size(); ++j)
            if (SegmentsMeet(inner[i], inner[(i + 1) % inner.size()], outer[j], outer[(j + 1) % outer.size()]))
                return false;
    return true;
}

bool PolygonChecks::RingsOverlap(const Ring& a, const Ring& b) {
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            if (SegmentsMeet(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) return true;
    return (!a.empty() && geom::PointInRing(b, a[0])) || (!b.empty() && geom::PointInRing(a, b[0]));
}

bool PolygonChecks::DeepInside(const geom::Polygon& poly, Vec2 p, float tolerance) {
    if (!geom::PointInRing(poly.outer, p) || RingDistance(poly.outer, p) <= tolerance) return false;
    for (const Ring& h : poly.holes)
        if (geom::PointInRing(h, p) || RingDistance(h, p) <= tolerance) return false;
    return true;
}

bool PolygonChecks::OutlinesOverlap(const geom::Polygon& a, const geom::Polygon& b, float tolerance) {
    bool overlap = false;
    ForEachPoint(a, [&](Vec2 p) { overlap = overlap || DeepInside(b, p, tolerance); });
    ForEachPoint(b, [&](Vec2 p) { overlap = overlap || DeepInside(a, p, tolerance); });
    if (overlap) return true;
    // Edges crossing without any point inside (two bars laid across each other). A crossing
    // right at a touching contact is tolerated: the crossing must sit deep inside both.
    ForEachEdge(a, [&](Vec2 p, Vec2 q) {
        ForEachEdge(b, [&](Vec2 r, Vec2 s) {
            if (overlap || !SegmentsCross(p, q, r, s)) return;
            const Vec2 mid = (p + q) * 0.5f;
            overlap = DeepInside(b, mid, tolerance) || DeepInside(a, (r + s) * 0.5f, tolerance);
        });
    });
    return overlap;
}

float PolygonChecks::DropDistance(const geom::Polygon& moving, const geom::Polygon& obstacle) {
    float best = std::numeric_limits<float>::infinity();
    // A point of the moving outline above an edge of the obstacle, and a point of the obstacle
    // below an edge of the moving outline: the smaller gap is where they meet first.
    ForEachPoint(moving, [&](Vec2 p) {
        ForEachEdge(obstacle, [&](Vec2 a, Vec2 b) {
            float y;
            if (EdgeHeightAt(a, b, p.x, y) && y <= p.y + 1e-4f) best = std::min(best, p.y - y);
        });
    });
    ForEachPoint(obstacle, [&](Vec2 q) {
        ForEachEdge(moving, [&](Vec2 a, Vec2 b) {
            float y;
            if (EdgeHeightAt(a, b, q.x, y) && y >= q.y - 1e-4f) best = std::min(best, y - q.y);
        });
    });
    return std::isfinite(best) ? std::max(best, 0.0f) : -1.0f;
}

void PolygonChecks::Bounds(const Ring& ring, Vec2& min, Vec2& max) {
    min = max = ring.empty() ? Vec2{} : ring[0];
    for (Vec2 p : ring) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}
