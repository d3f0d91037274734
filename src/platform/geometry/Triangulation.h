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

} // namespace geom::detail
