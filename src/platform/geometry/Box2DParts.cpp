#include "geometry/Box2DParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/ConvexDecompose.h"

namespace geom {

namespace {

using namespace physics_limits;

struct P {
    double x, y;
};

double Orient(P a, P b, P c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double Dist2(P a, P b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

double AreaOf(const std::vector<P>& poly) {
    double sum = 0.0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        sum += (poly[j].x - poly[0].x) * (poly[i].y - poly[0].y) - (poly[i].x - poly[0].x) * (poly[j].y - poly[0].y);
    }
    return 0.5 * sum;
}

// Strictly convex counter-clockwise hull (monotone chain); collinear points are dropped.
std::vector<P> Hull(std::vector<P> pts) {
    std::sort(pts.begin(), pts.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) {
        return pts;
    }
    std::vector<P> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Orient(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) {
            --k;
        }
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Orient(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) {
            --k;
        }
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Drops corners too close to the line through their neighbours, flattest first.
void DropFlatCorners(std::vector<P>& poly) {
    double size = 0.0;
    for (const P& p : poly) {
        size = std::max({size, std::abs(p.x - poly[0].x), std::abs(p.y - poly[0].y)});
    }
    const double tolerance = std::max<double>(kCollinearDistance, kCollinearRelative * size);
    while (poly.size() >= 3) {
        size_t worst = 0;
        double worstDist = 1e300;
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const P a = poly[(i + n - 1) % n];
            const P b = poly[i];
            const P c = poly[(i + 1) % n];
            const double chord = std::sqrt(Dist2(a, c));
            const double d = chord > 0.0 ? Orient(a, b, c) / chord : -1.0;
            if (d < worstDist) {
                worstDist = d;
                worst = i;
            }
        }
        if (worstDist >= tolerance) {
            return;
        }
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(worst));
    }
}

void Repair(std::vector<P> pts, std::vector<Ring>& out, int depth) {
    // Weld in single precision, as the engine will see the points.
    std::vector<P> welded;
    welded.reserve(pts.size());
    const double weld2 = static_cast<double>(kWeldDistance) * kWeldDistance;
    for (const P& raw : pts) {
        const P p{static_cast<float>(raw.x), static_cast<float>(raw.y)};
        bool unique = true;
        for (const P& q : welded) {
            if (Dist2(p, q) < weld2) {
                unique = false;
                break;
            }
        }
        if (unique) {
            welded.push_back(p);
        }
    }
    if (welded.size() < 3) {
        return;
    }
    for (const P& p : welded) {
        if (!(std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate)) {
            return;
        }
    }
    std::vector<P> hull = Hull(std::move(welded));
    DropFlatCorners(hull);
    if (hull.size() < 3 || AreaOf(hull) < kMinPartArea) {
        return;
    }
    if (static_cast<int>(hull.size()) > kEngineMaxPolygonVertices && depth < 16) {
        const size_t h = hull.size() / 2;
        std::vector<P> left(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(h + 1));
        std::vector<P> right(hull.begin() + static_cast<std::ptrdiff_t>(h), hull.end());
        right.push_back(hull[0]);
        Repair(std::move(left), out, depth + 1);
        Repair(std::move(right), out, depth + 1);
        return;
    }
    Ring ring;
    ring.reserve(hull.size());
    for (const P& p : hull) {
        ring.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    if (IsEngineReadyPart(ring)) {
        out.push_back(std::move(ring));
    }
}

} // namespace

int EngineHull(const Vec2* points, int count, Vec2* hullOut, float minArea) {
    if (count < 3 || count > kEngineMaxPolygonVertices) {
        return 0;
    }
    // Welding: a point closer than the weld distance to one kept before it is dropped.
    Vec2 ps[kEngineMaxPolygonVertices];
    int n = 0;
    const float weld2 = kEngineWeldDistance * kEngineWeldDistance;
    for (int i = 0; i < count; ++i) {
        const Vec2 v = points[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            return 0;
        }
        bool unique = true;
        for (int j = 0; j < n; ++j) {
            if ((v - ps[j]).LengthSquared() < weld2) {
                unique = false;
                break;
            }
        }
        if (unique) {
            ps[n++] = v;
        }
    }
    if (n < 3) {
        return 0;
    }
    // Gift-wrapping hull from the rightmost point, in single precision as the engine computes it.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[kEngineMaxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= kEngineMaxPolygonVertices) {
            return 0; // cannot happen for a sane hull; never loop
        }
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const Vec2 r = ps[ie] - ps[hull[m]];
            const Vec2 v = ps[j] - ps[hull[m]];
            const float c = Cross(r, v);
            if (c < 0.0f) {
                ie = j;
            }
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) {
                ie = j;
            }
        }
        ++m;
        ih = ie;
        if (ie == i0) {
            break;
        }
    }
    if (m < 3) {
        return 0;
    }
    for (int i = 0; i < m; ++i) {
        hullOut[i] = ps[hull[i]];
    }
    for (int i = 0; i < m; ++i) {
        const Vec2 edge = hullOut[(i + 1) % m] - hullOut[i];
        if (!(edge.LengthSquared() > kEngineEpsilon * kEngineEpsilon)) {
            return 0;
        }
    }
    // Area as the engine's centroid and mass computations form it: a fan from the first vertex.
    const Vec2 s = hullOut[0];
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        const Vec2 e1 = hullOut[i] - s;
        const Vec2 e2 = (i + 1 < m ? hullOut[i + 1] : hullOut[0]) - s;
        area += 0.5f * Cross(e1, e2);
    }
    if (!std::isfinite(area) || !(area > kEngineEpsilon) || area < minArea) {
        return 0;
    }
    return m;
}

bool IsEngineReadyPart(const Ring& part) {
    Vec2 hull[kEngineMaxPolygonVertices];
    const int count = static_cast<int>(part.size());
    return count <= kEngineMaxPolygonVertices && EngineHull(part.data(), count, hull) == count;
}

std::vector<Ring> PrepareBox2DParts(const Polygon& localOutline, Vec2* centroidOut) {
    std::vector<Ring> parts;
    const Vec2 c = Centroid(localOutline);
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
        return parts;
    }
    // Work relative to the centroid: small coordinates keep the engine's sums precise.
    auto shift = [&](const Ring& ring) {
        Ring out;
        out.reserve(ring.size());
        for (Vec2 p : ring) {
            out.push_back({static_cast<float>(static_cast<double>(p.x) - c.x), static_cast<float>(static_cast<double>(p.y) - c.y)});
        }
        return out;
    };
    Polygon centred;
    centred.outer = shift(localOutline.outer);
    centred.holes.reserve(localOutline.holes.size());
    for (const Ring& h : localOutline.holes) {
        centred.holes.push_back(shift(h));
    }
    const std::vector<Ring> convex = ConvexDecompose(centred, kEngineMaxPolygonVertices);
    parts.reserve(convex.size());
    std::vector<P> pts;
    for (const Ring& part : convex) {
        pts.clear();
        for (Vec2 p : part) {
            pts.push_back({p.x, p.y});
        }
        Repair(pts, parts, 0);
    }
    // Place the origin on the centroid of the parts themselves (dropped slivers, or an outline that
    // is not simple, can move it away from the outline's): the engine subtracts mass * |centre|^2
    // from the inertia about the origin, which must not cancel out in single precision.
    double area = 0.0;
    double mx = 0.0;
    double my = 0.0;
    for (const Ring& part : parts) {
        for (size_t i = 0, j = part.size() - 1; i < part.size(); j = i++) {
            const double x0 = part[j].x, y0 = part[j].y, x1 = part[i].x, y1 = part[i].y;
            const double c = x0 * y1 - x1 * y0;
            area += c;
            mx += (x0 + x1) * c;
            my += (y0 + y1) * c;
        }
    }
    if (area > 0.0) {
        const double sx = mx / (3.0 * area);
        const double sy = my / (3.0 * area);
        if (sx != 0.0 || sy != 0.0) {
            std::vector<Ring> shifted;
            shifted.reserve(parts.size());
            for (Ring& part : parts) {
                for (Vec2& v : part) {
                    v = {static_cast<float>(v.x - sx), static_cast<float>(v.y - sy)};
                }
                if (IsEngineReadyPart(part)) {
                    shifted.push_back(std::move(part));
                }
            }
            parts = std::move(shifted);
        }
        if (centroidOut != nullptr) {
            *centroidOut = {static_cast<float>(c.x + sx), static_cast<float>(c.y + sy)};
        }
    }
    // The engine resets the mass after every fixture: with the largest part first the body's centre
    // starts near the origin, and a part whose own inertia would vanish next to mass * distance^2
    // in single precision (a tiny splinter far out) is dropped.
    std::vector<std::pair<double, Ring>> kept;
    kept.reserve(parts.size());
    for (Ring& part : parts) {
        double a = 0.0, cx = 0.0, cy = 0.0, ixx = 0.0;
        const double ox = part[0].x;
        const double oy = part[0].y;
        for (size_t i = 0, j = part.size() - 1; i < part.size(); j = i++) {
            const double x0 = part[j].x - ox, y0 = part[j].y - oy, x1 = part[i].x - ox, y1 = part[i].y - oy;
            const double cr = x0 * y1 - x1 * y0;
            a += cr;
            cx += (x0 + x1) * cr;
            cy += (y0 + y1) * cr;
            ixx += cr * (x0 * x0 + x0 * x1 + x1 * x1 + y0 * y0 + y0 * y1 + y1 * y1);
        }
        a *= 0.5;
        cx /= 6.0 * a;
        cy /= 6.0 * a;
        const double inertiaAboutCentre = ixx / 12.0 - a * (cx * cx + cy * cy);
        const double dx = ox + cx;
        const double dy = oy + cy;
        if (inertiaAboutCentre >= kMinInertiaRatio * a * (dx * dx + dy * dy)) {
            kept.push_back({a, std::move(part)});
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    parts.clear();
    for (auto& [a, part] : kept) {
        parts.push_back(std::move(part));
    }
    return parts;
}

bool IsSliver(const Polygon& outline) { return PrepareBox2DParts(outline, nullptr).empty(); }

} // namespace geom
