#include "levels/PolygonChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// Is p inside the polygon's area (inside the outer ring, outside every hole)?
bool InsideArea(const geom::Polygon& poly, Vec2 p) {
    if (!geom::PointInRing(poly.outer, p)) return false;
    for (const Ring& h : poly.holes)
        if (geom::PointInRing(h, p)) return false;
    return true;
}

// Points closer than this count as on a line: float outlines placed edge to edge land a few
// ulps apart.
constexpr double kOnLine = 1e-5;

// Twice the signed area contributed by the pieces of `poly`'s edges inside `other` (both
// oriented: outer rings counter-clockwise, holes clockwise). Each edge is cut where the other's
// edges cross or touch it; a piece running along an edge of `other` counts when
// `keepSharedSameWay` and the two edges point the same way.
double BoundaryInside(const geom::Polygon& poly, const geom::Polygon& other, bool keepSharedSameWay) {
    std::vector<double> cuts;
    double sum = 0;
    ForEachEdge(poly, [&](Vec2 p, Vec2 q) {
        const double ex = double(q.x) - p.x, ey = double(q.y) - p.y, len2 = ex * ex + ey * ey;
        if (len2 == 0) return;
        cuts.assign({0.0, 1.0});
        auto project = [&](Vec2 r) {
            const double t = ((double(r.x) - p.x) * ex + (double(r.y) - p.y) * ey) / len2;
            if (t > 0 && t < 1 && SegmentDistance(r, p, q) < kOnLine) cuts.push_back(t);
        };
        ForEachEdge(other, [&](Vec2 r, Vec2 s) {
            project(r);
            project(s);
            if (SegmentsCross(p, q, r, s)) {
                // Solve p + t (q - p) = r + u (s - r) for t.
                const double fx = double(s.x) - r.x, fy = double(s.y) - r.y;
                const double denominator = ex * fy - ey * fx;
                if (denominator != 0) cuts.push_back(((double(r.x) - p.x) * fy - (double(r.y) - p.y) * fx) / denominator);
            }
        });
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double t0 = cuts[k], t1 = cuts[k + 1];
            if (t1 - t0 < 1e-9) continue;
            const double mx = p.x + ex * (t0 + t1) / 2, my = p.y + ey * (t0 + t1) / 2;
            const Vec2 mid{float(mx), float(my)};
            bool onEdge = false, sameWay = false;
            ForEachEdge(other, [&](Vec2 r, Vec2 s) {
                if (onEdge || SegmentDistance(mid, r, s) >= kOnLine) return;
                onEdge = true;
                sameWay = ex * (double(s.x) - r.x) + ey * (double(s.y) - r.y) > 0;
            });
            if (onEdge ? !(keepSharedSameWay && sameWay) : !InsideArea(other, mid)) continue;
            const double ax = p.x + ex * t0, ay = p.y + ey * t0, bx = p.x + ex * t1, by = p.y + ey * t1;
            sum += ax * by - bx * ay;
        }
    });
    return sum;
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

double PolygonChecks::SharedArea(const geom::Polygon& a, const geom::Polygon& b) {
    Vec2 loA, hiA, loB, hiB;
    Bounds(a.outer, loA, hiA);
    Bounds(b.outer, loB, hiB);
    if (hiA.x <= loB.x || hiB.x <= loA.x || hiA.y <= loB.y || hiB.y <= loA.y) return 0;
    const geom::Polygon pa = geom::Oriented(a), pb = geom::Oriented(b);
    // The shoelace sum over the boundary of the common part: the pieces of each outline's
    // edges that lie inside the other. Where the two boundaries run along each other, the piece
    // belongs to the common part only when both have their area on the same side of it, and is
    // counted once (from `a`).
    return std::max(BoundaryInside(pa, pb, true) + BoundaryInside(pb, pa, false), 0.0) / 2;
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
