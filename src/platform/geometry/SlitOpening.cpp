#include "geometry/SlitOpening.h"

#include <algorithm>

#include "geometry/RingCleanup.h"

#include <cmath>
#include <limits>

namespace geom {

namespace {

struct OnRing {
    int ring = -1; // 0: outer, k: hole k - 1
    size_t edge = 0;
    double distance = std::numeric_limits<double>::max();
};

double DistanceToEdge(Vec2 p, Vec2 a, Vec2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

const Ring& RingAt(const Polygon& p, int index) { return index == 0 ? p.outer : p.holes[size_t(index - 1)]; }

OnRing Locate(const Polygon& p, Vec2 point) {
    OnRing best;
    const int rings = 1 + static_cast<int>(p.holes.size());
    for (int r = 0; r < rings; ++r) {
        const Ring& ring = RingAt(p, r);
        for (size_t i = 0; i < ring.size(); ++i) {
            const double d = DistanceToEdge(point, ring[i], ring[(i + 1) % ring.size()]);
            if (d < best.distance) best = {r, i, d};
        }
    }
    return best;
}

// A point `offset` from `from` along the ring's edge, kept on the edge.
Vec2 Along(const Ring& ring, size_t edge, Vec2 from, float offset) {
    const Vec2 a = ring[edge], b = ring[(edge + 1) % ring.size()];
    const Vec2 d = b - a;
    const float len = d.Length();
    if (len <= 0) return from;
    float t = Dot(from - a, d) / (len * len) + offset / len;
    t = t < 0.01f ? 0.01f : t > 0.99f ? 0.99f : t;
    return a + d * t;
}

bool SegmentsCross(Vec2 p, Vec2 q, Vec2 r, Vec2 s) {
    auto orient = [](Vec2 a, Vec2 b, Vec2 c) {
        const double v = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
        return (v > 0) - (v < 0);
    };
    const int o1 = orient(p, q, r), o2 = orient(p, q, s), o3 = orient(r, s, p), o4 = orient(r, s, q);
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// True when no two non-adjacent edges of the ring cross.
bool IsSimple(const Ring& ring) {
    const size_t n = ring.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (SegmentsCross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) return false;
        }
    return true;
}

} // namespace

Polygon OpenAlongSlits(const Polygon& input, const std::vector<Segment>& cutSegments, float channelWidth) {
    Polygon poly = Oriented(input);
    if (poly.outer.size() < 3) return poly;
    double extent = 0; // largest coordinate: sets the float resolution
    double minX = poly.outer[0].x, maxX = minX, minY = poly.outer[0].y, maxY = minY;
    for (const Vec2& v : poly.outer) {
        extent = std::max({extent, double(std::abs(v.x)), double(std::abs(v.y))});
        minX = std::min(minX, double(v.x));
        maxX = std::max(maxX, double(v.x));
        minY = std::min(minY, double(v.y));
        maxY = std::max(maxY, double(v.y));
    }
    const double size = std::hypot(maxX - minX, maxY - minY);
    const double onRing = 1e-4 * (size + extent * 1e-3);
    // The channel stays well above the coordinates' float resolution (later cuts through it must
    // meet its two walls apart) and well below the outline's own size. An outline too small for
    // both at once keeps its hole.
    const double floorWidth = 1e-5 * extent + 1e-9;
    const double width = std::min(std::max(double(channelWidth), floorWidth), 0.02 * size);
    if (width < floorWidth) return poly;
    const float half = static_cast<float>(width * 0.5);
    for (const Segment& s : cutSegments) {
        const OnRing a = Locate(poly, s.a), b = Locate(poly, s.b);
        if (a.ring < 0 || b.ring < 0 || a.ring == b.ring || a.distance > onRing || b.distance > onRing) continue;
        // Splice the ring of higher index (the guest) into the other (the host, the outer ring
        // when it takes part). Both run with the material on their left, so where the channel
        // leaves the host before the cut point it reaches the guest after its cut point.
        const bool aHosts = a.ring < b.ring;
        const OnRing& host = aHosts ? a : b;
        const OnRing& guest = aHosts ? b : a;
        const Vec2 hostPoint = aHosts ? s.a : s.b;
        const Vec2 guestPoint = aHosts ? s.b : s.a;
        const Ring& h = RingAt(poly, host.ring);
        const Ring& g = RingAt(poly, guest.ring);
        Ring joined;
        joined.reserve(h.size() + g.size() + 4);
        for (size_t i = 0; i <= host.edge; ++i) joined.push_back(h[i]);
        joined.push_back(Along(h, host.edge, hostPoint, -half));
        joined.push_back(Along(g, guest.edge, guestPoint, half));
        for (size_t k = 1; k <= g.size(); ++k) joined.push_back(g[(guest.edge + k) % g.size()]);
        joined.push_back(Along(g, guest.edge, guestPoint, -half));
        joined.push_back(Along(h, host.edge, hostPoint, half));
        for (size_t i = host.edge + 1; i < h.size(); ++i) joined.push_back(h[i]);
        detail::CleanRing(joined, detail::CleanTolerance(extent, extent));
        // A channel that would cross the outline (a slit grazing a corner, rings nearly touching)
        // is not made: the outline stays as it was rather than become a broken polygon.
        if (!IsSimple(joined)) continue;
        const double expectedLoss = double(width) * Distance(s.a, s.b);
        const double before = std::abs(RingArea(h)) + (host.ring == 0 ? -1 : 1) * std::abs(RingArea(g));
        const double after = std::abs(RingArea(joined));
        // The slack scales with the outline: a fixed one would let any join pass on a piece a
        // millimetre across.
        if (std::abs(after - (before - (host.ring == 0 ? 1 : -1) * expectedLoss)) > 1e-3 * std::abs(before) + 1e-6 * size * size)
            continue;

        Polygon next;
        next.outer = host.ring == 0 ? joined : poly.outer;
        for (int r = 1; r <= static_cast<int>(poly.holes.size()); ++r) {
            if (r == guest.ring) continue;
            next.holes.push_back(r == host.ring ? joined : poly.holes[size_t(r - 1)]);
        }
        poly = Oriented(next);
    }
    return poly;
}

} // namespace geom
