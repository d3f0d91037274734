#pragma once
// Signed-distance shapes in pixel coordinates (y down): negative inside, positive outside, in
// pixels. The canvas turns the distance into anti-aliased coverage, soft shadows and outlines,
// which is why every picture is drawn from these rather than from pixel masks.
#include <algorithm>
#include <functional>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace art {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Axis-aligned bounds of a shape, in pixels.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Distance from a point to the box (0 inside): a lower bound of any shape's distance
    // whose bounds these are.
    float DistanceTo(float x, float y) const {
        float dx = std::max(std::max(x0 - x, x - x1), 0.0f);
        float dy = std::max(std::max(y0 - y, y - y1), 0.0f);
        return std::sqrt(dx * dx + dy * dy);
    }
    Box Grown(float r) const { return {x0 - r, y0 - r, x1 + r, y1 + r}; }
    Box Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    static Box Union(Box a, Box b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
    }
    static Box Intersection(Box a, Box b) {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
    }
};

namespace shape {

struct Circle {
    float cx, cy, r;
    float operator()(float x, float y) const { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; }
    Box Bounds() const { return {cx - r, cy - r, cx + r, cy + r}; }
};

// Close approximation of the distance to an ellipse; exact on the axes and good enough for
// a one-pixel anti-aliasing band everywhere.
struct Ellipse {
    float cx, cy, rx, ry;
    float operator()(float x, float y) const {
        float px = (x - cx) / rx, py = (y - cy) / ry;
        float k0 = std::sqrt(px * px + py * py);
        float qx = px / rx, qy = py / ry;
        float k1 = std::sqrt(qx * qx + qy * qy);
        if (k1 < 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    }
    Box Bounds() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
};

struct RoundRect {
    float x0, y0, x1, y1, radius;
    float operator()(float x, float y) const {
        float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
        float r = std::min(radius, std::min(hx, hy));
        float qx = std::fabs(x - (x0 + hx)) - hx + r, qy = std::fabs(y - (y0 + hy)) - hy + r;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    }
    Box Bounds() const { return {x0, y0, x1, y1}; }
};

// A line segment with round caps (a capsule), width 2 * r.
struct Capsule {
    Vec2 a, b;
    float r;
    float operator()(float x, float y) const {
        Vec2 pa{x - a.x, y - a.y}, ba = b - a;
        float len2 = Dot(ba, ba);
        float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
        return Length(pa - ba * h) - r;
    }
    Box Bounds() const {
        return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}
            .Grown(r);
    }
};

// Arc of a circle of radius `radius` from angle a0 to a1 (radians, y down so positive turns
// clockwise on screen), stroked with half width w and round caps.
struct Arc {
    float cx, cy, radius, w, a0, a1;
    float operator()(float x, float y) const {
        float dx = x - cx, dy = y - cy;
        float ang = std::atan2(dy, dx);
        float span = a1 - a0;
        float rel = ang - a0;
        const float twoPi = 6.2831853f;
        rel = rel - twoPi * std::floor(rel / twoPi);
        if (rel <= span) return std::fabs(std::sqrt(dx * dx + dy * dy) - radius) - w;
        Vec2 e0{cx + std::cos(a0) * radius, cy + std::sin(a0) * radius};
        Vec2 e1{cx + std::cos(a1) * radius, cy + std::sin(a1) * radius};
        return std::min(Length(Vec2{x - e0.x, y - e0.y}), Length(Vec2{x - e1.x, y - e1.y})) - w;
    }
    Box Bounds() const { return Box{cx, cy, cx, cy}.Grown(radius + w); }
};

// A simple polygon (any winding), exact distance.
struct Polygon {
    std::vector<Vec2> points;
    Box box{};
    Polygon() = default;
    explicit Polygon(std::vector<Vec2> pts) : points(std::move(pts)) {
        if (points.empty()) return;
        box = {points[0].x, points[0].y, points[0].x, points[0].y};
        for (const Vec2& p : points) box = Box::Union(box, {p.x, p.y, p.x, p.y});
    }
    Polygon(std::initializer_list<Vec2> pts) : Polygon(std::vector<Vec2>(pts)) {}
    float operator()(float x, float y) const {
        size_t n = points.size();
        if (n < 3) return 1e9f;
        Vec2 p{x, y};
        float d = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 e = points[j] - points[i], w = p - points[i];
            float len2 = Dot(e, e);
            float h = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
            Vec2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        float dist = std::sqrt(d);
        return inside ? -dist : dist;
    }
    Box Bounds() const { return box; }
};

// Regular star polygon with `points` tips; the first tip points up.
inline Polygon Star(float cx, float cy, float outer, float inner, int points = 5,
                    float rotation = 0.0f) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float ang = -1.5707963f + rotation + float(i) * 3.14159265f / float(points);
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + std::cos(ang) * r, cy + std::sin(ang) * r});
    }
    return Polygon(std::move(pts));
}

// A stroked path of straight segments with round joins and caps, half width r.
struct Polyline {
    std::vector<Vec2> points;
    float r = 1.0f;
    bool closed = false;
    float operator()(float x, float y) const {
        float d = 1e9f;
        size_t n = points.size();
        size_t segs = closed ? n : (n > 0 ? n - 1 : 0);
        for (size_t i = 0; i < segs; ++i) {
            Vec2 a = points[i], b = points[(i + 1) % n];
            Vec2 pa{x - a.x, y - a.y}, ba = b - a;
            float len2 = Dot(ba, ba);
            float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
            Vec2 q = pa - ba * h;
            d = std::min(d, Dot(q, q));
        }
        return std::sqrt(d) - r;
    }
    Box Bounds() const {
        if (points.empty()) return {};
        Box b{points[0].x, points[0].y, points[0].x, points[0].y};
        for (const Vec2& p : points) b = Box::Union(b, {p.x, p.y, p.x, p.y});
        return b.Grown(r);
    }
};

// Many circles merged with a smooth minimum: splats, clouds, drips.
struct Blobs {
    std::vector<Circle> circles;
    float smoothness = 4.0f;
    float operator()(float x, float y) const {
        float d = 1e9f;
        for (const Circle& c : circles) {
            float dc = c(x, y);
            if (smoothness <= 0) {
                d = std::min(d, dc);
            } else {
                float h = std::clamp(0.5f + 0.5f * (dc - d) / smoothness, 0.0f, 1.0f);
                d = dc + (d - dc) * h - smoothness * h * (1.0f - h);
            }
        }
        return d;
    }
    Box Bounds() const {
        Box b = circles.empty() ? Box{} : circles[0].Bounds();
        for (const Circle& c : circles) b = Box::Union(b, c.Bounds());
        return b.Grown(smoothness);
    }
};

template <class A, class B>
struct UnionOf {
    A a;
    B b;
    float operator()(float x, float y) const { return std::min(a(x, y), b(x, y)); }
    Box Bounds() const { return Box::Union(a.Bounds(), b.Bounds()); }
};
template <class A, class B>
UnionOf<A, B> Union(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A, class B, class C, class... Rest>
auto Union(A a, B b, C c, Rest... rest) {
    return Union(Union(std::move(a), std::move(b)), std::move(c), std::move(rest)...);
}

template <class A, class B>
struct SubtractOf {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), -b(x, y)); }
    Box Bounds() const { return a.Bounds(); }
};
template <class A, class B>
SubtractOf<A, B> Subtract(A a, B b) {
    return {std::move(a), std::move(b)};
}

template <class A, class B>
struct IntersectOf {
    A a;
    B b;
    float operator()(float x, float y) const { return std::max(a(x, y), b(x, y)); }
    Box Bounds() const { return Box::Intersection(a.Bounds(), b.Bounds()); }
};
template <class A, class B>
IntersectOf<A, B> Intersect(A a, B b) {
    return {std::move(a), std::move(b)};
}

// Grows (r > 0) or shrinks (r < 0) a shape; growing also rounds its corners.
template <class A>
struct GrowOf {
    A a;
    float r;
    float operator()(float x, float y) const { return a(x, y) - r; }
    Box Bounds() const { return a.Bounds().Grown(std::max(r, 0.0f)); }
};
template <class A>
GrowOf<A> Grow(A a, float r) {
    return {std::move(a), r};
}

// The band of half width w around a shape's edge: outlines.
template <class A>
struct OutlineOf {
    A a;
    float w;
    float operator()(float x, float y) const { return std::fabs(a(x, y)) - w; }
    Box Bounds() const { return a.Bounds().Grown(w); }
};
template <class A>
OutlineOf<A> Outline(A a, float w) {
    return {std::move(a), w};
}

template <class A>
struct MoveOf {
    A a;
    float dx, dy;
    float operator()(float x, float y) const { return a(x - dx, y - dy); }
    Box Bounds() const { return a.Bounds().Moved(dx, dy); }
};
template <class A>
MoveOf<A> Move(A a, float dx, float dy) {
    return {std::move(a), dx, dy};
}

// Rotation by `angle` radians and uniform scale about (cx, cy).
template <class A>
struct RotateOf {
    A a;
    float cx, cy, angle, scale, c, s;
    float operator()(float x, float y) const {
        float dx = (x - cx) / scale, dy = (y - cy) / scale;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c) * scale;
    }
    Box Bounds() const {
        Box b = a.Bounds();
        float r = 0;
        for (Vec2 p : {Vec2{b.x0, b.y0}, Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}})
            r = std::max(r, Length(Vec2{p.x - cx, p.y - cy}));
        return Box{cx, cy, cx, cy}.Grown(r * scale);
    }
};
template <class A>
RotateOf<A> Rotate(A a, float cx, float cy, float angle, float scale = 1.0f) {
    return {std::move(a), cx, cy, angle, scale, std::cos(-angle), std::sin(-angle)};
}

// A type-erased shape, for unions built in loops (gear teeth, drips).
struct Any {
    std::function<float(float, float)> distance;
    Box box{};
    float operator()(float x, float y) const { return distance(x, y); }
    Box Bounds() const { return box; }
};
template <class S>
Any Erase(S s) {
    Box b = s.Bounds();
    return Any{std::function<float(float, float)>(std::move(s)), b};
}

// Union of any number of erased shapes.
struct Group {
    std::vector<Any> parts;
    template <class S>
    Group& Add(S s) {
        parts.push_back(Erase(std::move(s)));
        return *this;
    }
    float operator()(float x, float y) const {
        float d = 1e9f;
        for (const Any& p : parts)
            if (p.box.DistanceTo(x, y) < d) d = std::min(d, p(x, y));
        return d;
    }
    Box Bounds() const {
        if (parts.empty()) return {};
        Box b = parts[0].box;
        for (const Any& p : parts) b = Box::Union(b, p.box);
        return b;
    }
};

// The whole plane (backgrounds).
struct Everywhere {
    float operator()(float, float) const { return -1e6f; }
    Box Bounds() const { return {-1e6f, -1e6f, 1e6f, 1e6f}; }
};

// A half plane: the side of the line through `p` where Dot(q - p, n) < 0 (n need not be unit).
struct HalfPlane {
    Vec2 p, n;
    float operator()(float x, float y) const {
        float len = Length(n);
        return ((x - p.x) * n.x + (y - p.y) * n.y) / len;
    }
    Box Bounds() const { return {-1e6f, -1e6f, 1e6f, 1e6f}; }
};

}  // namespace shape
}  // namespace art
