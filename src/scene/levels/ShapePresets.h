#pragma once
#include <string_view>

#include "geometry/Polygon.h"

// Outlines for the shape presets of level files, counter-clockwise and centred on the origin.
class ShapePresets {
public:
    static geom::Ring Box(float width, float height);
    // A box with quarter-circle corners of `radius` (clamped to half the shorter side).
    static geom::Ring RoundedBox(float width, float height, float radius, int cornerPoints = 6);
    static geom::Ring Ellipse(float width, float height, int points = 48);
    static geom::Ring Circle(float radius, int points = 48) { return Ellipse(2 * radius, 2 * radius, points); }
    // A regular polygon with a corner pointing up.
    static geom::Ring RegularPolygon(int sides, float radius);
    // A star: `points` tips at `outerRadius`, the notches between them at `innerRadius`.
    static geom::Ring Star(int points, float outerRadius, float innerRadius);
    // The item picture's own outline for a kind, scaled to `size`; empty for an unknown kind.
    static geom::Ring Canonical(std::string_view kind, float size, int points = 72);

    static geom::Ring Moved(geom::Ring ring, geom::Vec2 offset, float rotationDegrees = 0);
};
