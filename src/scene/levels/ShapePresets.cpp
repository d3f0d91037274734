/*
 * Builds rings of points around the origin. The curved and pointed shapes step an angle through a
 * full turn and place points by cosine and sine, which runs counter-clockwise for positive sizes.
 * Point counts that are too low are raised, not refused. Moved then turns and places a finished
 * ring.
 */
#include "levels/ShapePresets.h"

#include <algorithm>
#include <cmath>

#include "art/ItemArt.h"

namespace {
constexpr float kTau = 6.28318530717958647692f;
}

geom::Ring ShapePresets::Box(float width, float height) {
    const float x = width / 2, y = height / 2;
    return {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
}

geom::Ring ShapePresets::RoundedBox(float width, float height, float radius, int cornerPoints) {
    const float hx = width / 2, hy = height / 2;
    const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
    if (r <= 0) return Box(width, height);
    // Both ends of the arc are needed, and the step below divides by cornerPoints - 1.
    cornerPoints = std::max(cornerPoints, 2);
    // Corner centres counter-clockwise from the bottom right; each corner sweeps a quarter turn.
    const geom::Vec2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
    geom::Ring ring;
    for (int c = 0; c < 4; ++c) {
        // Starts at -90, 0, 90 and 180 degrees, matching the order of the centres.
        const float start = (c - 1) * kTau / 4;
        for (int i = 0; i < cornerPoints; ++i) {
            const float t = start + (kTau / 4) * float(i) / float(cornerPoints - 1);
            geom::Vec2 p{centres[c].x + r * std::cos(t), centres[c].y + r * std::sin(t)};
            // A radius equal to a half side makes neighbouring corners meet: keep one point.
            if (!ring.empty() && geom::Distance(ring.back(), p) < 1e-5f) continue;
            ring.push_back(p);
        }
    }
    // The loop compares only with the previous point, so the seam is checked here: a 2 by 4 box
    // with radius 1 starts and ends at (0, -2).
    if (ring.size() > 1 && geom::Distance(ring.front(), ring.back()) < 1e-5f) ring.pop_back();
    return ring;
}

geom::Ring ShapePresets::Ellipse(float width, float height, int points) {
    geom::Ring ring;
    points = std::max(points, 3);
    for (int i = 0; i < points; ++i) {
        // Dividing by points, not points - 1, stops one step short of the start, so no point
        // repeats.
        const float t = kTau * float(i) / float(points);
        ring.push_back({width / 2 * std::cos(t), height / 2 * std::sin(t)});
    }
    return ring;
}

geom::Ring ShapePresets::RegularPolygon(int sides, float radius) {
    geom::Ring ring;
    sides = std::max(sides, 3);
    for (int i = 0; i < sides; ++i) {
        const float t = kTau / 4 + kTau * float(i) / float(sides);
        ring.push_back({radius * std::cos(t), radius * std::sin(t)});
    }
    return ring;
}

geom::Ring ShapePresets::Star(int points, float outerRadius, float innerRadius) {
    geom::Ring ring;
    points = std::max(points, 3);
    for (int i = 0; i < 2 * points; ++i) {
        // Five tips give ten points 36 degrees apart, even ones on the outer radius.
        const float t = kTau / 4 + kTau * float(i) / float(2 * points);
        const float r = i % 2 == 0 ? outerRadius : innerRadius;
        ring.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return ring;
}

geom::Ring ShapePresets::Canonical(std::string_view kind, float size, int points) {
    geom::Ring ring;
    for (const art::Vec2& p : art::ItemArt::CanonicalOutline(kind, points)) ring.push_back({p.x * size, p.y * size});
    return ring;
}

geom::Ring ShapePresets::Moved(geom::Ring ring, geom::Vec2 offset, float rotationDegrees) {
    const float r = rotationDegrees * kTau / 360;
    const float c = std::cos(r), s = std::sin(r);
    // Turns about the origin before shifting: (1, 0) at 90 degrees with offset (2, 0) lands on (2,
    // 1).
    for (geom::Vec2& p : ring) p = geom::Vec2{p.x * c - p.y * s, p.x * s + p.y * c} + offset;
    return ring;
}
