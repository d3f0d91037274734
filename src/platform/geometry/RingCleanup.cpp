/*
 * Strips repeated, collinear and spike points from rings, with tolerances derived from an
 * outline's size and largest coordinate. CleanPoints does the work in place, first in a forward
 * pass that treats the kept prefix as a stack, then by trimming both ends across the closing edge.
 * CleanRing fits that result back into a vector, and CleanOutline applies it to every ring with
 * one tolerance taken from the outer ring before setting the orientations.
 */
#include "geometry/RingCleanup.h"

#include <algorithm>
#include <cmath>

namespace geom::detail {

namespace {

// True when b sits on (or spikes back along) the line through a and c within tolerance: the
// triangle's height over its longest side at b is at most tolerance.
bool Degenerate(Vec2 a, Vec2 b, Vec2 c, double tolerance) {
    const double abx = static_cast<double>(b.x) - a.x;
    const double aby = static_cast<double>(b.y) - a.y;
    const double bcx = static_cast<double>(c.x) - b.x;
    const double bcy = static_cast<double>(c.y) - b.y;
    const double cross = abx * bcy - aby * bcx;
    const double longest2 = std::max(abx * abx + aby * aby, bcx * bcx + bcy * bcy);
    // The cross product is the longest side times the height over it, so comparing squares avoids
    // a root and a division. For (0, 0), (5, 0.1), (10, 0) the height is about 0.2, twice the
    // distance of b from the line through a and c.
    return cross * cross <= tolerance * tolerance * longest2;
}

} // namespace

void CleanRing(Ring& ring, double tolerance) {
    const auto [first, n] = CleanPoints(ring.data(), ring.size(), tolerance);
    if (n < 3) {
        ring.clear();
        return;
    }
    if (first > 0) {
        // The ranges may overlap; a forward copy is correct because the destination starts before
        // the source.
        std::copy(ring.begin() + static_cast<std::ptrdiff_t>(first), ring.begin() + static_cast<std::ptrdiff_t>(first + n), ring.begin());
    }
    ring.resize(n);
}

std::pair<size_t, size_t> CleanPoints(Vec2* pts, size_t count, double tolerance) {
    const double tol2 = tolerance * tolerance;
    size_t n = 0; // cleaned prefix is pts[0..n)
    // The last two kept points in double, so each new point costs one test.
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 p = pts[i];
        const double cx = p.x;
        const double cy = p.y;
        if (n > 0 && bx == cx && by == cy) {
            continue;
        }
        // Dropping b exposes an older corner that the new point may flatten too, so the test
        // repeats until a corner holds or one point remains.
        while (n >= 2) {
            const double abx = bx - ax;
            const double aby = by - ay;
            const double bcx = cx - bx;
            const double bcy = cy - by;
            const double cross = abx * bcy - aby * bcx;
            const double longest2 = std::max(abx * abx + aby * aby, bcx * bcx + bcy * bcy);
            if (cross * cross > tol2 * longest2) {
                break;
            }
            --n; // b is collinear or a spike: drop it
            bx = ax;
            by = ay;
            if (n >= 2) {
                ax = pts[n - 2].x;
                ay = pts[n - 2].y;
            }
        }
        // Popping a spike can bring back a point equal to p: (0, 0), (4, 0), (0, 0) drops the
        // middle point and then skips the last.
        if (n > 0 && bx == cx && by == cy) {
            continue;
        }
        // n never exceeds i, so this write cannot overwrite a point still to be read.
        pts[n++] = p;
        ax = bx;
        ay = by;
        bx = cx;
        by = cy;
    }
    // Closing edge: trim the tail and the head against each other until both are clean.
    size_t head = 0;
    bool changed = true;
    // Each removal gives the ends new neighbours, so all three tests start again. The loop ends
    // because every change shortens the ring. The head moves by index alone, which is why the
    // caller receives a start offset.
    while (changed && n - head >= 3) {
        changed = false;
        if (pts[n - 1] == pts[head]) {
            --n;
            changed = true;
            continue;
        }
        if (Degenerate(pts[n - 2], pts[n - 1], pts[head], tolerance)) {
            --n;
            changed = true;
            continue;
        }
        if (Degenerate(pts[n - 1], pts[head], pts[head + 1], tolerance)) {
            ++head;
            changed = true;
        }
    }
    if (n - head < 3) {
        return {0, 0};
    }
    return {head, n - head};
}

double CleanTolerance(double extent, double maxAbsCoordinate) {
    // With extent 100 and largest coordinate 1000 this is 1e-6 + 6e-5, so the coordinate term
    // dominates far from the origin.
    return 1e-8 * extent + 0.5 * 1.1920929e-7 * maxAbsCoordinate;
}

bool OutlineCleanTolerance(const Ring& outer, double& tol) {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (Vec2 p : outer) {
        minX = std::min<double>(minX, p.x);
        maxX = std::max<double>(maxX, p.x);
        minY = std::min<double>(minY, p.y);
        maxY = std::max<double>(maxY, p.y);
    }
    // An empty ring also fails here, since its minimum stays above its maximum.
    if (!(maxX > minX) || !(maxY > minY) || !std::isfinite(maxX - minX) || !std::isfinite(maxY - minY)) {
        return false;
    }
    const double maxAbs = std::max({std::abs(minX), std::abs(maxX), std::abs(minY), std::abs(maxY)});
    tol = CleanTolerance(std::max(maxX - minX, maxY - minY), maxAbs);
    return true;
}

bool CleanOutline(const Polygon& poly, Polygon& out) {
    double tol = 0;
    if (poly.outer.size() < 3 || !OutlineCleanTolerance(poly.outer, tol)) {
        return false;
    }
    // From here on out is being overwritten, so its contents count only when the result is true.
    out.outer = poly.outer;
    CleanRing(out.outer, tol);
    if (out.outer.size() < 3) {
        return false;
    }
    if (RingArea(out.outer) < 0.0) {
        std::reverse(out.outer.begin(), out.outer.end());
    }
    out.holes.clear();
    out.holes.reserve(poly.holes.size());
    for (const Ring& h : poly.holes) {
        Ring hole = h;
        CleanRing(hole, tol);
        if (hole.size() < 3) {
            continue;
        }
        if (RingArea(hole) > 0.0) {
            std::reverse(hole.begin(), hole.end());
        }
        out.holes.push_back(std::move(hole));
    }
    return true;
}

double SnapTolerance(double extent, double maxAbsCoordinate) {
    // Both terms exceed those of CleanTolerance, by factors of ten and four, so snapping reaches
    // further than cleaning for the same outline.
    return 1e-7 * extent + 2.0 * 1.1920929e-7 * maxAbsCoordinate;
}

} // namespace geom::detail
