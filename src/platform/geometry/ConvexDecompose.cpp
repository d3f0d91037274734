#include "geometry/ConvexDecompose.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/EarClipper.h"
#include "geometry/RadixSort.h"
#include "geometry/RingCleanup.h"
#include "geometry/SweepTriangulator.h"

namespace geom {

namespace {

using detail::IndexTriangle;
using detail::Orient;
using detail::Quadrant;

// Convex parts as runs of vertex indices, one after the other.
struct Parts {
    std::vector<int> vertices;
    std::vector<int> starts{0}; // part k is vertices[starts[k] .. starts[k + 1])

    size_t Count() const { return starts.size() - 1; }
    void Close() { starts.push_back(static_cast<int>(vertices.size())); }
};

// Splits a convex polygon (given as vertex indices) into parts of at most maxVertices by halving.
void SplitConvex(const std::vector<int>& poly, int maxVertices, Parts& parts) {
    // Iterative halving keeps recursion shallow for huge polygons.
    std::vector<std::vector<int>> work;
    work.push_back(poly);
    while (!work.empty()) {
        std::vector<int> cur = std::move(work.back());
        work.pop_back();
        if (static_cast<int>(cur.size()) <= maxVertices) {
            parts.vertices.insert(parts.vertices.end(), cur.begin(), cur.end());
            parts.Close();
            continue;
        }
        const size_t h = cur.size() / 2;
        std::vector<int> left(cur.begin(), cur.begin() + static_cast<std::ptrdiff_t>(h + 1));
        std::vector<int> right(cur.begin() + static_cast<std::ptrdiff_t>(h), cur.end());
        right.push_back(cur[0]);
        work.push_back(std::move(left));
        work.push_back(std::move(right));
    }
}

Ring ToRing(const int* part, size_t count, const std::vector<double>& x, const std::vector<double>& y) {
    Ring ring;
    ring.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        ring.push_back({static_cast<float>(x[part[k]]), static_cast<float>(y[part[k]])});
    }
    return ring;
}

// The corners of the triangles as half-edges: half-edge 3t + k runs from corner k of triangle t
// to the next corner.
struct Corners {
    explicit Corners(const std::vector<IndexTriangle>& tris) : from(tris.size() * 3) {
        for (size_t t = 0; t < tris.size(); ++t) {
            from[3 * t] = tris[t].a;
            from[3 * t + 1] = tris[t].b;
            from[3 * t + 2] = tris[t].c;
        }
    }
    int Count() const { return static_cast<int>(from.size()); }
    int From(int h) const { return from[h]; }
    int To(int h) const { return from[h % 3 == 2 ? h - 2 : h + 1]; }

    std::vector<int> from;
};

// A diagonal shared by two triangles, as its half-edge in each: the edges Hertel-Mehlhorn may
// remove.
struct Diagonal {
    int h, g;
    double length2;
};

// Shared edges between triangles, longest first: removing long diagonals gives rounder parts.
// The half-edges are put in order of their lower then their higher vertex by two counting sorts,
// so that the two sides of a diagonal end up next to each other in linear time.
std::vector<Diagonal> SharedDiagonals(const Corners& corners, int vertexCount, const std::vector<double>& x, const std::vector<double>& y) {
    const int halfEdges = corners.Count();
    std::vector<int> lo(halfEdges), hi(halfEdges);
    for (int h = 0; h < halfEdges; ++h) {
        const int u = corners.From(h);
        const int w = corners.To(h);
        lo[h] = std::min(u, w);
        hi[h] = std::max(u, w);
    }
    std::vector<int> count(vertexCount + 1);
    std::vector<int> byHi(halfEdges), order(halfEdges);
    auto countingSort = [&](const std::vector<int>& key, const int* in, std::vector<int>& out) {
        std::fill(count.begin(), count.end(), 0);
        for (int h = 0; h < halfEdges; ++h) {
            ++count[key[h] + 1];
        }
        for (int v = 0; v < vertexCount; ++v) {
            count[v + 1] += count[v];
        }
        for (int k = 0; k < halfEdges; ++k) {
            const int h = in == nullptr ? k : in[k];
            out[count[key[h]]++] = h;
        }
    };
    countingSort(hi, nullptr, byHi);
    countingSort(lo, byHi.data(), order);
    std::vector<Diagonal> diagonals;
    diagonals.reserve(halfEdges / 2);
    for (int k = 0; k + 1 < halfEdges; ++k) {
        const int h = order[k];
        const int g = order[k + 1];
        if (lo[h] == lo[g] && hi[h] == hi[g] && h / 3 != g / 3) {
            // Two triangles running the same way along an edge (only from an outline that is not
            // simple) are no diagonal to merge across.
            if (corners.From(h) == corners.To(g)) {
                const double dx = x[lo[h]] - x[hi[h]];
                const double dy = y[lo[h]] - y[hi[h]];
                diagonals.push_back({h, g, dx * dx + dy * dy});
            }
            ++k;
        }
    }
    // Longest first; lengths are not negative, so their bits order as they do.
    std::vector<detail::KeyedIndex> byLength(diagonals.size());
    for (size_t k = 0; k < diagonals.size(); ++k) {
        byLength[k] = {~std::bit_cast<uint64_t>(diagonals[k].length2), static_cast<int>(k)};
    }
    detail::RadixSort(byLength);
    std::vector<Diagonal> sorted;
    sorted.reserve(diagonals.size());
    for (const detail::KeyedIndex& item : byLength) {
        sorted.push_back(diagonals[item.index]);
    }
    return sorted;
}

// Hertel-Mehlhorn: starting from the triangles, drops every diagonal whose removal keeps both
// polygons beside it one convex polygon of at most maxVertices. Each part is a cycle of
// half-edges; dropping a diagonal splices two cycles in constant time.
void MergeTriangles(const std::vector<IndexTriangle>& tris, const std::vector<double>& X, const std::vector<double>& Y, int maxVertices,
                    Parts& parts) {
    const int triCount = static_cast<int>(tris.size());
    const Corners corners(tris);
    const std::vector<Diagonal> diagonals = SharedDiagonals(corners, static_cast<int>(X.size()), X, Y);
    std::vector<int> next(3 * triCount), prev(3 * triCount);
    for (int h = 0; h < 3 * triCount; ++h) {
        next[h] = h % 3 == 2 ? h - 2 : h + 1;
        prev[h] = h % 3 == 0 ? h + 2 : h - 1;
    }
    parts.vertices.reserve(parts.vertices.size() + 3 * tris.size());
    parts.starts.reserve(parts.starts.size() + tris.size());
    std::vector<int> parent(triCount), size(triCount, 3), head(triCount);
    for (int t = 0; t < triCount; ++t) {
        parent[t] = t;
        head[t] = 3 * t;
    }
    auto find = [&](int t) {
        while (parent[t] != t) {
            parent[t] = parent[parent[t]];
            t = parent[t];
        }
        return t;
    };
    auto orient = [&](int a, int b, int c) { return Orient(X[a], Y[a], X[b], Y[b], X[c], Y[c]); };
    // Quarter steps at the corner from half-edge h into half-edge g, and around each part: four
    // for a part that winds around once. Triangles that overlap (from an outline whose rings
    // cross) can merge into a part whose corners all turn left but that winds around twice.
    std::vector<int> quadrant(3 * triCount);
    for (int h = 0; h < 3 * triCount; ++h) {
        const int a = corners.From(h), b = corners.To(h);
        quadrant[h] = Quadrant(X[b] - X[a], Y[b] - Y[a]);
    }
    auto steps = [&](int h, int g) { return (quadrant[g] - quadrant[h] + 4) % 4; };
    std::vector<int> quarters(triCount);
    for (int t = 0; t < triCount; ++t) {
        quarters[t] = steps(3 * t, 3 * t + 1) + steps(3 * t + 1, 3 * t + 2) + steps(3 * t + 2, 3 * t);
    }
    for (const Diagonal& d : diagonals) {
        const int A = find(d.h / 3);
        const int B = find(d.g / 3);
        if (A == B || size[A] + size[B] - 2 > maxVertices) {
            continue;
        }
        // A runs x -> y along the diagonal and B runs y -> x; both ends must stay convex, and
        // the merged part must wind around once.
        const int pa = prev[d.h], na = next[d.h], pb = prev[d.g], nb = next[d.g];
        const int xv = corners.From(d.h);
        const int yv = corners.To(d.h);
        if (orient(corners.From(pa), xv, corners.To(nb)) < 0.0 || orient(corners.From(pb), yv, corners.To(na)) < 0.0) {
            continue;
        }
        const int merged = quarters[A] + quarters[B] - steps(pa, d.h) - steps(d.h, na) - steps(pb, d.g) - steps(d.g, nb) + steps(pa, nb) +
                           steps(pb, na);
        if (merged != 4) {
            continue;
        }
        quarters[A] = merged;
        next[pa] = nb;
        prev[nb] = pa;
        next[pb] = na;
        prev[na] = pb;
        parent[B] = A;
        size[A] += size[B] - 2;
        head[A] = pa;
    }
    for (int t = 0; t < triCount; ++t) {
        if (parent[t] != t) {
            continue;
        }
        int h = head[t];
        for (int k = 0; k < size[t]; ++k) {
            parts.vertices.push_back(corners.From(h));
            h = next[h];
        }
        parts.Close();
    }
}

// Turns index parts into rings, removing collinear leftovers (merging across straight edges) and
// dropping anything without area.
std::vector<Ring> FinishParts(const Polygon& poly, const Parts& parts, const std::vector<double>& x, const std::vector<double>& y) {
    // The parts come from an outline the triangulators took, so its extent is finite.
    double tol = 0;
    detail::OutlineCleanTolerance(poly.outer, tol);
    std::vector<Ring> result;
    result.reserve(parts.Count());
    for (size_t k = 0; k < parts.Count(); ++k) {
        Ring ring = ToRing(parts.vertices.data() + parts.starts[k], static_cast<size_t>(parts.starts[k + 1] - parts.starts[k]), x, y);
        detail::CleanRing(ring, tol);
        if (ring.size() >= 3 && RingArea(ring) > 0.0) {
            result.push_back(std::move(ring));
        }
    }
    return result;
}

// Triangulates with the sweep, or with the ear clipper when the sweep refuses the outline (rings
// that cross or touch). True when the sweep made the triangles: they index sweep.x and sweep.y,
// otherwise clipper.x and clipper.y.
bool MakeTriangles(const Polygon& poly, detail::SweepTriangulator& sweep, detail::EarClipper& clipper, std::vector<IndexTriangle>& out) {
    if (sweep.Triangulate(out)) {
        return true;
    }
    out.clear();
    clipper.Build(poly);
    clipper.Clip(out);
    return false;
}

} // namespace

std::vector<Ring> Triangulate(const Polygon& poly) {
    std::vector<Ring> result;
    detail::SweepTriangulator sweep;
    if (!sweep.Build(poly)) {
        return result;
    }
    detail::EarClipper clipper;
    std::vector<IndexTriangle> tris;
    const bool swept = MakeTriangles(poly, sweep, clipper, tris);
    const std::vector<double>& x = swept ? sweep.x : clipper.x;
    const std::vector<double>& y = swept ? sweep.y : clipper.y;
    result.reserve(tris.size());
    for (const IndexTriangle& t : tris) {
        const int corners[3] = {t.a, t.b, t.c};
        result.push_back(ToRing(corners, 3, x, y));
    }
    return result;
}

namespace {

// Most cut pieces are small convex outlines without holes: the same cleaning, convexity test and
// finish as the sweep's path below, without building the sweep (whose set-up cost more than the
// rest of the decomposition for such a piece). False, with nothing decided, for anything else.
bool SmallConvexPart(const Polygon& poly, int maxVertices, std::vector<Ring>& out) {
    if (!poly.holes.empty() || poly.outer.size() < 3) {
        return false;
    }
    double tol = 0;
    if (!detail::OutlineCleanTolerance(poly.outer, tol)) {
        return false;
    }
    Ring ring = poly.outer;
    detail::CleanRing(ring, tol);
    const int n = static_cast<int>(ring.size());
    if (n < 3 || n > maxVertices) {
        return false;
    }
    if (RingArea(ring) < 0.0) {
        std::reverse(ring.begin(), ring.end());
    }
    // As SweepTriangulator::IsConvexWithoutHoles judges it, on the same doubles.
    int quarters = 0;
    for (int v = 0; v < n; ++v) {
        const Vec2 p = ring[static_cast<size_t>((v + n - 1) % n)];
        const Vec2 c = ring[static_cast<size_t>(v)];
        const Vec2 q = ring[static_cast<size_t>((v + 1) % n)];
        if (Orient(p.x, p.y, c.x, c.y, q.x, q.y) < 0.0) {
            return false;
        }
        quarters += detail::QuarterSteps(p.x, p.y, c.x, c.y, q.x, q.y);
    }
    if (quarters != 4) {
        return false;
    }
    detail::CleanRing(ring, tol);
    if (ring.size() >= 3 && RingArea(ring) > 0.0) {
        out.push_back(std::move(ring));
    }
    return true;
}

} // namespace

std::vector<Ring> ConvexDecompose(const Polygon& poly, int maxVertices) {
    maxVertices = std::max(maxVertices, 3);
    std::vector<Ring> small;
    if (SmallConvexPart(poly, maxVertices, small)) {
        return small;
    }
    detail::SweepTriangulator sweep;
    if (!sweep.Build(poly)) {
        return {};
    }
    Parts parts;
    if (sweep.IsConvexWithoutHoles()) {
        SplitConvex(sweep.OuterOrder(), maxVertices, parts);
        return FinishParts(poly, parts, sweep.x, sweep.y);
    }
    detail::EarClipper clipper;
    std::vector<IndexTriangle> tris;
    const bool swept = MakeTriangles(poly, sweep, clipper, tris);
    const std::vector<double>& x = swept ? sweep.x : clipper.x;
    const std::vector<double>& y = swept ? sweep.y : clipper.y;
    MergeTriangles(tris, x, y, maxVertices, parts);
    return FinishParts(poly, parts, x, y);
}

} // namespace geom
