/*
 * Computes areas, centroids, transforms and containment for outlines, working in double and
 * rounding to float only where points are returned. The sign of RingArea drives orientation:
 * OrientInPlace reverses rings by it, and Transformed and Oriented both finish with that step on a
 * polygon of their own. Area and Centroid cancel the sign instead, so they accept rings wound
 * either way.
 */
#include "geometry/Polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geom {

double RingArea(const Ring& ring) {
    const size_t n = ring.size();
    if (n < 3) {
        return 0.0;
    }
    // Relative to the first point: keeps the products small for rings far from the origin.
    const double ox = ring[0].x;
    const double oy = ring[0].y;
    double sum = 0.0;
    double px = 0.0;
    double py = 0.0;
    // Edges touching ring[0] have a zero cross product in these coordinates, so the closing edge
    // needs no step of its own. A unit square starting at (10, 10) gives terms 0, 1 and 1, hence
    // area 1.
    for (size_t i = 1; i < n; ++i) {
        const double qx = ring[i].x - ox;
        const double qy = ring[i].y - oy;
        sum += px * qy - qx * py;
        px = qx;
        py = qy;
    }
    return 0.5 * sum;
}

double Area(const Polygon& poly) {
    double area = std::abs(RingArea(poly.outer));
    for (const Ring& hole : poly.holes) {
        area -= std::abs(RingArea(hole));
    }
    return std::max(area, 0.0);
}

namespace {

// The outer ring counter-clockwise, holes clockwise.
void OrientInPlace(Polygon& poly) {
    // A ring of zero area has no orientation and stays as it is.
    if (RingArea(poly.outer) < 0.0) {
        std::reverse(poly.outer.begin(), poly.outer.end());
    }
    for (Ring& hole : poly.holes) {
        if (RingArea(hole) > 0.0) {
            std::reverse(hole.begin(), hole.end());
        }
    }
}

// Accumulates signed area and first moments of a ring about (ox, oy).
void RingMoments(const Ring& ring, double ox, double oy, double sign, double& area, double& mx, double& my) {
    const size_t n = ring.size();
    if (n < 3) {
        return;
    }
    double a = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double x0 = ring[j].x - ox;
        const double y0 = ring[j].y - oy;
        const double x1 = ring[i].x - ox;
        const double y1 = ring[i].y - oy;
        // Twice the signed area of the triangle from (ox, oy) to this edge. Its centroid is a
        // third of the corner sum, so its moment is c * (x0 + x1) / 6; the division waits until
        // the end.
        const double c = x0 * y1 - x1 * y0;
        a += c;
        cx += (x0 + x1) * c;
        cy += (y0 + y1) * c;
    }
    // Normalise each ring's contribution to the orientation it plays (outer adds, holes subtract).
    const double s = (a >= 0.0 ? 1.0 : -1.0) * sign;
    // A clockwise outer ring with a = -8 gets s = -1 and adds 4; a counter-clockwise hole with a =
    // 2 also gets s = -1 and subtracts 1.
    area += s * 0.5 * a;
    mx += s * cx / 6.0;
    my += s * cy / 6.0;
}

} // namespace

Vec2 Centroid(const Polygon& poly) {
    if (poly.outer.empty()) {
        return {};
    }
    const double ox = poly.outer[0].x;
    const double oy = poly.outer[0].y;
    double area = 0.0;
    double mx = 0.0;
    double my = 0.0;
    RingMoments(poly.outer, ox, oy, 1.0, area, mx, my);
    for (const Ring& hole : poly.holes) {
        RingMoments(hole, ox, oy, -1.0, area, mx, my);
    }
    if (std::abs(area) > 0.0) {
        return {static_cast<float>(ox + mx / area), static_cast<float>(oy + my / area)};
    }
    // The early return for an empty outer ring keeps n above zero here.
    double sx = 0.0;
    double sy = 0.0;
    for (Vec2 p : poly.outer) {
        sx += p.x;
        sy += p.y;
    }
    const double n = static_cast<double>(poly.outer.size());
    return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

Polygon Transformed(const Polygon& poly, Vec2 position, float rotationDegrees, Vec2 scale) {
    const double rad = static_cast<double>(rotationDegrees) * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    auto apply = [&](const Ring& in) {
        Ring out;
        out.reserve(in.size());
        for (Vec2 p : in) {
            // Scaling must come before rotation: (1, 0) scaled by (2, 1), turned 90 degrees and
            // moved by (5, 5) lands on (5, 7).
            const double x = static_cast<double>(p.x) * scale.x;
            const double y = static_cast<double>(p.y) * scale.y;
            out.push_back({static_cast<float>(c * x - s * y + position.x), static_cast<float>(s * x + c * y + position.y)});
        }
        return out;
    };
    Polygon result;
    result.outer = apply(poly.outer);
    result.holes.reserve(poly.holes.size());
    for (const Ring& hole : poly.holes) {
        result.holes.push_back(apply(hole));
    }
    // A mirroring scale flips every ring; restore the conventional orientation.
    OrientInPlace(result);
    return result;
}

bool PointInRing(const Ring& ring, Vec2 p) {
    bool inside = false;
    const size_t n = ring.size();
    const double px = p.x;
    const double py = p.y;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = ring[i].x;
        const double yi = ring[i].y;
        const double xj = ring[j].x;
        const double yj = ring[j].y;
        // A vertex exactly at py counts as not above, so a ray through a vertex where the ring
        // passes from one side to the other toggles once. Horizontal edges fail the test, which
        // keeps the divisor below nonzero.
        if ((yi > py) != (yj > py)) {
            const double x = xi + (py - yi) * (xj - xi) / (yj - yi);
            if (px < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

Polygon Oriented(const Polygon& poly) {
    Polygon result = poly;
    OrientInPlace(result);
    return result;
}

} // namespace geom
