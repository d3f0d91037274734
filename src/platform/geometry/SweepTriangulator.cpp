#include "geometry/SweepTriangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "geometry/RadixSort.h"
#include "geometry/RingCleanup.h"

namespace geom::detail {

void SweepTriangulator::AddRing(const Ring& ring) {
    const int first = static_cast<int>(x.size());
    const int n = static_cast<int>(ring.size());
    for (int k = 0; k < n; ++k) {
        x.push_back(ring[k].x);
        y.push_back(ring[k].y);
        next_.push_back(first + (k + 1) % n);
        prev_.push_back(first + (k + n - 1) % n);
    }
}

bool SweepTriangulator::Build(const Polygon& poly) {
    Polygon clean;
    if (!CleanOutline(poly, clean)) {
        return false;
    }
    size_t total = clean.outer.size();
    for (const Ring& h : clean.holes) {
        total += h.size();
    }
    x.reserve(total);
    y.reserve(total);
    next_.reserve(total);
    prev_.reserve(total);
    AddRing(clean.outer);
    outerCount_ = static_cast<int>(clean.outer.size());
    for (const Ring& h : clean.holes) {
        AddRing(h);
    }
    hasHoles_ = !clean.holes.empty();
    return true;
}

bool SweepTriangulator::IsConvexWithoutHoles() const {
    if (hasHoles_) {
        return false;
    }
    int quarters = 0;
    for (int v = 0; v < outerCount_; ++v) {
        const int p = prev_[v];
        const int n = next_[v];
        if (OrientNode(p, v, n) < 0.0) {
            return false;
        }
        quarters += QuarterSteps(x[p], y[p], x[v], y[v], x[n], y[n]);
    }
    return quarters == 4;
}

std::vector<int> SweepTriangulator::OuterOrder() const {
    std::vector<int> order(outerCount_);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// Of two edges crossing the sweep line, the one whose upper end the sweep reached later is judged
// by where that end lies against the other edge (its lower end when the upper one lies on it).
// Edges that do not cross keep this order for as long as both are in the status.
bool SweepTriangulator::EdgeLess(int a, int b) const {
    if (a == b) {
        return false;
    }
    if (rank_[a] > rank_[b]) {
        double s = Side(b, a);
        if (s == 0.0) {
            s = Side(b, next_[a]);
        }
        return s != 0.0 ? s < 0.0 : a < b;
    }
    double s = Side(a, b);
    if (s == 0.0) {
        s = Side(a, next_[b]);
    }
    return s != 0.0 ? s > 0.0 : a < b;
}

void SweepTriangulator::Insert(Status& status, int e) {
    helper_[e] = e;
    where_[e] = status.insert(e).first;
    inStatus_[e] = 1;
}

// The status edge nearest to the left of v. A vertex on an edge counts as right of it: in a
// simple outline only a vertex of the material beside that edge can touch it.
bool SweepTriangulator::LeftEdge(const Status& status, int v, int& edge) const {
    auto it = status.lower_bound(PointKey{v});
    if (it == status.begin()) {
        return false;
    }
    edge = *--it;
    return true;
}

void SweepTriangulator::AddDiagonal(int a, int b) {
    if (x[a] == x[b] && y[a] == y[b]) {
        degenerateDiagonal_ = true; // copies of one point: no direction to order it by
    }
    diagonals_.push_back(a);
    diagonals_.push_back(b);
}

// The sweep proper: visits the vertices from the top (larger y first, then smaller x, so that a
// horizontal edge runs downwards from its left end) and adds a diagonal wherever the material
// above or below a vertex would otherwise not be monotone.
bool SweepTriangulator::Sweep() {
    const int n = static_cast<int>(x.size());
    // The points are floats: their bits give the key, higher y first, then lower x, then the
    // lower index (the sort is stable).
    std::vector<KeyedIndex> places(n);
    for (int v = 0; v < n; ++v) {
        const uint64_t down = ~OrderedBits(static_cast<float>(y[v]));
        places[v] = {(down << 32) | OrderedBits(static_cast<float>(x[v])), v};
    }
    RadixSort(places);
    std::vector<int> order(n);
    rank_.resize(n);
    for (int k = 0; k < n; ++k) {
        order[k] = places[k].index;
        rank_[places[k].index] = k;
    }
    helper_.assign(n, -1);
    isMerge_.assign(n, 0);
    where_.resize(n);
    inStatus_.assign(n, 0);
    diagonals_.clear();
    diagonals_.reserve(n / 2);
    NodeArena nodes(static_cast<size_t>(n) * 48);
    Status status(EdgeOrder{this}, ArenaAllocator<int>(nodes));
    for (const int v : order) {
        const int p = prev_[v];
        const bool prevBelow = rank_[p] > rank_[v];
        const bool nextBelow = rank_[next_[v]] > rank_[v];
        const bool convex = OrientNode(p, v, next_[v]) > 0.0;
        int left = -1;
        if (prevBelow && nextBelow) {
            if (!convex) { // split: the material above reaches down on both sides
                if (!LeftEdge(status, v, left)) {
                    return false;
                }
                AddDiagonal(v, helper_[left]);
                helper_[left] = v;
            }
            Insert(status, v);
            continue;
        }
        if (!prevBelow) { // the edge arriving from above ends here
            if (!inStatus_[p]) {
                return false;
            }
            if (isMerge_[helper_[p]]) {
                AddDiagonal(v, helper_[p]);
            }
            status.erase(where_[p]);
            inStatus_[p] = 0;
            if (nextBelow) { // the left side of the material goes on downwards
                Insert(status, v);
                continue;
            }
            if (convex) { // end
                continue;
            }
            isMerge_[v] = 1; // merge: two parts of the material meet here
        }
        // The material reaches v from the right of the edge to its left.
        if (!LeftEdge(status, v, left)) {
            return false;
        }
        if (isMerge_[helper_[left]]) {
            AddDiagonal(v, helper_[left]);
        }
        helper_[left] = v;
    }
    return status.empty();
}

namespace {

// A key that grows with the direction's angle, counter-clockwise from straight down; only its
// order matters.
double AngleKey(double dx, double dy) {
    const double p = dy / (std::abs(dx) + std::abs(dy));
    return dx >= 0.0 ? p : 2.0 - p;
}

} // namespace

// Splits the outline along the diagonals into faces (half-edges ordered by angle around every
// vertex) and triangulates each face.
bool SweepTriangulator::Faces(std::vector<IndexTriangle>& out) {
    const int n = static_cast<int>(x.size());
    const int d = static_cast<int>(diagonals_.size()) / 2;
    // Half-edges: 0..n-1 the boundary v -> next(v) with the material on its left, n..2n-1 their
    // twins outside, then each diagonal in both directions.
    const int total = 2 * n + 2 * d;
    std::vector<int> from(total), to(total);
    for (int v = 0; v < n; ++v) {
        from[v] = v;
        to[v] = next_[v];
        from[n + v] = next_[v];
        to[n + v] = v;
    }
    for (int k = 0; k < 2 * d; ++k) {
        from[2 * n + k] = diagonals_[k];
        to[2 * n + k] = diagonals_[k ^ 1];
    }
    auto twin = [n](int h) { return h < n ? h + n : h < 2 * n ? h - n : h ^ 1; };
    // Outgoing half-edges by vertex, counter-clockwise: the boundary edge leaving, the diagonals,
    // then the twin of the boundary edge arriving. A diagonal leaves into the material, which
    // lies counter-clockwise between those two edges, so only several diagonals need sorting.
    std::vector<int> start(n + 1, 0);
    for (int k = 0; k < 2 * d; ++k) {
        ++start[diagonals_[k] + 1];
    }
    for (int v = 0; v < n; ++v) {
        start[v + 1] += start[v] + 2;
    }
    std::vector<int> around(start[n]);
    std::vector<int> fill(n);
    for (int v = 0; v < n; ++v) {
        around[start[v]] = v;
        fill[v] = start[v] + 1;
        around[start[v + 1] - 1] = n + prev_[v];
    }
    for (int k = 0; k < 2 * d; ++k) {
        around[fill[diagonals_[k]]++] = 2 * n + k;
    }
    std::vector<int> place(total, 0);
    std::vector<std::pair<double, int>> keyed;
    for (int v = 0; v < n; ++v) {
        const int first = start[v];
        const int count = start[v + 1] - first;
        if (count > 3) {
            // Angles measured from the boundary edge leaving v, so that the order starts there.
            const double base = AngleKey(x[next_[v]] - x[v], y[next_[v]] - y[v]);
            keyed.clear();
            for (int k = first + 1; k < first + count - 1; ++k) {
                const int h = around[k];
                const double key = AngleKey(x[to[h]] - x[v], y[to[h]] - y[v]) - base;
                keyed.push_back({key <= 0.0 ? key + 4.0 : key, h});
            }
            std::sort(keyed.begin(), keyed.end());
            for (int k = 0; k < count - 2; ++k) {
                around[first + 1 + k] = keyed[k].second;
            }
        }
        for (int k = 0; k < count; ++k) {
            place[around[first + k]] = k;
        }
    }
    // The face left of h goes on with the half-edge just clockwise of h's twin around h's end.
    auto after = [&](int h) {
        const int v = to[h];
        const int p = place[twin(h)];
        return around[p > 0 ? start[v] + p - 1 : start[v + 1] - 1];
    };
    std::vector<char> seen(total, 0);
    std::vector<int> face;
    for (int h0 = 0; h0 < total; ++h0) {
        if ((h0 >= n && h0 < 2 * n) || seen[h0]) {
            continue;
        }
        face.clear();
        int h = h0;
        do {
            if ((h >= n && h < 2 * n) || static_cast<int>(face.size()) >= total) {
                return false; // a diagonal left the material
            }
            seen[h] = 1;
            face.push_back(from[h]);
            h = after(h);
        } while (h != h0);
        if (face.size() < 3 || !TriangulateMonotone(face, out)) {
            return false;
        }
    }
    return true;
}

// Triangulates one face (counter-clockwise) by merging its two chains from the top down and
// cutting ears off a stack of vertices still waiting. Every triangle cuts one vertex off the
// remaining face, whatever the face looks like; on a monotone face none of them turns clockwise,
// and one that does is refused.
bool SweepTriangulator::TriangulateMonotone(const std::vector<int>& face, std::vector<IndexTriangle>& out) {
    const int m = static_cast<int>(face.size());
    int top = 0;
    int bottom = 0;
    for (int k = 1; k < m; ++k) {
        if (rank_[face[k]] < rank_[face[top]]) {
            top = k;
        }
        if (rank_[face[k]] > rank_[face[bottom]]) {
            bottom = k;
        }
    }
    if (top == bottom) {
        return false;
    }
    // Counter-clockwise from the top runs down the left chain; the right chain is the way back.
    enum : char { kLeft, kRight };
    std::vector<int>& seq = seq_;
    std::vector<char>& side = side_;
    seq.clear();
    side.clear();
    seq.push_back(face[top]);
    side.push_back(kLeft);
    int l = (top + 1) % m;
    int r = (top + m - 1) % m;
    while (l != bottom || r != bottom) {
        if (r == bottom || (l != bottom && rank_[face[l]] < rank_[face[r]])) {
            seq.push_back(face[l]);
            side.push_back(kLeft);
            l = (l + 1) % m;
        } else {
            seq.push_back(face[r]);
            side.push_back(kRight);
            r = (r + m - 1) % m;
        }
    }
    seq.push_back(face[bottom]);
    side.push_back(kLeft);
    // A triangle without area (three corners in a line across the face) covers nothing: it is
    // left out, since merging parts across it could fold them back on themselves.
    auto emit = [&](int a, int b, int c) {
        const double o = OrientNode(a, b, c);
        if (o > 0.0) {
            out.push_back({a, b, c});
        }
        return o >= 0.0;
    };
    // Fans u over the stack, whose vertices past the first lie on the other chain.
    std::vector<int>& stack = stack_;
    stack.assign({0, 1});
    auto fan = [&](int u) {
        const bool stackLeft = side[stack.back()] == kLeft;
        for (size_t k = 0; k + 1 < stack.size(); ++k) {
            const int s = seq[stack[k]];
            const int t = seq[stack[k + 1]];
            if (!(stackLeft ? emit(seq[u], s, t) : emit(t, s, seq[u]))) {
                return false;
            }
        }
        return true;
    };
    for (int j = 2; j < m - 1; ++j) {
        if (side[j] != side[stack.back()]) {
            if (!fan(j)) {
                return false;
            }
            const int last = stack.back();
            stack.assign({last, j});
            continue;
        }
        int last = stack.back();
        stack.pop_back();
        while (!stack.empty()) {
            const int t = stack.back();
            const int a = side[j] == kLeft ? seq[t] : seq[j];
            const int c = side[j] == kLeft ? seq[j] : seq[t];
            if (!(OrientNode(a, seq[last], c) > 0.0)) {
                break;
            }
            out.push_back({a, seq[last], c});
            last = t;
            stack.pop_back();
        }
        stack.push_back(last);
        stack.push_back(j);
    }
    return fan(m - 1);
}

bool SweepTriangulator::Triangulate(std::vector<IndexTriangle>& out) {
    for (size_t k = 0; k < x.size(); ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(y[k])) {
            return false;
        }
    }
    degenerateDiagonal_ = false;
    if (!Sweep() || degenerateDiagonal_) {
        return false;
    }
    out.reserve(out.size() + x.size() + diagonals_.size());
    return Faces(out);
}

} // namespace geom::detail
