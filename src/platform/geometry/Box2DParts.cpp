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

// A part's points on the stack: a convex part from the decomposition has at most the engine's
// vertex count, and repairing it only removes points, so nothing here allocates.
struct Points {
    P p[kEngineMaxPolygonVertices];
    int n = 0;

    void Erase(int i) {
        for (int k = i + 1; k < n; ++k) {
            p[k - 1] = p[k];
        }
        --n;
    }
};

double AreaOf(const Points& poly) {
    double sum = 0.0;
    for (int i = 0, j = poly.n - 1; i < poly.n; j = i++) {
        sum += (poly.p[j].x - poly.p[0].x) * (poly.p[i].y - poly.p[0].y) - (poly.p[i].x - poly.p[0].x) * (poly.p[j].y - poly.p[0].y);
    }
    return 0.5 * sum;
}

// Strictly convex counter-clockwise hull (monotone chain); collinear points are dropped. The
// points are distinct (welded), so their order by x then y is the one any sort gives.
Points Hull(Points pts) {
    for (int i = 1; i < pts.n; ++i) {
        const P v = pts.p[i];
        int j = i;
        for (; j > 0 && (v.x < pts.p[j - 1].x || (v.x == pts.p[j - 1].x && v.y < pts.p[j - 1].y)); --j) {
            pts.p[j] = pts.p[j - 1];
        }
        pts.p[j] = v;
    }
    if (pts.n < 3) {
        return pts;
    }
    P hull[2 * kEngineMaxPolygonVertices];
    int k = 0;
    for (int i = 0; i < pts.n; ++i) {
        while (k >= 2 && Orient(hull[k - 2], hull[k - 1], pts.p[i]) <= 0.0) {
            --k;
        }
        hull[k++] = pts.p[i];
    }
    for (int i = pts.n - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Orient(hull[k - 2], hull[k - 1], pts.p[i]) <= 0.0) {
            --k;
        }
        hull[k++] = pts.p[i];
    }
    Points out;
    out.n = k - 1;
    for (int i = 0; i < out.n; ++i) {
        out.p[i] = hull[i];
    }
    return out;
}

// Drops corners too close to the line through their neighbours, flattest first.
void DropFlatCorners(Points& poly) {
    double size = 0.0;
    for (int i = 0; i < poly.n; ++i) {
        size = std::max({size, std::abs(poly.p[i].x - poly.p[0].x), std::abs(poly.p[i].y - poly.p[0].y)});
    }
    const double tolerance = std::max<double>(kCollinearDistance, kCollinearRelative * size);
    while (poly.n >= 3) {
        int worst = 0;
        double worstDist = 1e300;
        const int n = poly.n;
        for (int i = 0; i < n; ++i) {
            const P a = poly.p[(i + n - 1) % n];
            const P b = poly.p[i];
            const P c = poly.p[(i + 1) % n];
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
        poly.Erase(worst);
    }
}

// One convex part of at most the engine's vertex count, made fit for it in place; false when it
// must be dropped.
bool Repair(Ring& part) {
    // Weld in single precision, as the engine will see the points.
    Points welded;
    const double weld2 = static_cast<double>(kWeldDistance) * kWeldDistance;
    for (Vec2 raw : part) {
        const P p{raw.x, raw.y};
        bool unique = true;
        for (int i = 0; i < welded.n; ++i) {
            if (Dist2(p, welded.p[i]) < weld2) {
                unique = false;
                break;
            }
        }
        if (unique) {
            welded.p[welded.n++] = p;
        }
    }
    if (welded.n < 3) {
        return false;
    }
    for (int i = 0; i < welded.n; ++i) {
        if (!(std::abs(welded.p[i].x) <= kMaxCoordinate && std::abs(welded.p[i].y) <= kMaxCoordinate)) {
            return false;
        }
    }
    Points hull = Hull(welded);
    DropFlatCorners(hull);
    if (hull.n < 3 || AreaOf(hull) < kMinPartArea) {
        return false;
    }
    part.resize(static_cast<size_t>(hull.n));
    for (int i = 0; i < hull.n; ++i) {
        part[static_cast<size_t>(i)] = {static_cast<float>(hull.p[i].x), static_cast<float>(hull.p[i].y)};
    }
    return IsEngineReadyPart(part);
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
    // Each part is repaired in place, and the survivors keep their order.
    parts = ConvexDecompose(centred, kEngineMaxPolygonVertices);
    size_t repaired = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The decomposition makes parts of at most the engine's vertex count.
        if (parts[i].size() <= static_cast<size_t>(kEngineMaxPolygonVertices) && Repair(parts[i])) {
            if (repaired != i) {
                parts[repaired] = std::move(parts[i]);
            }
            ++repaired;
        }
    }
    parts.resize(repaired);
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
            size_t keptCount = 0;
            for (Ring& part : parts) {
                bool moved = false;
                for (Vec2& v : part) {
                    const Vec2 w{static_cast<float>(v.x - sx), static_cast<float>(v.y - sy)};
                    moved = moved || !(w == v);
                    v = w;
                }
                // A shift smaller than the float spacing leaves the part as it was judged in Repair.
                if (!moved || IsEngineReadyPart(part)) {
                    if (&parts[keptCount] != &part) {
                        parts[keptCount] = std::move(part);
                    }
                    ++keptCount;
                }
            }
            parts.resize(keptCount);
        }
        if (centroidOut != nullptr) {
            *centroidOut = {static_cast<float>(c.x + sx), static_cast<float>(c.y + sy)};
        }
    }
    // The engine resets the mass after every fixture: with the largest part first the body's centre
    // starts near the origin, and a part whose own inertia would vanish next to mass * distance^2
    // in single precision (a tiny splinter far out) is dropped.
    auto keeps = [](const Ring& part, double& a) {
        double cx = 0.0, cy = 0.0, ixx = 0.0;
        a = 0.0;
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
        return inertiaAboutCentre >= kMinInertiaRatio * a * (dx * dx + dy * dy);
    };
    if (parts.size() == 1) {
        double a = 0.0;
        if (!keeps(parts[0], a)) {
            parts.clear();
        }
        return parts;
    }
    std::vector<std::pair<double, Ring>> kept;
    kept.reserve(parts.size());
    for (Ring& part : parts) {
        double a = 0.0;
        if (keeps(part, a)) {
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
