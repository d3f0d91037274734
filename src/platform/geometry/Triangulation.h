#pragma once

namespace geom::detail {

// What the triangulators share: a triangle as three vertex indices (counter-clockwise) and the
// orientation predicate every decision is made with.
struct IndexTriangle {
    int a, b, c;
};

// Twice the signed area of (a, b, c): positive when c is left of a->b. On points that came from
// floats of similar magnitude the differences and products are exact, so the sign is too.
inline double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The quarter of the plane that a direction points into, counter-clockwise from +x; every
// direction falls into exactly one.
inline int Quadrant(double dx, double dy) {
    return dx > 0.0 && dy >= 0.0 ? 0 : dx <= 0.0 && dy > 0.0 ? 1 : dx < 0.0 && dy <= 0.0 ? 2 : 3;
}

// Quarters passed at a corner from edge (a, b) to edge (b, c), the difference of their quadrants.
// At corners that all turn left (by less than a half turn) they add up to four for each time a
// ring winds around: a ring whose corners all turn left is convex only when they add up to four,
// else it winds around twice or more (a pentagram).
inline int QuarterSteps(double ax, double ay, double bx, double by, double cx, double cy) {
    return (Quadrant(cx - bx, cy - by) - Quadrant(bx - ax, by - ay) + 4) % 4;
}

} // namespace geom::detail
