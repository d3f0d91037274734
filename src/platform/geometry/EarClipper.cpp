#include "geometry/EarClipper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/RingCleanup.h"

namespace geom::detail {

int EarClipper::AddNode(double px, double py) {
    x.push_back(px);
    y.push_back(py);
    prev_.push_back(-1);
    next_.push_back(-1);
    removed_.push_back(0);
    return static_cast<int>(x.size()) - 1;
}

int EarClipper::LinkRing(const Ring& ring) {
    const int first = static_cast<int>(x.size());
    const int n = static_cast<int>(ring.size());
    for (int k = 0; k < n; ++k) {
        AddNode(ring[k].x, ring[k].y);
    }
    for (int k = 0; k < n; ++k) {
        next_[first + k] = first + (k + 1) % n;
        prev_[first + k] = first + (k + n - 1) % n;
    }
    return first;
}

bool EarClipper::Build(const Polygon& poly) {
    Polygon clean;
    if (!CleanOutline(poly, clean)) {
        return false;
    }
    const Ring& outer = clean.outer;
    const size_t total = [&] {
        size_t t = outer.size();
        for (const Ring& h : clean.holes) {
            t += h.size() + 2;
        }
        return t;
    }();
    x.reserve(total);
    y.reserve(total);
    prev_.reserve(total);
    next_.reserve(total);
    removed_.reserve(total);
    start_ = LinkRing(outer);
    alive_ = static_cast<int>(outer.size());
    for (const Ring& hole : clean.holes) {
        holeStarts_.push_back(LinkRing(hole));
        alive_ += static_cast<int>(hole.size()) + 2;
    }
    // Bridge holes from the rightmost one leftwards so that each bridge only sees holes already merged.
    std::vector<std::pair<double, int>> order;
    for (int hs : holeStarts_) {
        int best = hs;
        int v = hs;
        do {
            if (x[v] > x[best] || (x[v] == x[best] && y[v] < y[best])) {
                best = v;
            }
            v = next_[v];
        } while (v != hs);
        order.push_back({x[best], best});
    }
    std::sort(order.begin(), order.end(), [](auto& l, auto& r) { return l.first > r.first; });
    for (auto& [unused, node] : order) {
        BridgeHole(node);
    }
    return true;
}

bool EarClipper::LocallyInside(int a, double bx, double by) const {
    const int p = prev_[a];
    const int n = next_[a];
    if (OrientNode(p, a, n) >= 0.0) {
        return Orient(x[a], y[a], x[n], y[n], bx, by) >= 0.0 && Orient(x[a], y[a], x[p], y[p], bx, by) <= 0.0;
    }
    return Orient(x[a], y[a], x[n], y[n], bx, by) >= 0.0 || Orient(x[a], y[a], x[p], y[p], bx, by) <= 0.0;
}

// Finds an outer-ring vertex visible from the hole's rightmost vertex: cast a ray to the right,
// take the nearest edge it hits, and among the vertices inside the triangle formed with that edge
// pick the one closest in angle to the ray.
int EarClipper::FindBridge(int m) {
    const double mx = x[m];
    const double my = y[m];
    double bestX = 1e300;
    int hitA = -1;
    int hitB = -1;
    int v = start_;
    do {
        const int w = next_[v];
        const double ay = y[v];
        const double by = y[w];
        // Only edges running upwards face a point on their left: this also picks the right side
        // of a bridge, whose two copies run in opposite directions.
        if (ay < by && ay <= my && my <= by) {
            // An end at the ray's height is hit exactly there: a rounded hit beside it would leave
            // that corner out of the triangle searched below, and the bridge could pass it by.
            const double ix = by == my ? x[w] : ay == my ? x[v] : x[v] + (my - ay) * (x[w] - x[v]) / (by - ay);
            if (ix >= mx && ix < bestX) {
                bestX = ix;
                hitA = v;
                hitB = w;
            }
        }
        v = w;
    } while (v != start_);
    if (hitA < 0) {
        // Hole not inside the outer ring (bad input): bridge to the nearest vertex so the result
        // stays a single ring.
        double bestD = 1e300;
        int best = start_;
        v = start_;
        do {
            const double d = (x[v] - mx) * (x[v] - mx) + (y[v] - my) * (y[v] - my);
            if (d < bestD) {
                bestD = d;
                best = v;
            }
            v = next_[v];
        } while (v != start_);
        return best;
    }
    // The end of the hit edge farther along the ray sees M across the triangle (M, I, P) unless a
    // vertex inside that triangle blocks the view; then the vertex closest in angle to the ray is
    // the one seen. Earlier bridges leave several copies of one point (P among them): only the
    // copy whose filled sector holds M may take this bridge, or the new bridge would cross the
    // ones already there and the triangles would cover the holes. So every copy is a candidate,
    // and each candidate must have M in its sector.
    const int p = x[hitA] > x[hitB] ? hitA : hitB;
    const double ix = bestX;
    const double iy = my;
    const double px = x[p];
    const double py = y[p];
    const bool ccw = Orient(mx, my, ix, iy, px, py) > 0.0;
    int best = -1;
    double bestTan = 1e300;
    double bestDist = 1e300;
    v = start_;
    do {
        if (x[v] >= mx) {
            const double o1 = Orient(mx, my, ix, iy, x[v], y[v]);
            const double o2 = Orient(ix, iy, px, py, x[v], y[v]);
            const double o3 = Orient(px, py, mx, my, x[v], y[v]);
            const bool inside = ccw ? (o1 >= 0 && o2 >= 0 && o3 >= 0) : (o1 <= 0 && o2 <= 0 && o3 <= 0);
            if (inside && LocallyInside(v, mx, my)) {
                const double dx = x[v] - mx;
                const double tan = dx > 0.0 ? std::abs(y[v] - my) / dx : 1e299;
                const double dist = dx * dx + (y[v] - my) * (y[v] - my);
                if (tan < bestTan || (tan == bestTan && dist < bestDist)) {
                    bestTan = tan;
                    bestDist = dist;
                    best = v;
                }
            }
        }
        v = next_[v];
    } while (v != start_);
    // No candidate passes only when rounding hides every sector: keep the end of the hit edge.
    return best >= 0 ? best : p;
}

void EarClipper::BridgeHole(int m) {
    const int p = FindBridge(m);
    const int m2 = AddNode(x[m], y[m]);
    const int p2 = AddNode(x[p], y[p]);
    const int pn = next_[p];
    const int mp = prev_[m];
    next_[p] = m;
    prev_[m] = p;
    next_[mp] = m2;
    prev_[m2] = mp;
    next_[m2] = p2;
    prev_[p2] = m2;
    next_[p2] = pn;
    prev_[pn] = p2;
}

bool EarClipper::IsEar(int b) const {
    const int a = prev_[b];
    const int c = next_[b];
    if (OrientNode(a, b, c) <= 0.0) {
        return false;
    }
    if (ReflexInside(a, b, c)) {
        return false;
    }
    // Bridges and touching rings put several nodes at one point; the ear must not reach into the
    // sector of any copy sitting at one of its corners.
    const double gx = (x[a] + x[b] + x[c]) / 3.0;
    const double gy = (y[a] + y[b] + y[c]) / 3.0;
    for (int p : duplicates_) {
        if (removed_[p] || p == a || p == b || p == c) {
            continue;
        }
        int q;
        int q1;
        int q2; // triangle corner q, with its sides towards q1 then q2 counter-clockwise
        if (Same(p, a)) {
            q = a, q1 = b, q2 = c;
        } else if (Same(p, b)) {
            q = b, q1 = c, q2 = a;
        } else if (Same(p, c)) {
            q = c, q1 = a, q2 = b;
        } else {
            continue;
        }
        auto strictlyInCorner = [&](int w) {
            return Orient(x[q], y[q], x[q1], y[q1], x[w], y[w]) > 0.0 && Orient(x[q], y[q], x[w], y[w], x[q2], y[q2]) > 0.0;
        };
        if (strictlyInCorner(next_[p]) || strictlyInCorner(prev_[p]) || LocallyInside(p, gx, gy)) {
            return false;
        }
    }
    return true;
}

int EarClipper::CellX(double px) const {
    const double cell = (px - gridX_) * cellScaleX_;
    // Not a number (a broken input point) goes to the first cell; it never blocks an ear.
    return !(cell > 0.0) ? 0 : cell >= gridSize_ - 1 ? gridSize_ - 1 : static_cast<int>(cell);
}

int EarClipper::CellY(double py) const {
    const double cell = (py - gridY_) * cellScaleY_;
    // Not a number (a broken input point) goes to the first cell; it never blocks an ear.
    return !(cell > 0.0) ? 0 : cell >= gridSize_ - 1 ? gridSize_ - 1 : static_cast<int>(cell);
}

// Buckets the reflex vertices into a square grid over their bounding box, about one per cell.
// The cell of a coordinate only grows with it, so every vertex inside a box lies in the cells
// between the cells of the box's corners.
void EarClipper::IndexReflex() {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int p : reflex_) {
        minX = std::min(minX, x[p]);
        maxX = std::max(maxX, x[p]);
        minY = std::min(minY, y[p]);
        maxY = std::max(maxY, y[p]);
    }
    gridSize_ = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(reflex_.size()))), 1, 512);
    gridX_ = minX;
    gridY_ = minY;
    cellScaleX_ = maxX > minX ? gridSize_ / (maxX - minX) : 0.0;
    cellScaleY_ = maxY > minY ? gridSize_ / (maxY - minY) : 0.0;
    cellStart_.assign(static_cast<size_t>(gridSize_) * gridSize_ + 1, 0);
    cellItems_.resize(reflex_.size());
    auto cellOf = [&](int p) { return CellY(y[p]) * gridSize_ + CellX(x[p]); };
    for (int p : reflex_) {
        ++cellStart_[cellOf(p) + 1];
    }
    for (size_t k = 1; k < cellStart_.size(); ++k) {
        cellStart_[k] += cellStart_[k - 1];
    }
    std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int p : reflex_) {
        cellItems_[fill[cellOf(p)]++] = p;
    }
}

// True when a reflex vertex other than a, b, c (and not at their positions) lies in the
// counter-clockwise triangle (a, b, c) or on its edges.
bool EarClipper::ReflexInside(int a, int b, int c) const {
    const double minX = std::min({x[a], x[b], x[c]});
    const double maxX = std::max({x[a], x[b], x[c]});
    const double minY = std::min({y[a], y[b], y[c]});
    const double maxY = std::max({y[a], y[b], y[c]});
    if (!(minX <= maxX) || !(minY <= maxY)) {
        return false; // not a number: no comparison with it holds
    }
    const int cx0 = CellX(minX), cx1 = CellX(maxX), cy0 = CellY(minY), cy1 = CellY(maxY);
    const int tri[3] = {a, b, c};
    for (int cy = cy0; cy <= cy1; ++cy) {
        // Long thin ears (from a hole to the outer ring) have large boxes: in each row of cells
        // visit only the columns the triangle reaches, widened by half a cell in y and one cell
        // in x so that rounding cannot leave a vertex out.
        int first = cx0;
        int last = cx1;
        if (cellScaleX_ > 0.0 && cellScaleY_ > 0.0 && cx1 - cx0 > 2) {
            const double half = 0.5 / cellScaleY_;
            const double y0 = cy == 0 ? minY : std::max(minY, gridY_ + cy / cellScaleY_ - half);
            const double y1 = cy == gridSize_ - 1 ? maxY : std::min(maxY, gridY_ + (cy + 1) / cellScaleY_ + half);
            double lo = 1e300;
            double hi = -1e300;
            for (int k = 0; k < 3; ++k) {
                double xa = x[tri[k]], ya = y[tri[k]], xb = x[tri[(k + 1) % 3]], yb = y[tri[(k + 1) % 3]];
                if (ya > yb) {
                    std::swap(xa, xb);
                    std::swap(ya, yb);
                }
                if (yb < y0 || ya > y1) {
                    continue;
                }
                const double t0 = yb > ya ? std::max(0.0, (y0 - ya) / (yb - ya)) : 0.0;
                const double t1 = yb > ya ? std::min(1.0, (y1 - ya) / (yb - ya)) : 1.0;
                const double xs0 = xa + (xb - xa) * t0;
                const double xs1 = xa + (xb - xa) * t1;
                lo = std::min({lo, xs0, xs1});
                hi = std::max({hi, xs0, xs1});
            }
            if (lo <= hi) {
                first = std::max(cx0, CellX(lo) - 1);
                last = std::min(cx1, CellX(hi) + 1);
            }
        }
        for (int cx = first; cx <= last; ++cx) {
            const int cell = cy * gridSize_ + cx;
            for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const int p = cellItems_[k];
                if (removed_[p] || p == a || p == b || p == c) {
                    continue;
                }
                const double px = x[p];
                const double py = y[p];
                if (px < minX || px > maxX || py < minY || py > maxY) {
                    continue;
                }
                if (Same(p, a) || Same(p, b) || Same(p, c)) {
                    continue; // coincident copies are judged by their sectors in IsEar
                }
                if (OrientNode(prev_[p], p, next_[p]) > 0.0) {
                    continue; // became convex
                }
                if (Orient(x[a], y[a], x[b], y[b], px, py) >= 0.0 && Orient(x[b], y[b], x[c], y[c], px, py) >= 0.0 &&
                    Orient(x[c], y[c], x[a], y[a], px, py) >= 0.0) {
                    return true;
                }
            }
        }
    }
    return false;
}

void EarClipper::Remove(int node) {
    next_[prev_[node]] = next_[node];
    prev_[next_[node]] = prev_[node];
    removed_[node] = 1;
    if (node == start_) {
        start_ = next_[node];
    }
    --alive_;
}

// Drops repeated and collinear (zero-area) vertices; true when anything changed.
bool EarClipper::FilterDegenerate() {
    bool changed = false;
    int v = start_;
    int guard = alive_ + 2;
    while (alive_ >= 3 && guard-- > 0) {
        const int p = prev_[v];
        const int n = next_[v];
        if (Same(v, n) || OrientNode(p, v, n) == 0.0) {
            Remove(v);
            changed = true;
            v = p;
            guard = alive_ + 2;
            continue;
        }
        v = n;
    }
    return changed;
}

void EarClipper::Clip(std::vector<IndexTriangle>& out) {
    duplicates_.clear();
    {
        std::vector<int> order;
        int v = start_;
        do {
            order.push_back(v);
            v = next_[v];
        } while (v != start_);
        std::sort(order.begin(), order.end(), [&](int l, int r) { return x[l] < x[r] || (x[l] == x[r] && y[l] < y[r]); });
        for (size_t k = 0; k + 1 < order.size(); ++k) {
            if (Same(order[k], order[k + 1])) {
                if (duplicates_.empty() || duplicates_.back() != order[k]) {
                    duplicates_.push_back(order[k]);
                }
                duplicates_.push_back(order[k + 1]);
            }
        }
    }
    reflex_.clear();
    {
        int v = start_;
        do {
            if (OrientNode(prev_[v], v, next_[v]) <= 0.0) {
                reflex_.push_back(v);
            }
            v = next_[v];
        } while (v != start_);
    }
    IndexReflex();
    int ear = start_;
    int stop = ear;
    int stalls = 0;
    while (alive_ >= 3) {
        const int a = prev_[ear];
        const int c = next_[ear];
        if (IsEar(ear)) {
            out.push_back({a, ear, c});
            Remove(ear);
            stalls = 0;
            // Skipping the next vertex spreads the clipping around and avoids fans of slivers.
            ear = next_[c];
            stop = ear;
            continue;
        }
        ear = c;
        if (ear != stop) {
            continue;
        }
        // A full lap without an ear: clean degenerate vertices, then as a last resort clip the
        // sharpest convex vertex so the loop always finishes.
        if (stalls == 0 && FilterDegenerate()) {
            stalls = 1;
            ear = start_;
            stop = ear;
            continue;
        }
        int best = -1;
        double bestO = 0.0;
        int v = start_;
        do {
            const double o = OrientNode(prev_[v], v, next_[v]);
            if (o > bestO) {
                bestO = o;
                best = v;
            }
            v = next_[v];
        } while (v != start_);
        if (best < 0) {
            break; // nothing with area remains
        }
        out.push_back({prev_[best], best, next_[best]});
        const int after = next_[best];
        Remove(best);
        stalls = 0;
        ear = after;
        stop = ear;
    }
}

} // namespace geom::detail
