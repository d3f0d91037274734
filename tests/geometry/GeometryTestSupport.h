#pragma once

// Shared checks and generators for the geometry tests: validity of output outlines, feeding parts
// to the real physics engine, and random simple polygons.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/Box2DParts.h"
#include "geometry/LinearCut.h"
#include "geometry/Polygon.h"

namespace geomtest {

using geom::Polygon;
using geom::Ring;
using geom::Segment;
using geom::Vec2;

inline double Orient(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

inline bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// True when closed segments ab and cd share any point.
inline bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        return true;
    }
    return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) || (o3 == 0 && OnSegment(c, d, a)) ||
           (o4 == 0 && OnSegment(c, d, b));
}

// True when open segments ab and cd cross properly or overlap along a stretch (touching at a
// single point is allowed between different rings).
inline bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        return true;
    }
    if (o1 == 0 && o2 == 0) { // collinear: overlapping by more than a point?
        const bool useX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
        auto key = [&](Vec2 p) { return useX ? p.x : p.y; };
        const float lo = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
        const float hi = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
        return hi > lo;
    }
    return false;
}

// Empty string when the ring is a valid output ring; otherwise what is wrong.
inline std::string RingProblem(const Ring& r, bool counterClockwise) {
    const size_t n = r.size();
    if (n < 3) {
        return "fewer than 3 points";
    }
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(r[i].x) || !std::isfinite(r[i].y)) {
            return "non-finite point";
        }
        if (r[i] == r[(i + 1) % n]) {
            return "repeated point " + std::to_string(i);
        }
        if (Orient(r[(i + n - 1) % n], r[i], r[(i + 1) % n]) == 0.0) {
            return "collinear point or spike at " + std::to_string(i);
        }
    }
    const double area = geom::RingArea(r);
    if (counterClockwise ? !(area > 0.0) : !(area < 0.0)) {
        return "wrong orientation";
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            if (adjacent) {
                continue;
            }
            if (SegmentsTouch(r[i], r[(i + 1) % n], r[j], r[(j + 1) % n])) {
                return "self-intersection between edges " + std::to_string(i) + " and " + std::to_string(j);
            }
        }
    }
    return {};
}

inline std::string PolygonProblem(const Polygon& p) {
    std::string problem = RingProblem(p.outer, true);
    if (!problem.empty()) {
        return "outer: " + problem;
    }
    for (const Ring& h : p.holes) {
        problem = RingProblem(h, false);
        if (!problem.empty()) {
            return "hole: " + problem;
        }
    }
    std::vector<const Ring*> rings{&p.outer};
    for (const Ring& h : p.holes) {
        rings.push_back(&h);
    }
    for (size_t a = 0; a < rings.size(); ++a) {
        for (size_t b = a + 1; b < rings.size(); ++b) {
            const Ring& ra = *rings[a];
            const Ring& rb = *rings[b];
            for (size_t i = 0; i < ra.size(); ++i) {
                for (size_t j = 0; j < rb.size(); ++j) {
                    if (SegmentsCross(ra[i], ra[(i + 1) % ra.size()], rb[j], rb[(j + 1) % rb.size()])) {
                        return "rings cross";
                    }
                }
            }
        }
    }
    return {};
}

// Feeds every part to the engine on one body (the engine aborts on an invalid polygon) and
// reports parts whose vertex count the engine changed.
inline std::string FeedBox2D(const std::vector<Ring>& parts, Vec2 origin) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(origin.x, origin.y);
    b2Body* body = world.CreateBody(&def);
    for (const Ring& part : parts) {
        if (part.size() < 3 || part.size() > b2_maxPolygonVertices) {
            return "part with " + std::to_string(part.size()) + " vertices";
        }
        b2Vec2 verts[b2_maxPolygonVertices];
        for (size_t i = 0; i < part.size(); ++i) {
            verts[i].Set(part[i].x, part[i].y);
        }
        b2PolygonShape shape;
        shape.Set(verts, static_cast<int32>(part.size()));
        if (shape.m_count != static_cast<int32>(part.size())) {
            return "engine dropped vertices: " + std::to_string(part.size()) + " -> " + std::to_string(shape.m_count);
        }
        body->CreateFixture(&shape, 1.0f);
    }
    if (!parts.empty()) {
        if (!(body->GetMass() > 0.0f) || !(body->GetInertia() > 0.0f)) {
            return "body without mass or inertia";
        }
        world.Step(1.0f / 60.0f, 8, 3);
        const b2Vec2 p = body->GetPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return "body position not finite after a step";
        }
    }
    return {};
}

// Area of the intersection of two convex counter-clockwise rings (one clipped by the other).
inline double ConvexOverlapArea(const Ring& a, const Ring& b) {
    struct P {
        double x, y;
    };
    std::vector<P> poly;
    for (Vec2 v : a) {
        poly.push_back({v.x, v.y});
    }
    std::vector<P> clipped;
    for (size_t i = 0; i < b.size() && !poly.empty(); ++i) {
        const P e0{b[i].x, b[i].y};
        const P e1{b[(i + 1) % b.size()].x, b[(i + 1) % b.size()].y};
        auto side = [&](P p) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
        clipped.clear();
        for (size_t k = 0; k < poly.size(); ++k) {
            const P p = poly[k];
            const P q = poly[(k + 1) % poly.size()];
            const double sp = side(p);
            const double sq = side(q);
            if (sp >= 0.0) {
                clipped.push_back(p);
            }
            if ((sp >= 0.0) != (sq >= 0.0)) {
                const double t = sp / (sp - sq);
                clipped.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        poly.swap(clipped);
    }
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P p = poly[i];
        const P q = poly[(i + 1) % poly.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) * 0.5;
}

// How far a set of parts may miss the outline's area: `loss` below it (the physics repairs shave
// flat corners and drop splinters), `gain` above it, and `overlap` in all between parts.
struct Coverage {
    double loss;
    double gain;
    double overlap;
};

// Empty when the convex parts add up to `area` within the tolerances and do not overlap;
// otherwise what is wrong. Parts that cover a hole need not overlap one another, and overlapping
// parts can leave gaps elsewhere, hence both checks.
inline std::string CoverageProblem(const std::vector<Ring>& parts, double area, Coverage tolerance) {
    double total = 0.0;
    struct Box {
        float minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes;
    for (const Ring& part : parts) {
        total += geom::RingArea(part);
        Box box{part[0].x, part[0].y, part[0].x, part[0].y};
        for (Vec2 v : part) {
            box = {std::min(box.minX, v.x), std::min(box.minY, v.y), std::max(box.maxX, v.x), std::max(box.maxY, v.y)};
        }
        boxes.push_back(box);
    }
    double overlap = 0.0;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (boxes[i].maxX <= boxes[j].minX || boxes[j].maxX <= boxes[i].minX || boxes[i].maxY <= boxes[j].minY ||
                boxes[j].maxY <= boxes[i].minY) {
                continue;
            }
            overlap += ConvexOverlapArea(parts[i], parts[j]);
        }
    }
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", v);
        return std::string(text);
    };
    std::string problem;
    if (!(total >= area - tolerance.loss && total <= area + tolerance.gain)) {
        problem = "parts add up to " + number(total) + " for an outline of " + number(area);
    }
    if (!(overlap <= tolerance.overlap)) {
        problem += (problem.empty() ? "" : "; ") + std::string("parts overlap by ") + number(overlap);
    }
    return problem;
}

// A convex quadrilateral (clockwise when asked) centred on c: a rectangle of half-sizes hw, hh
// turned by `angle` radians.
inline Ring TurnedRect(Vec2 c, double hw, double hh, double angle, bool clockwise) {
    const double co = std::cos(angle);
    const double si = std::sin(angle);
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    Ring r;
    for (const auto& p : corners) {
        r.push_back({static_cast<float>(c.x + co * p[0] - si * p[1]), static_cast<float>(c.y + si * p[0] + co * p[1])});
    }
    if (clockwise) {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

struct StarOptions {
    int vertices = 12;
    double radius = 1.0;
    double jitter = 0.5;     // fraction of the radius that may be taken off
    int holes = 0;
    bool collinearPoints = false;
    bool repeatedPoints = false;
    Vec2 centre{0.0f, 0.0f};
};

// A star-shaped (hence simple) ring around centre.
inline Ring StarRing(std::mt19937& rng, int n, double rMin, double rMax, Vec2 centre, bool clockwise) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles(n);
    for (int i = 0; i < n; ++i) {
        angles[i] = (i + 0.1 + 0.8 * unit(rng)) * 2.0 * std::numbers::pi / n;
    }
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double r = rMin + (rMax - rMin) * unit(rng);
        ring.push_back({static_cast<float>(centre.x + r * std::cos(angles[i])), static_cast<float>(centre.y + r * std::sin(angles[i]))});
    }
    if (clockwise) {
        std::reverse(ring.begin(), ring.end());
    }
    return ring;
}

// A long bar about the origin along x with `holes` small star-shaped holes in a row down its
// middle, the shape whose tilted copies crowd several hole bridges onto one corner.
inline Polygon BarWithHoles(std::mt19937& rng, int holes) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double halfLength = 2.0 + 2.0 * unit(rng);
    const double halfWidth = 0.15 + 0.3 * unit(rng);
    Polygon p;
    p.outer = TurnedRect({0.0f, 0.0f}, halfLength, halfWidth, 0.0, false);
    const double radius = std::min(0.4 * halfLength / holes, 0.4 * halfWidth);
    std::uniform_int_distribution<int> corners(3, 10);
    for (int k = 0; k < holes; ++k) {
        const double x = -0.9 * halfLength + 1.8 * halfLength * (k + 0.5) / holes;
        p.holes.push_back(StarRing(rng, corners(rng), 0.4 * radius, radius, {static_cast<float>(x), 0.0f}, true));
    }
    return p;
}

// Area uncertainty that comes from storing the outline in single precision: perimeter times the
// float resolution of its largest coordinate. Negligible near the origin, dominant far from it.
inline double FloatAreaResolution(const Polygon& p) {
    double perimeter = 0.0;
    float maxAbs = 0.0f;
    auto walk = [&](const Ring& r) {
        for (size_t i = 0; i < r.size(); ++i) {
            perimeter += (r[(i + 1) % r.size()] - r[i]).Length();
            maxAbs = std::max({maxAbs, std::abs(r[i].x), std::abs(r[i].y)});
        }
    };
    walk(p.outer);
    for (const Ring& h : p.holes) {
        walk(h);
    }
    return perimeter * maxAbs * 1.2e-7;
}

inline Polygon RandomStar(std::mt19937& rng, const StarOptions& o) {
    Polygon p;
    const double rMin = o.radius * (1.0 - o.jitter);
    p.outer = StarRing(rng, o.vertices, rMin, o.radius, o.centre, false);
    // Holes fit inside the disc around the centre that no outer edge reaches, side by side.
    double inscribed = o.radius;
    for (size_t i = 0; i < p.outer.size(); ++i) {
        const Vec2 a = p.outer[i] - o.centre;
        const Vec2 b = p.outer[(i + 1) % p.outer.size()] - o.centre;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        inscribed = std::min(inscribed, std::abs(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x) / len);
    }
    const double rMinHoles = inscribed;
    const int holes = o.holes;
    for (int h = 0; h < holes; ++h) {
        const double slot = 2.0 * rMinHoles * 0.9 / holes;
        const double cx = o.centre.x - rMinHoles * 0.9 + slot * (h + 0.5);
        const double hr = std::min(slot * 0.45, rMinHoles * 0.4);
        std::uniform_int_distribution<int> count(3, 10);
        p.holes.push_back(StarRing(rng, count(rng), hr * 0.4, hr, {static_cast<float>(cx), o.centre.y}, true));
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto decorate = [&](Ring& r) {
        Ring out;
        for (size_t i = 0; i < r.size(); ++i) {
            out.push_back(r[i]);
            if (o.repeatedPoints && unit(rng) < 0.2) {
                out.push_back(r[i]);
            }
            if (o.collinearPoints && unit(rng) < 0.3) {
                const Vec2 a = r[i];
                const Vec2 b = r[(i + 1) % r.size()];
                out.push_back({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
            }
        }
        r = out;
    };
    decorate(p.outer);
    for (Ring& h : p.holes) {
        decorate(h);
    }
    return p;
}

// A random stroke across the outline: through random points, through vertices, along edges, or
// starting/ending inside.
inline Segment RandomStroke(std::mt19937& rng, const Polygon& p) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    float minX = p.outer[0].x, maxX = minX, minY = p.outer[0].y, maxY = minY;
    for (Vec2 v : p.outer) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const double w = std::max(maxX - minX, maxY - minY);
    auto randomPoint = [&] {
        return Vec2{static_cast<float>(minX + (maxX - minX) * unit(rng)), static_cast<float>(minY + (maxY - minY) * unit(rng))};
    };
    auto anyVertex = [&] {
        const size_t ringIndex = p.holes.empty() ? 0 : std::uniform_int_distribution<size_t>(0, p.holes.size())(rng);
        const Ring& r = ringIndex == 0 ? p.outer : p.holes[ringIndex - 1];
        return r[std::uniform_int_distribution<size_t>(0, r.size() - 1)(rng)];
    };
    Vec2 a;
    Vec2 b;
    const double mode = unit(rng);
    if (mode < 0.4) {
        a = randomPoint();
        b = randomPoint();
    } else if (mode < 0.6) {
        a = anyVertex();
        b = unit(rng) < 0.5 ? anyVertex() : randomPoint();
    } else if (mode < 0.75) {
        const size_t i = std::uniform_int_distribution<size_t>(0, p.outer.size() - 1)(rng);
        a = p.outer[i];
        b = p.outer[(i + 1) % p.outer.size()];
    } else {
        // Keep the ends where they are: strokes that start or end inside.
        a = randomPoint();
        b = randomPoint();
        return {a, b};
    }
    if (a == b) {
        b = randomPoint();
    }
    // Extend well past the outline on both sides.
    const Vec2 d = b - a;
    const float len = d.Length();
    if (len > 0.0f) {
        const Vec2 u = d / len;
        const float ext = static_cast<float>(3.0 * w);
        return {a - u * ext, b + u * ext};
    }
    return {a, b};
}

} // namespace geomtest
