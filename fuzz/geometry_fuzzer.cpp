// Fuzzes the cut, the decomposition and the physics parts end to end. Two input modes:
//  - star mode builds a valid outline (star-shaped outer ring, holes inside it), places it as the
//    game places a piece (scaled, sometimes mirrored, turned to any angle, recentred on its
//    centroid) and checks that cutting conserves area and gives valid pieces, and that the convex
//    parts and the physics parts fill every outline exactly once (no material in a hole, no part
//    over another), and that the sweep triangulation takes every such outline itself;
//  - raw mode takes arbitrary float coordinates (self-intersecting, NaN, huge) and only demands
//    that nothing crashes and that every physics part is accepted by the engine.
// Pieces are re-cut for a few generations. Any violated check aborts.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "GeometryTestSupport.h"
#include "geometry/Box2DParts.h"
#include "geometry/ConvexDecompose.h"
#include "geometry/LinearCut.h"
#include "geometry/SlitOpening.h"
#include "geometry/SweepTriangulator.h"

namespace {

using namespace geom;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
    float Unit() { return static_cast<float>(U16()) / 65535.0f; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    float RawFloat() {
        uint32_t bits = static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

void Fail(const char* what) {
    std::fprintf(stderr, "geometry fuzzer: %s\n", what);
    std::abort();
}

// A ring as C++ initialisers, to paste into a test.
void DumpRing(const char* what, const Ring& r) {
    std::fprintf(stderr, "%s:", what);
    for (Vec2 v : r) std::fprintf(stderr, " {%.9gf, %.9gf},", v.x, v.y);
    std::fprintf(stderr, "\n");
}

void DumpOutline(const Polygon& outline, const char* outer = "outer", const char* hole = "hole") {
    DumpRing(outer, outline.outer);
    for (const Ring& h : outline.holes) DumpRing(hole, h);
}

double Tolerance(const Polygon& p);

// True when the outline, repeated points aside, is one that the parts must fill exactly: simple
// rings that do not touch one another. Star outlines far out or tiny can lose that in rounding.
bool ValidOutline(const Polygon& outline) {
    auto dedupe = [](const Ring& r) {
        Ring out;
        for (Vec2 v : r) {
            if (out.empty() || !(out.back() == v)) out.push_back(v);
        }
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
        return out;
    };
    Polygon clean{dedupe(outline.outer), {}};
    for (const Ring& h : outline.holes) clean.holes.push_back(dedupe(h));
    if (!geomtest::PolygonProblem(clean).empty()) {
        return false;
    }
    // Every hole inside the outer ring and outside the other holes (rounding can move a small
    // hole out of a thin outline without any edges crossing).
    for (const Ring& h : clean.holes) {
        if (!PointInRing(clean.outer, h[0])) {
            return false;
        }
        for (const Ring& other : clean.holes) {
            if (&other != &h && PointInRing(other, h[0])) {
                return false;
            }
        }
    }
    // Rings that touch (holes sharing a corner on a coarse float grid) are left to the validity
    // checks above: the parts there are only required to be engine-ready.
    std::vector<const Ring*> rings{&clean.outer};
    for (const Ring& h : clean.holes) rings.push_back(&h);
    for (size_t a = 0; a < rings.size(); ++a) {
        for (size_t b = a + 1; b < rings.size(); ++b) {
            const Ring& ra = *rings[a];
            const Ring& rb = *rings[b];
            for (size_t i = 0; i < ra.size(); ++i) {
                for (size_t j = 0; j < rb.size(); ++j) {
                    if (geomtest::SegmentsTouch(ra[i], ra[(i + 1) % ra.size()], rb[j], rb[(j + 1) % rb.size()])) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Valid outlines must be filled by their parts exactly once: the convex parts to rounding, the
// physics parts less what the repairs shave off (flat corners, splinters).
void CheckCoverage(const std::vector<Ring>& parts, const Polygon& outline, bool physics) {
    if (!ValidOutline(outline)) {
        return;
    }
    const double area = Area(outline);
    const double slack = Tolerance(outline);
    const geomtest::Coverage tolerance{physics ? area : slack, slack, physics ? slack : 1e-7 * area + slack};
    const std::string problem = geomtest::CoverageProblem(parts, area, tolerance);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s parts: %s\n", physics ? "physics" : "convex", problem.c_str());
        if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) DumpOutline(outline);
        Fail("parts do not fill the outline exactly once");
    }
}

// The sweep must take every outline that the parts must fill exactly (ear clipping is only for
// the others): a refusal there means the fast path was lost, even though the parts stay right.
void CheckSweepTakes(const Polygon& outline) {
    if (!ValidOutline(outline)) {
        return;
    }
    detail::SweepTriangulator sweep;
    std::vector<detail::IndexTriangle> triangles;
    if (sweep.Build(outline) && !sweep.Triangulate(triangles)) {
        if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) {
            DumpOutline(outline);
        }
        Fail("the sweep refused a simple outline");
    }
}

void FeedEngine(const Polygon& piece, bool valid) {
    Vec2 centroid;
    const std::vector<Ring> parts = PrepareBox2DParts(piece, &centroid);
    if (parts.empty() != IsSliver(piece)) {
        Fail("IsSliver disagrees with PrepareBox2DParts");
    }
    if (valid) {
        CheckCoverage(parts, piece, true);
    }
    if (parts.empty()) {
        return;
    }
    if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) {
        std::fprintf(stderr, "body at (%.9g, %.9g):\n", centroid.x, centroid.y);
        for (const Ring& part : parts) {
            for (Vec2 v : part) {
                std::fprintf(stderr, " (%.9g, %.9g)", v.x, v.y);
            }
            std::fprintf(stderr, "\n");
        }
    }
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(centroid.x, centroid.y);
    b2Body* body = world.CreateBody(&def);
    for (const Ring& part : parts) {
        if (part.size() < 3 || part.size() > b2_maxPolygonVertices) {
            Fail("part vertex count out of range");
        }
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < part.size(); ++i) {
            v[i].Set(part[i].x, part[i].y);
        }
        b2PolygonShape shape;
        shape.Set(v, static_cast<int32>(part.size()));
        if (shape.m_count != static_cast<int32>(part.size())) {
            Fail("engine changed a part's vertex count");
        }
        body->CreateFixture(&shape, 1.0f);
    }
    world.Step(1.0f / 60.0f, 4, 2);
}

Ring Star(Bytes& in, int n, float rMin, float rMax, Vec2 c, float scale, bool clockwise) {
    Ring r;
    for (int i = 0; i < n; ++i) {
        const double a = (i + 0.05 + 0.9 * in.Unit()) * 2.0 * std::numbers::pi / n;
        const double rad = (rMin + (rMax - rMin) * in.Unit()) * scale;
        r.push_back({static_cast<float>(c.x + rad * std::cos(a)), static_cast<float>(c.y + rad * std::sin(a))});
        if (in.U8() < 24) {
            r.push_back(r.back()); // repeated point
        }
    }
    if (clockwise) {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

double InscribedRadius(const Ring& r, Vec2 c) {
    double best = 1e300;
    for (size_t i = 0; i < r.size(); ++i) {
        const Vec2 a = r[i] - c;
        const Vec2 b = r[(i + 1) % r.size()] - c;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0.0) {
            best = std::min(best, std::abs(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x) / len);
        }
    }
    return best;
}

Segment Stroke(Bytes& in, const Polygon& p, bool raw) {
    if (raw) {
        return {{in.RawFloat(), in.RawFloat()}, {in.RawFloat(), in.RawFloat()}};
    }
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (Vec2 v : p.outer) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    auto point = [&]() -> Vec2 {
        const uint8_t mode = in.U8();
        if (mode < 80 && !p.outer.empty()) { // a vertex: cuts through vertices and along edges
            const size_t ring = p.holes.empty() || mode < 40 ? 0 : 1 + in.U8() % p.holes.size();
            const Ring& r = ring == 0 ? p.outer : p.holes[ring - 1];
            return r[in.U16() % r.size()];
        }
        const float w = maxX - minX;
        const float h = maxY - minY;
        return {minX - w + 3.0f * w * in.Unit(), minY - h + 3.0f * h * in.Unit()};
    };
    return {point(), point()};
}

double Tolerance(const Polygon& p) {
    float maxAbs = 0.0f;
    double perimeter = 0.0;
    auto walk = [&](const Ring& r) {
        for (size_t i = 0; i < r.size(); ++i) {
            maxAbs = std::max({maxAbs, std::abs(r[i].x), std::abs(r[i].y)});
            perimeter += (r[(i + 1) % r.size()] - r[i]).Length();
        }
    };
    walk(p.outer);
    for (const Ring& h : p.holes) {
        walk(h);
    }
    return 1e-5 * Area(p) + perimeter * maxAbs * 1.2e-7;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const bool raw = in.U8() < 64;
    Polygon poly;
    if (raw) {
        const int n = in.U8() % 24;
        for (int i = 0; i < n; ++i) {
            poly.outer.push_back({in.RawFloat(), in.RawFloat()});
        }
        const int holeCount = in.U8() % 3;
        for (int h = 0; h < holeCount; ++h) {
            Ring ring;
            const int m = in.U8() % 10;
            for (int i = 0; i < m; ++i) {
                ring.push_back({in.RawFloat(), in.RawFloat()});
            }
            poly.holes.push_back(ring);
        }
    } else {
        static const float kScales[] = {0.001f, 0.05f, 1.0f, 3.0f, 40.0f, 1000.0f};
        const float scale = kScales[in.U8() % 6];
        const Vec2 centre{(in.Unit() - 0.5f) * 2000.0f * (in.U8() < 40 ? 1.0f : 0.0f), 0.0f};
        const int n = 3 + in.U8() % 60;
        poly.outer = Star(in, n, 0.2f + 0.7f * in.Unit(), 1.0f, centre, scale, false);
        const int holeCount = n >= 5 ? in.U8() % 4 : 0;
        const double inscribed = InscribedRadius(poly.outer, centre);
        for (int h = 0; h < holeCount; ++h) {
            const double slot = 2.0 * inscribed * 0.9 / holeCount;
            const double cx = centre.x - inscribed * 0.9 + slot * (h + 0.5);
            const float hr = static_cast<float>(std::min(slot * 0.45, inscribed * 0.4));
            poly.holes.push_back(Star(in, 3 + in.U8() % 12, 0.3f, 1.0f, {static_cast<float>(cx), centre.y}, hr, true));
        }
        // Placed as the game places a piece: its holes in a row at any angle, then recentred.
        const float degrees = 360.0f * in.Unit();
        const float stretch = 0.5f + 1.5f * in.Unit();
        const uint8_t mirror = in.U8();
        poly = Transformed(poly, {}, degrees, {mirror < 64 ? -stretch : stretch, 1.0f});
        poly = Transformed(poly, -Centroid(poly), 0.0f, {1.0f, 1.0f});
    }

    // Decomposition and physics parts of the input itself.
    const std::vector<Ring> parts = ConvexDecompose(poly, 3 + in.U8() % 8);
    for (const Ring& part : parts) {
        for (size_t i = 0; i < part.size(); ++i) {
            const Vec2 a = part[i], b = part[(i + 1) % part.size()], c = part[(i + 2) % part.size()];
            if (!(Cross(b - a, c - b) > 0.0f) && !raw) {
                // Collinear float triples can appear after rounding; only a clear reflex turn is a bug.
                const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                                     (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
                if (cross < 0.0) {
                    if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) {
                        DumpOutline(poly);
                        std::fprintf(stderr, "part:");
                        for (Vec2 v : part) std::fprintf(stderr, " {%.9gf, %.9gf},", v.x, v.y);
                        std::fprintf(stderr, "\n");
                    }
                    Fail("decomposition part is not convex");
                }
            }
        }
    }
    if (!raw && !parts.empty()) {
        CheckCoverage(parts, poly, false);
        CheckSweepTakes(poly);
    }
    FeedEngine(poly, !raw);

    // Cut and re-cut.
    std::vector<Polygon> pieces{poly};
    for (int generation = 0; generation < 4 && !in.Empty(); ++generation) {
        std::vector<Polygon> next;
        for (Polygon& piece : pieces) {
            if (next.size() > 16) {
                next.push_back(std::move(piece));
                continue;
            }
            const Segment s = Stroke(in, piece, raw);
            const CutResult r = LinearCut(piece, s);
            if (r.HasCut() == r.pieces.empty()) {
                Fail("cut segments without pieces or pieces without cut segments");
            }
            if (!r.HasCut()) {
                next.push_back(std::move(piece));
                continue;
            }
            double total = 0.0;
            for (const Polygon& out : r.pieces) {
                total += Area(out);
                if (RingArea(out.outer) <= 0.0) {
                    Fail("piece outer ring not counter-clockwise");
                }
                for (const Ring& h : out.holes) {
                    if (RingArea(h) >= 0.0) {
                        if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) {
                            DumpOutline(piece, "input outer", "input hole");
                            std::fprintf(stderr, "segment (%.9g, %.9g) -> (%.9g, %.9g)\n", s.a.x, s.a.y, s.b.x, s.b.y);
                            DumpRing("bad hole", h);
                        }
                        Fail("piece hole not clockwise");
                    }
                }
                FeedEngine(out, !raw);
                if (!raw) {
                    CheckCoverage(ConvexDecompose(out, 8), out, false);
                    CheckSweepTakes(out);
                }
            }
            if (!raw && std::abs(total - Area(piece)) > Tolerance(piece) && ValidOutline(piece)) {
                std::fprintf(stderr, "area %.12g -> %.12g\n", Area(piece), total);
                if (std::getenv("GEOMETRY_FUZZ_VERBOSE") != nullptr) {
                    std::fprintf(stderr, "input outer:");
                    for (Vec2 v : piece.outer) std::fprintf(stderr, " (%.9g, %.9g)", v.x, v.y);
                    std::fprintf(stderr, "\nholes %zu; segment (%.9g, %.9g) -> (%.9g, %.9g); pieces %zu\n", piece.holes.size(), s.a.x, s.a.y, s.b.x, s.b.y, r.pieces.size());
                }
                Fail("cut lost or gained area");
            }
            if (!r.Separated()) {
                // A slit into a hole opens the ring; the opened outline must stay engine-ready.
                const Polygon opened = OpenAlongSlits(r.pieces[0], r.cutSegments, 0.004f);
                if (Area(opened) > Area(r.pieces[0]) + Tolerance(piece)) {
                    Fail("opening a slit gained area");
                }
                FeedEngine(opened, !raw);
                next.push_back(opened);
                continue;
            }
            for (const Polygon& out : r.pieces) {
                next.push_back(out);
            }
        }
        pieces = std::move(next);
    }
    return 0;
}
