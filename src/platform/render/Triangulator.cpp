#include "render/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

namespace {

struct P {
    double x, y;
};

double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double SignedArea(const std::vector<P>& r) {
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += (r[j].x * r[i].y - r[i].x * r[j].y);
    return a * 0.5;
}

// Drops repeated points and points on the line through their neighbours.
std::vector<P> Clean(const geom::Ring& ring, double tolerance) {
    std::vector<P> r;
    r.reserve(ring.size());
    for (const geom::Vec2& v : ring) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
        P p{v.x, v.y};
        if (!r.empty() && std::fabs(r.back().x - p.x) <= tolerance && std::fabs(r.back().y - p.y) <= tolerance) continue;
        r.push_back(p);
    }
    while (r.size() > 1 && std::fabs(r.front().x - r.back().x) <= tolerance && std::fabs(r.front().y - r.back().y) <= tolerance)
        r.pop_back();
    bool changed = true;
    while (changed && r.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < r.size() && r.size() >= 3; ++i) {
            const P a = r[(i + r.size() - 1) % r.size()], b = r[i], c = r[(i + 1) % r.size()];
            const double len = std::hypot(c.x - a.x, c.y - a.y);
            if (std::fabs(Cross(a, b, c)) <= tolerance * std::max(len, tolerance)) {
                r.erase(r.begin() + long(i));
                changed = true;
                --i;
            }
        }
    }
    return r;
}

// Inside the counter-clockwise triangle abc or on its edges: a vertex on an ear's edge can be
// where a hole's edge enters the ear.
bool InTriangle(P a, P b, P c, P p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool Same(P a, P b) { return a.x == b.x && a.y == b.y; }

// The segments ab and cd cross at a point inside both (touching ends do not count).
bool Crosses(P a, P b, P c, P d) {
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// The point q lies in the filled angle at ring[i] (filled side on the left of the ring).
bool InSector(const std::vector<P>& ring, size_t i, P q) {
    const P a = ring[(i + ring.size() - 1) % ring.size()], v = ring[i], b = ring[(i + 1) % ring.size()];
    const bool leftOfIn = Cross(a, v, q) > 0, leftOfOut = Cross(v, b, q) > 0;
    return Cross(a, v, b) >= 0 ? (leftOfIn && leftOfOut) : (leftOfIn || leftOfOut);
}

// Joins a clockwise hole to the counter-clockwise ring with a bridge edge from a hole vertex
// to the nearest ring vertex it can see: the bridge crosses no edge of the ring or of the
// holes still to come, and enters the ring vertex's filled angle (which picks the right copy
// of a vertex that earlier bridges doubled).
void Bridge(std::vector<P>& ring, const std::vector<P>& hole, const std::vector<std::vector<P>>& pending) {
    std::vector<size_t> order(hole.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The rightmost hole vertex first: it usually sees the ring directly.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hole[a].x > hole[b].x; });
    auto blocked = [&](P from, P to) {
        for (size_t i = 0; i < ring.size(); ++i)
            if (Crosses(from, to, ring[i], ring[(i + 1) % ring.size()])) return true;
        for (size_t i = 0; i < hole.size(); ++i)
            if (Crosses(from, to, hole[i], hole[(i + 1) % hole.size()])) return true;
        for (const auto& other : pending)
            for (size_t i = 0; i < other.size(); ++i)
                if (Crosses(from, to, other[i], other[(i + 1) % other.size()])) return true;
        return false;
    };
    size_t bestM = order[0], bestV = 0;
    bool found = false;
    std::vector<size_t> byDistance(ring.size());
    for (size_t m : order) {
        const P M = hole[m];
        for (size_t i = 0; i < byDistance.size(); ++i) byDistance[i] = i;
        std::sort(byDistance.begin(), byDistance.end(), [&](size_t a, size_t b) {
            return std::hypot(ring[a].x - M.x, ring[a].y - M.y) < std::hypot(ring[b].x - M.x, ring[b].y - M.y);
        });
        if (!found) bestV = byDistance[0]; // fallback: the nearest vertex
        for (size_t v : byDistance) {
            if (!InSector(ring, v, M) || blocked(M, ring[v])) continue;
            bestM = m;
            bestV = v;
            found = true;
            break;
        }
        if (found) break;
    }
    std::vector<P> joined;
    joined.reserve(ring.size() + hole.size() + 2);
    joined.insert(joined.end(), ring.begin(), ring.begin() + long(bestV) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(bestM + k) % hole.size()]);
    joined.insert(joined.end(), ring.begin() + long(bestV), ring.end());
    ring.swap(joined);
}

} // namespace

bool Triangulator::Triangulate(const geom::Polygon& outline, std::vector<Vec2>& points, std::vector<int>& indices) {
    double extent = 0;
    for (const geom::Vec2& v : outline.outer) extent = std::max({extent, std::fabs(double(v.x)), std::fabs(double(v.y))});
    const double tolerance = std::max(extent, 1e-6) * 1e-7;

    std::vector<P> ring = Clean(outline.outer, tolerance);
    if (ring.size() < 3) return false;
    const double outerArea = SignedArea(ring);
    if (std::fabs(outerArea) <= tolerance * tolerance) return false;
    if (outerArea < 0) std::reverse(ring.begin(), ring.end());

    std::vector<std::vector<P>> holes;
    for (const geom::Ring& h : outline.holes) {
        std::vector<P> hole = Clean(h, tolerance);
        if (hole.size() < 3) continue;
        const double a = SignedArea(hole);
        if (std::fabs(a) <= tolerance * tolerance) continue;
        if (a > 0) std::reverse(hole.begin(), hole.end());
        holes.push_back(std::move(hole));
    }
    // Rightmost holes first so that later bridges never cross earlier ones.
    std::sort(holes.begin(), holes.end(), [](const std::vector<P>& a, const std::vector<P>& b) {
        auto maxX = [](const std::vector<P>& r) {
            double m = r[0].x;
            for (const P& p : r) m = std::max(m, p.x);
            return m;
        };
        return maxX(a) > maxX(b);
    });
    for (size_t h = 0; h < holes.size(); ++h) {
        const std::vector<std::vector<P>> pending(holes.begin() + long(h) + 1, holes.end());
        Bridge(ring, holes[h], pending);
    }

    // Ear clipping over a linked ring.
    const int n = int(ring.size());
    const int base = int(points.size());
    for (const P& p : ring) points.push_back({float(p.x), float(p.y)});
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[size_t(i)] = (i + n - 1) % n;
        next[size_t(i)] = (i + 1) % n;
    }
    auto isEar = [&](int i) {
        const P a = ring[size_t(prev[size_t(i)])], b = ring[size_t(i)], c = ring[size_t(next[size_t(i)])];
        if (Cross(a, b, c) <= 0) return false;
        for (int j = next[size_t(next[size_t(i)])]; j != prev[size_t(i)]; j = next[size_t(j)]) {
            const P p = ring[size_t(j)];
            if (Same(p, a) || Same(p, b) || Same(p, c)) continue; // bridge duplicates
            if (InTriangle(a, b, c, p)) return false;
        }
        return true;
    };
    int remaining = n;
    int i = 0;
    int sinceLastEar = 0;
    while (remaining > 3) {
        const int p = prev[size_t(i)], q = next[size_t(i)];
        bool clip = isEar(i);
        if (!clip && sinceLastEar > remaining) {
            // No clean ear in a whole lap (self-touching input): take a convex corner, or drop a
            // flat one, so that the loop always ends.
            const double c = Cross(ring[size_t(p)], ring[size_t(i)], ring[size_t(q)]);
            clip = c > 0 || sinceLastEar > 2 * remaining;
            if (!clip && c <= 0 && sinceLastEar > remaining && std::fabs(c) <= tolerance * tolerance) {
                next[size_t(p)] = q;
                prev[size_t(q)] = p;
                --remaining;
                i = q;
                sinceLastEar = 0;
                continue;
            }
        }
        if (clip) {
            if (Cross(ring[size_t(p)], ring[size_t(i)], ring[size_t(q)]) > 0) {
                indices.push_back(base + p);
                indices.push_back(base + i);
                indices.push_back(base + q);
            }
            next[size_t(p)] = q;
            prev[size_t(q)] = p;
            --remaining;
            i = p; // the neighbours may have become ears
            sinceLastEar = 0;
        } else {
            i = q;
            ++sinceLastEar;
        }
    }
    if (remaining == 3) {
        const int p = prev[size_t(i)], q = next[size_t(i)];
        if (Cross(ring[size_t(p)], ring[size_t(i)], ring[size_t(q)]) > 0) {
            indices.push_back(base + p);
            indices.push_back(base + i);
            indices.push_back(base + q);
        }
    }
    return true;
}

} // namespace core
