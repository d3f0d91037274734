#pragma once

#include <set>
#include <vector>

#include "geometry/NodeArena.h"
#include "geometry/Polygon.h"
#include "geometry/Triangulation.h"

namespace geom::detail {

// Sweep-line triangulation in O(n log n): a line sweeps the outline from top to bottom and adds
// diagonals at the vertices where the boundary turns back (the outer ring and the holes alike),
// which cuts the outline into y-monotone pieces; each piece is then triangulated in linear time.
//
// It refuses what it cannot take rather than guess: rings that cross (wherever the boundary winds
// the wrong way), a hole outside the outer ring, copies of one point that a diagonal would join,
// coordinates that are not finite. Every triangle is an ear of its piece, so the triangles always
// add up to the rings' winding; when none of them turns clockwise they cover the outline exactly
// once. One that does means the outline was not simple, and the caller falls back to ear
// clipping. Triangles without area are left out.
class SweepTriangulator {
public:
    // Takes the outline's rings, cleaned; false when the outline has no area.
    bool Build(const Polygon& poly);
    bool IsConvexWithoutHoles() const;
    std::vector<int> OuterOrder() const;
    // Appends the triangles to out; false (out then holds anything) when the outline is refused.
    bool Triangulate(std::vector<IndexTriangle>& out);

    std::vector<double> x, y;

private:
    // The status orders the edges crossing the sweep line from left to right. An edge is named by
    // the vertex it starts from; edges in the status always run downwards.
    struct PointKey {
        int v;
    };
    struct EdgeOrder {
        using is_transparent = void;
        const SweepTriangulator* t;
        bool operator()(int a, int b) const { return t->EdgeLess(a, b); }
        bool operator()(int e, PointKey p) const { return t->Side(e, p.v) >= 0.0; }
        bool operator()(PointKey p, int e) const { return t->Side(e, p.v) < 0.0; }
    };
    // Its nodes come from one buffer per sweep: a node per edge from the heap cost more than the rest.
    using Status = std::set<int, EdgeOrder, ArenaAllocator<int>>;

    void AddRing(const Ring& ring);
    double OrientNode(int a, int b, int c) const { return Orient(x[a], y[a], x[b], y[b], x[c], y[c]); }
    // Positive when vertex v lies right of the downward edge e.
    double Side(int e, int v) const { return OrientNode(e, next_[e], v); }
    bool EdgeLess(int a, int b) const;
    bool Sweep();
    void Insert(Status& status, int e);
    bool LeftEdge(const Status& status, int v, int& edge) const;
    void AddDiagonal(int a, int b);
    bool Faces(std::vector<IndexTriangle>& out);
    bool TriangulateMonotone(const std::vector<int>& face, std::vector<IndexTriangle>& out);

    std::vector<int> next_, prev_;
    int outerCount_ = 0;
    bool hasHoles_ = false;
    std::vector<int> rank_;    // place in the sweep order, top first
    std::vector<int> helper_;  // per status edge: the lowest vertex seen right of it
    std::vector<char> isMerge_;
    std::vector<Status::iterator> where_;
    std::vector<char> inStatus_;
    std::vector<int> diagonals_; // pairs of vertices
    bool degenerateDiagonal_ = false;
    // Scratch of TriangulateMonotone, kept from face to face.
    std::vector<int> seq_, stack_;
    std::vector<char> side_;
};

} // namespace geom::detail
