#include "geometry/LinearCut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "geometry/RingCleanup.h"

namespace geom {

namespace {

// Edge kinds of the face walk: along the boundary, or along a chord towards +t or -t.
enum Kind : int { kBoundary = 0, kPlus = 1, kMinus = 2 };

constexpr double kFullTurn = 4.0; // pseudo-angle units
constexpr double kHalfTurn = 2.0;

// One place where the boundary meets the line: an original vertex lying on it, or the proper
// crossing of an edge (stored by the edge's first vertex).
struct Event {
    double t;
    int location;
    bool onEdge;
    bool togglePlus;  // parity change of the line pushed infinitesimally to the + side
    bool toggleMinus; // same for the - side
};

struct RingSpan {
    int start;
    int count;
    bool hole;
};

struct CycleSpan {
    int start;
    int count;
    double area;
    int testVertex; // for holes: the vertex farthest from the line, for containment tests
    int owner;      // for holes: index of the containing outer cycle
};

// Per-thread working memory: the cut runs every frame for the shredder, so buffers keep their
// capacity between calls instead of being reallocated.
struct Scratch {
    // Graph vertices: original vertices first, then inserted crossings.
    std::vector<double> x, y, dist, t;
    std::vector<int8_t> side;
    std::vector<int> next, chordPlus, chordMinus;
    std::vector<uint8_t> seenBoundary, seenPlus, seenMinus;
    std::vector<int> cycleOfPlus, cycleOfMinus;
    std::vector<int> stackPos, stamp;
    std::vector<RingSpan> rings;
    std::vector<double> ringAreas; // unsigned area of each loaded ring
    std::vector<Vec2> arc;         // output points before cleaning
    std::vector<Event> events;
    std::vector<int> eventVertex, chordStarts;
    std::vector<int> cycleVerts, loopStack, trace;
    std::vector<CycleSpan> cycles;
    std::vector<int> outers, holes;
    std::vector<std::pair<int, int>> grazing; // hole vertex touching the line, side of its hole
    int chordEnds[2] = {0, 0};                 // event locations of the first chord
    int chordVerts[2] = {0, 0};                // its graph vertices
};

Scratch& GetScratch() {
    thread_local Scratch scratch;
    return scratch;
}

class Cutter {
public:
    Cutter(Scratch& s) : s_(s) {}

    // Loads the outline; false when it has no outer ring with area.
    bool Load(const Polygon& poly);

    // One attempt with the line moved sideways by offset. False when the attempt could not reach
    // a consistent result (degenerate input); the caller then tries a nudged line.
    bool Run(Segment seg, double offset, CutResult& out);

    double Tolerance() const { return eps_; }

private:
    void LoadRing(const Ring& ring, bool hole);
    int VertexOfEvent(int k);
    double AngleTo(int v, int w) const;
    int ChooseNext(int v, int from, int kind) const;
    bool TraceAll(int& cycleCount);
    bool EmitCycle(int rawStart, int rawCount);
    double CycleArea(int start, int count) const;
    bool PointInCycle(const CycleSpan& c, double px, double py) const;
    void BuildOutput(CutResult& out);
    bool SplitByOneChord(CutResult& out);
    void NudgeGrazingVertices();
    // The phases of one attempt, in order.
    bool ClassifyVertices();
    void CollectEvents();
    void AddChords(double len, CutResult& out);
    bool TraceFaces();
    bool AreaIsConserved() const;
    bool AssignHoles();

    // The line of the current attempt: a point on it and its unit direction.
    double ax_ = 0.0, ay_ = 0.0;
    double ux_ = 0.0, uy_ = 0.0;

    Scratch& s_;
    int originalCount_ = 0;
    int vertexCount_ = 0;
    double signedArea_ = 0.0;
    double absAreaSum_ = 0.0;
    double eps_ = 0.0;
    double extent_ = 0.0;
    double areaTolerance_ = 0.0;
    double cleanTolerance_ = 0.0;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, maxAbs_ = 0;
};

void Cutter::LoadRing(const Ring& ring, bool hole) {
    const int n = static_cast<int>(ring.size());
    if (n < 3) {
        return;
    }
    const int start = static_cast<int>(s_.x.size());
    s_.x.resize(start + n);
    s_.y.resize(start + n);
    double* xs = s_.x.data() + start;
    double* ys = s_.y.data() + start;
    // Copy without consecutive repeats, accumulating the shoelace sum relative to the first point.
    int count = 0;
    double sum = 0.0;
    double lastX = 0.0;
    double lastY = 0.0;
    bool finite = true;
    for (int k = 0; k < n; ++k) {
        const double px = ring[k].x;
        const double py = ring[k].y;
        finite = finite && std::isfinite(px) && std::isfinite(py);
        if (count > 0 && px == lastX && py == lastY) {
            continue;
        }
        if (count > 0) {
            sum += (lastX - xs[0]) * (py - ys[0]) - (px - xs[0]) * (lastY - ys[0]);
        }
        xs[count] = lastX = px;
        ys[count] = lastY = py;
        ++count;
    }
    while (count > 1 && xs[count - 1] == xs[0] && ys[count - 1] == ys[0]) {
        --count;
    }
    const double area = 0.5 * sum;
    if (!finite || count < 3 || !(std::abs(area) > 0.0)) {
        s_.x.resize(start);
        s_.y.resize(start);
        return;
    }
    s_.x.resize(start + count);
    s_.y.resize(start + count);
    // Outer rings run counter-clockwise and holes clockwise, so the material is always on the left.
    if (hole ? area > 0.0 : area < 0.0) {
        std::reverse(s_.x.begin() + start, s_.x.end());
        std::reverse(s_.y.begin() + start, s_.y.end());
    }
    s_.rings.push_back({start, count, hole});
    s_.ringAreas.push_back(std::abs(area));
    signedArea_ += hole ? -std::abs(area) : std::abs(area);
    absAreaSum_ += std::abs(area);
}

bool Cutter::Load(const Polygon& poly) {
    s_.x.clear();
    s_.y.clear();
    s_.rings.clear();
    s_.ringAreas.clear();
    signedArea_ = 0.0;
    absAreaSum_ = 0.0;
    LoadRing(poly.outer, false);
    if (s_.rings.empty()) {
        return false;
    }
    for (const Ring& hole : poly.holes) {
        LoadRing(hole, true);
    }
    originalCount_ = static_cast<int>(s_.x.size());
    minX_ = maxX_ = s_.x[0];
    minY_ = maxY_ = s_.y[0];
    for (int i = 0; i < originalCount_; ++i) {
        minX_ = std::min(minX_, s_.x[i]);
        maxX_ = std::max(maxX_, s_.x[i]);
        minY_ = std::min(minY_, s_.y[i]);
        maxY_ = std::max(maxY_, s_.y[i]);
    }
    maxAbs_ = std::max({std::abs(minX_), std::abs(maxX_), std::abs(minY_), std::abs(maxY_)});
    extent_ = std::max(maxX_ - minX_, maxY_ - minY_);
    eps_ = detail::SnapTolerance(extent_, maxAbs_);
    cleanTolerance_ = detail::CleanTolerance(extent_, maxAbs_);
    areaTolerance_ = eps_ * eps_;
    return true;
}

int Cutter::VertexOfEvent(int k) {
    int& v = s_.eventVertex[k];
    if (v >= 0) {
        return v;
    }
    const Event& e = s_.events[k];
    if (!e.onEdge) {
        v = e.location;
        return v;
    }
    // Insert the crossing point into the edge location -> next(location).
    const int i = e.location;
    const int j = s_.next[i];
    const double alpha = s_.dist[i] / (s_.dist[i] - s_.dist[j]);
    v = vertexCount_++;
    s_.x.push_back(s_.x[i] + (s_.x[j] - s_.x[i]) * alpha);
    s_.y.push_back(s_.y[i] + (s_.y[j] - s_.y[i]) * alpha);
    s_.dist.push_back(0.0);
    s_.t.push_back(e.t);
    s_.side.push_back(0);
    s_.next.push_back(j);
    s_.next[i] = v;
    s_.chordPlus.push_back(-1);
    s_.chordMinus.push_back(-1);
    return v;
}

// Monotonic stand-in for atan2 in [0, 4): a quarter turn per unit. Only the order of directions
// matters for the face walk, and this is much cheaper.
inline double PseudoAngle(double dx, double dy) {
    if (dy >= 0.0) {
        return dx >= 0.0 ? dy / (dx + dy) : 1.0 - dx / (dy - dx);
    }
    return dx < 0.0 ? 2.0 - dy / (-dx - dy) : 3.0 + dx / (dx - dy);
}

// Direction from on-line vertex v to its neighbour w, as a pseudo-angle in [0, 4) measured from
// the cut direction. Decided from the side classification first so that snapping stays consistent.
double Cutter::AngleTo(int v, int w) const {
    if (s_.side[w] == 0) {
        if (s_.t[w] > s_.t[v]) {
            return 0.0;
        }
        if (s_.t[w] < s_.t[v]) {
            return kHalfTurn;
        }
    }
    const double dx = s_.t[w] - s_.t[v];
    const double dy = s_.dist[w] - s_.dist[v];
    if (dx == 0.0 && dy == 0.0) {
        return 0.0;
    }
    return PseudoAngle(dx, dy);
}

// At a vertex where chords meet the boundary, picks the next edge of the face walk: the first one
// clockwise from the edge we arrived by, which keeps the face on the left.
int Cutter::ChooseNext(int v, int from, int kind) const {
    const bool onlyPlus = s_.chordMinus[v] < 0;
    const bool onlyMinus = s_.chordPlus[v] < 0;
    if (v >= originalCount_ && (onlyPlus || onlyMinus)) {
        // An inserted crossing has the boundary passing from one side to the other and one chord
        // on its inner side: the walk turns onto the chord when it comes along the boundary and
        // back onto the boundary when it comes along the chord.
        return kind == kBoundary ? (onlyPlus ? kPlus : kMinus) : kBoundary;
    }
    double back;
    if (kind == kPlus) {
        back = kHalfTurn;
    } else if (kind == kMinus) {
        back = 0.0;
    } else {
        back = AngleTo(v, from);
    }
    double best = 1e300;
    int nextKind = kBoundary;
    auto consider = [&](int candidateKind, double angle) {
        double delta = back - angle;
        if (delta <= 0.0) {
            delta += kFullTurn;
        }
        if (delta < best) {
            best = delta;
            nextKind = candidateKind;
        }
    };
    consider(kBoundary, AngleTo(v, s_.next[v]));
    if (s_.chordPlus[v] >= 0 && kind != kMinus) {
        consider(kPlus, 0.0);
    }
    if (s_.chordMinus[v] >= 0 && kind != kPlus) {
        consider(kMinus, kHalfTurn);
    }
    return nextKind;
}

// Walks every face of the graph (boundary edges with the material on their left, cut chords both
// ways), always taking the next edge clockwise from the way we came in: that keeps the face on
// the left and gives each piece's rings.
bool Cutter::TraceAll(int& cycleCount) {
    const int m = vertexCount_;
    s_.seenBoundary.assign(m, 0);
    s_.seenPlus.assign(m, 0);
    s_.seenMinus.assign(m, 0);
    s_.cycleOfPlus.assign(m, -1);
    s_.cycleOfMinus.assign(m, -1);
    s_.stamp.assign(m, -1);
    s_.cycleVerts.clear();
    s_.cycles.clear();
    cycleCount = 0;
    for (int startV = 0; startV < m; ++startV) {
        if (s_.seenBoundary[startV]) {
            continue;
        }
        s_.trace.clear();
        bool pinched = false;
        int from = startV;
        int kind = kBoundary;
        const int traceId = cycleCount++;
        int guard = 0;
        for (;;) {
            if (++guard > 4 * m + 8) {
                return false;
            }
            int to;
            if (kind == kBoundary) {
                // Run along the boundary until a vertex where a chord meets it. Raw pointers: the
                // byte stores would otherwise make the compiler reload every vector.
                uint8_t* seen = s_.seenBoundary.data();
                const int* next = s_.next.data();
                const int* plus = s_.chordPlus.data();
                const int* minus = s_.chordMinus.data();
                if (s_.trace.size() + static_cast<size_t>(m) + 1 > s_.trace.capacity()) {
                    s_.trace.reserve(s_.trace.size() + static_cast<size_t>(m) + 1);
                }
                size_t length = s_.trace.size();
                s_.trace.resize(s_.trace.capacity());
                int* trace = s_.trace.data();
                for (;;) {
                    seen[from] = 1;
                    trace[length++] = from;
                    const int w = next[from];
                    if (w == startV || plus[w] >= 0 || minus[w] >= 0) {
                        to = w;
                        break;
                    }
                    if (seen[w] || ++guard > 4 * m + 8) {
                        s_.trace.resize(length);
                        return false;
                    }
                    from = w;
                }
                s_.trace.resize(length);
            } else if (kind == kPlus) {
                s_.seenPlus[from] = 1;
                s_.cycleOfPlus[from] = traceId;
                to = s_.chordPlus[from];
            } else {
                s_.seenMinus[from] = 1;
                s_.cycleOfMinus[from] = traceId;
                to = s_.chordMinus[from];
            }
            if (kind != kBoundary) {
                s_.trace.push_back(from);
            }
            // Choose the outgoing edge at `to`.
            const int v = to;
            int nextKind = kBoundary;
            if (s_.chordPlus[v] >= 0 || s_.chordMinus[v] >= 0) {
                // A walk through the same chord end twice is a pinch, split when recorded.
                if (s_.stamp[v] == traceId) {
                    pinched = true;
                }
                s_.stamp[v] = traceId;
                nextKind = ChooseNext(v, from, kind);
            }
            if (v == startV && nextKind == kBoundary) {
                break; // closed
            }
            const bool seen = nextKind == kBoundary ? s_.seenBoundary[v] : nextKind == kPlus ? s_.seenPlus[v] : s_.seenMinus[v];
            if (seen) {
                return false; // inconsistent embedding
            }
            from = v;
            kind = nextKind;
        }
        if (!pinched) {
            CycleSpan c{static_cast<int>(s_.cycleVerts.size()), static_cast<int>(s_.trace.size()), 0.0, -1, -1};
            if (c.count >= 3) {
                s_.cycleVerts.insert(s_.cycleVerts.end(), s_.trace.begin(), s_.trace.end());
                c.area = CycleArea(c.start, c.count);
                s_.cycles.push_back(c);
            }
        } else if (!EmitCycle(0, static_cast<int>(s_.trace.size()))) {
            return false;
        }
    }
    // Every chord must have been walked both ways.
    for (int v : s_.chordStarts) {
        const int w = s_.chordPlus[v];
        if (w >= 0 && (!s_.seenPlus[v] || !s_.seenMinus[w])) {
            return false;
        }
    }
    return true;
}

double Cutter::CycleArea(int start, int count) const {
    const int* idx = s_.cycleVerts.data() + start;
    const double ox = s_.x[idx[0]];
    const double oy = s_.y[idx[0]];
    double sum = 0.0;
    double px = 0.0;
    double py = 0.0;
    for (int k = 1; k < count; ++k) {
        const double qx = s_.x[idx[k]] - ox;
        const double qy = s_.y[idx[k]] - oy;
        sum += px * qy - qx * py;
        px = qx;
        py = qy;
    }
    return 0.5 * sum;
}

// Splits the traced walk at any vertex it visits twice (a hole pinched against the cut) into
// separate simple loops, and records them.
bool Cutter::EmitCycle(int rawStart, int rawCount) {
    s_.stackPos.resize(vertexCount_, -1);
    std::vector<int>& stack = s_.loopStack;
    stack.clear();
    auto record = [&](const int* verts, int count) {
        if (count < 3) {
            return; // zero-area back-and-forth
        }
        CycleSpan c{static_cast<int>(s_.cycleVerts.size()), count, 0.0, -1, -1};
        s_.cycleVerts.insert(s_.cycleVerts.end(), verts, verts + count);
        c.area = CycleArea(c.start, c.count);
        s_.cycles.push_back(c);
    };
    for (int k = 0; k < rawCount; ++k) {
        const int v = s_.trace[rawStart + k];
        const int pos = s_.stackPos[v];
        if (pos >= 0) {
            // stack[pos..] is a closed loop through v.
            record(stack.data() + pos, static_cast<int>(stack.size()) - pos);
            for (size_t q = pos + 1; q < stack.size(); ++q) {
                s_.stackPos[stack[q]] = -1;
            }
            stack.resize(pos + 1);
            continue;
        }
        s_.stackPos[v] = static_cast<int>(stack.size());
        stack.push_back(v);
    }
    record(stack.data(), static_cast<int>(stack.size()));
    for (int v : stack) {
        s_.stackPos[v] = -1;
    }
    return true;
}

bool Cutter::PointInCycle(const CycleSpan& c, double px, double py) const {
    bool inside = false;
    const int* idx = s_.cycleVerts.data() + c.start;
    for (int i = 0, j = c.count - 1; i < c.count; j = i++) {
        const double xi = s_.x[idx[i]];
        const double yi = s_.y[idx[i]];
        const double xj = s_.x[idx[j]];
        const double yj = s_.y[idx[j]];
        if ((yi > py) != (yj > py)) {
            const double xc = xi + (py - yi) * (xj - xi) / (yj - yi);
            if (px < xc) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool Cutter::Run(Segment seg, double offset, CutResult& out) {
    out.cutSegments.clear();
    out.pieces.clear();
    const double ax0 = seg.a.x;
    const double ay0 = seg.a.y;
    const double dx = static_cast<double>(seg.b.x) - ax0;
    const double dy = static_cast<double>(seg.b.y) - ay0;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > eps_) || !std::isfinite(len)) {
        return true; // zero-length (or unusable) stroke: nothing to cut
    }
    ux_ = dx / len;
    uy_ = dy / len;
    // The offset nudges the line sideways (only used to get out of degenerate configurations).
    ax_ = ax0 - uy_ * offset;
    ay_ = ay0 + ux_ * offset;
    if (!ClassifyVertices()) {
        return true; // the line misses
    }
    CollectEvents();
    if (s_.events.size() < 2) {
        return true;
    }
    AddChords(len, out);
    if (out.cutSegments.empty()) {
        return true;
    }
    if (out.cutSegments.size() == 1 && s_.chordEnds[0] < s_.rings[0].count && s_.chordEnds[1] < s_.rings[0].count &&
        SplitByOneChord(out)) {
        return true;
    }
    if (!TraceFaces() || !AreaIsConserved() || !AssignHoles()) {
        return false;
    }
    NudgeGrazingVertices();
    BuildOutput(out);
    return !out.pieces.empty();
}

// Restores the original vertices (an earlier attempt may have inserted crossings), links the
// rings and measures every vertex against the line. False when all of them lie on one side.
bool Cutter::ClassifyVertices() {
    s_.x.resize(originalCount_);
    s_.y.resize(originalCount_);
    vertexCount_ = originalCount_;
    const int n = originalCount_;
    s_.dist.resize(n);
    s_.t.resize(n);
    s_.side.resize(n);
    s_.next.resize(n);
    s_.chordPlus.assign(n, -1);
    s_.chordMinus.assign(n, -1);
    int positives = 0;
    int negatives = 0;
    {
        // Raw pointers: the int8_t stores would otherwise force the vectors to be reloaded.
        const double* xs = s_.x.data();
        const double* ys = s_.y.data();
        double* dist = s_.dist.data();
        double* ts = s_.t.data();
        int8_t* sides = s_.side.data();
        const double eps = eps_;
        const double ux = ux_;
        const double uy = uy_;
        const double ax = ax_;
        const double ay = ay_;
        for (int i = 0; i < n; ++i) {
            const double rx = xs[i] - ax;
            const double ry = ys[i] - ay;
            const double d = ux * ry - uy * rx;
            dist[i] = d;
            ts[i] = ux * rx + uy * ry;
            const int sd = (d > eps) - (d < -eps);
            sides[i] = static_cast<int8_t>(sd);
            positives += sd > 0;
            negatives += sd < 0;
        }
    }
    if (positives == n || negatives == n) {
        return false;
    }
    int* next = s_.next.data();
    for (const RingSpan& r : s_.rings) {
        const int last = r.start + r.count - 1;
        for (int i = r.start; i < last; ++i) {
            next[i] = i + 1;
        }
        next[last] = r.start;
    }
    return true;
}

// The places where the boundary meets the line, sorted along it; holes that only graze the line
// at one vertex are set aside instead.
void Cutter::CollectEvents() {
    s_.events.clear();
    s_.grazing.clear();
    const int8_t* sides = s_.side.data();
    for (const RingSpan& r : s_.rings) {
        for (int k = 0; k < r.count; ++k) {
            const int i = r.start + k;
            const int j = k + 1 == r.count ? r.start : i + 1;
            const int8_t si = sides[i];
            const int8_t sj = sides[j];
            if (si == sj && si != 0) {
                continue; // the common case: both ends on the same side
            }
            if (si == 0) {
                const int prev = k == 0 ? r.start + r.count - 1 : i - 1;
                const int8_t sp = sides[prev];
                const int8_t sn = sj;
                // A hole grazing the line at a single vertex stays a hole of the piece beside it;
                // the vertex is later moved clear of the cut so the rings cannot touch.
                if (r.hole && sp == sn && sp != 0) {
                    s_.grazing.push_back({i, sp});
                    continue;
                }
                s_.events.push_back({s_.t[i], i, false, ((sp > 0) + (sn > 0)) % 2 == 1, ((sp < 0) + (sn < 0)) % 2 == 1});
            } else if (si == -sj) {
                const double alpha = s_.dist[i] / (s_.dist[i] - s_.dist[j]);
                const double te = s_.t[i] + (s_.t[j] - s_.t[i]) * alpha;
                s_.events.push_back({te, i, true, true, true});
            }
        }
    }
    if (s_.events.size() < 2) {
        return;
    }
    std::sort(s_.events.begin(), s_.events.end(), [](const Event& l, const Event& r) {
        return l.t < r.t || (l.t == r.t && l.location < r.location);
    });
}

// Every stretch between consecutive events that lies inside the outline (on both sides of the
// line) and within the segment becomes a chord of the face graph and a cut segment.
void Cutter::AddChords(double len, CutResult& out) {
    const int eventCount = static_cast<int>(s_.events.size());
    s_.eventVertex.assign(eventCount, -1);
    s_.chordStarts.clear();
    bool insidePlus = false;
    bool insideMinus = false;
    for (int k = 0; k + 1 < eventCount; ++k) {
        insidePlus ^= s_.events[k].togglePlus;
        insideMinus ^= s_.events[k].toggleMinus;
        const double t0 = s_.events[k].t;
        const double t1 = s_.events[k + 1].t;
        // Only stretches bounded by crossings on both ends and lying within the segment count.
        if (!(insidePlus && insideMinus) || t1 - t0 <= eps_ || t0 < -eps_ || t1 > len + eps_) {
            continue;
        }
        if (out.cutSegments.empty()) {
            s_.chordEnds[0] = s_.events[k].location;
            s_.chordEnds[1] = s_.events[k + 1].location;
        }
        const int v0 = VertexOfEvent(k);
        const int v1 = VertexOfEvent(k + 1);
        if (out.cutSegments.empty()) {
            s_.chordVerts[0] = v0;
            s_.chordVerts[1] = v1;
        }
        s_.chordPlus[v0] = v1;
        s_.chordMinus[v1] = v0;
        s_.chordStarts.push_back(v0);
        out.cutSegments.push_back({{static_cast<float>(ax_ + ux_ * t0), static_cast<float>(ay_ + uy_ * t0)},
                                   {static_cast<float>(ax_ + ux_ * t1), static_cast<float>(ay_ + uy_ * t1)}});
    }
}

// Traces the faces; chords that only slit a face (both sides in the same walk) are dropped and
// the faces traced again. False when the walk finds no consistent embedding.
bool Cutter::TraceFaces() {
    int cycleCount = 0;
    for (int round = 0;; ++round) {
        if (round > 8 || !TraceAll(cycleCount)) {
            return false;
        }
        bool removed = false;
        for (int v : s_.chordStarts) {
            const int w = s_.chordPlus[v];
            if (w >= 0 && s_.cycleOfPlus[v] == s_.cycleOfMinus[w]) {
                s_.chordPlus[v] = -1;
                s_.chordMinus[w] = -1;
                removed = true;
            }
        }
        if (!removed) {
            return true;
        }
    }
}

// Area bookkeeping: every loop's signed area must add up to the original.
bool Cutter::AreaIsConserved() const {
    double total = 0.0;
    for (const CycleSpan& c : s_.cycles) {
        total += c.area;
    }
    return !(std::abs(total - signedArea_) > 1e-9 * absAreaSum_ + eps_ * extent_);
}

// Sorts the loops into outer rings and holes and gives each hole the smallest outer loop around
// it. False when there is no outer loop or a hole lies outside every piece (invalid input).
bool Cutter::AssignHoles() {
    s_.outers.clear();
    s_.holes.clear();
    for (int c = 0; c < static_cast<int>(s_.cycles.size()); ++c) {
        const double a = s_.cycles[c].area;
        if (a > areaTolerance_) {
            s_.outers.push_back(c);
        } else if (a < -areaTolerance_) {
            s_.holes.push_back(c);
        }
    }
    if (s_.outers.empty()) {
        return false;
    }
    for (int h : s_.holes) {
        CycleSpan& hole = s_.cycles[h];
        int best = -1;
        double bestDist = -1.0;
        for (int k = 0; k < hole.count; ++k) {
            const int v = s_.cycleVerts[hole.start + k];
            const double d = std::abs(s_.dist[v]);
            if (d > bestDist) {
                bestDist = d;
                best = v;
            }
        }
        hole.testVertex = best;
        double ownerArea = 1e300;
        for (int o : s_.outers) {
            const CycleSpan& outer = s_.cycles[o];
            if (outer.area < ownerArea && PointInCycle(outer, s_.x[best], s_.y[best])) {
                ownerArea = outer.area;
                hole.owner = o;
            }
        }
        if (hole.owner < 0) {
            return false;
        }
    }
    return true;
}

// Number of vertices on the boundary walk from `from` to `to` inclusive; -1 if `to` is not reached.
int ArcLength(const int* next, int from, int to, int limit) {
    int count = 1;
    for (int v = from; v != to; v = next[v]) {
        if (++count > limit) {
            return -1;
        }
    }
    return count;
}

// Writes the walk's points as floats and returns twice its signed area closed back to `from`,
// measured about (ox, oy). Two partial sums keep the dependency chain short.
double FillArc(const double* xs, const double* ys, const int* next, int from, int count, double ox, double oy, Vec2* out) {
    double sum0 = 0.0;
    double sum1 = 0.0;
    const double fx = xs[from] - ox;
    const double fy = ys[from] - oy;
    double px = fx;
    double py = fy;
    int v = from;
    out[0] = {static_cast<float>(xs[v]), static_cast<float>(ys[v])};
    for (int k = 1; k < count; ++k) {
        v = next[v];
        const double qx = xs[v] - ox;
        const double qy = ys[v] - oy;
        const double c = px * qy - qx * py;
        if (k & 1) {
            sum1 += c;
        } else {
            sum0 += c;
        }
        px = qx;
        py = qy;
        out[k] = {static_cast<float>(xs[v]), static_cast<float>(ys[v])};
    }
    return sum0 + sum1 + (px * fy - fx * py);
}

// Grazing hole vertices only belong to their hole ring: push each one a little into the hole's
// side so that the hole stays strictly inside its piece after rounding to float.
void Cutter::NudgeGrazingVertices() {
    for (const auto& [v, sideOfHole] : s_.grazing) {
        const double shift = sideOfHole * 2.0 * eps_ - s_.dist[v];
        s_.x[v] += -uy_ * shift;
        s_.y[v] += ux_ * shift;
    }
}

// The common case: one chord with both ends on the outer ring. It always separates the outline
// into the two boundary arcs closed by the chord, so no face walk is needed.
bool Cutter::SplitByOneChord(CutResult& out) {
    const int ends[2] = {s_.chordVerts[0], s_.chordVerts[1]};
    NudgeGrazingVertices();
    Polygon pieces[2];
    double areas[2];
    const double ox = s_.x[ends[0]];
    const double oy = s_.y[ends[0]];
    const int limit = vertexCount_ + 2;
    for (int side = 0; side < 2; ++side) {
        const int from = ends[side];
        const int to = ends[1 - side];
        Ring& ring = pieces[side].outer;
        const int count = ArcLength(s_.next.data(), from, to, limit);
        if (count < 0) {
            return false;
        }
        if (s_.arc.size() < static_cast<size_t>(count)) {
            s_.arc.resize(static_cast<size_t>(count) * 2);
        }
        const double sum = FillArc(s_.x.data(), s_.y.data(), s_.next.data(), from, count, ox, oy, s_.arc.data());
        areas[side] = 0.5 * sum;
        const auto [first, kept] = detail::CleanPoints(s_.arc.data(), static_cast<size_t>(count), cleanTolerance_);
        if (kept < 3 || !(areas[side] > areaTolerance_)) {
            return false;
        }
        ring.assign(s_.arc.begin() + static_cast<std::ptrdiff_t>(first), s_.arc.begin() + static_cast<std::ptrdiff_t>(first + kept));
        if (kept != static_cast<size_t>(count) && !(RingArea(ring) > 0.0)) {
            return false;
        }
    }
    const double outerArea = s_.ringAreas[0];
    if (std::abs(areas[0] + areas[1] - outerArea) > 1e-9 * absAreaSum_ + eps_ * extent_) {
        return false;
    }
    // Holes the chord does not touch go to the piece around them.
    for (size_t r = 1; r < s_.rings.size(); ++r) {
        const RingSpan& span = s_.rings[r];
        int best = span.start;
        for (int k = span.start; k < span.start + span.count; ++k) {
            if (std::abs(s_.dist[k]) > std::abs(s_.dist[best])) {
                best = k;
            }
        }
        const Vec2 probe{static_cast<float>(s_.x[best]), static_cast<float>(s_.y[best])};
        Ring hole;
        hole.reserve(span.count);
        for (int k = span.start; k < span.start + span.count; ++k) {
            hole.push_back({static_cast<float>(s_.x[k]), static_cast<float>(s_.y[k])});
        }
        detail::CleanRing(hole, cleanTolerance_);
        if (hole.size() < 3 || !(RingArea(hole) < 0.0)) {
            continue; // nothing left of it (only a broken input gets here)
        }
        pieces[PointInRing(pieces[0].outer, probe) ? 0 : 1].holes.push_back(std::move(hole));
    }
    out.pieces.reserve(2);
    out.pieces.push_back(std::move(pieces[0]));
    out.pieces.push_back(std::move(pieces[1]));
    return true;
}

void Cutter::BuildOutput(CutResult& out) {
    const double cleanTolerance = cleanTolerance_;
    // Converts a loop to a float ring and cleans it; `changed` tells whether cleaning removed points.
    auto makeRing = [&](const CycleSpan& c, bool& changed) {
        if (s_.arc.size() < static_cast<size_t>(c.count)) {
            s_.arc.resize(static_cast<size_t>(c.count) * 2);
        }
        Vec2* pts = s_.arc.data();
        const int* idx = s_.cycleVerts.data() + c.start;
        const double* xs = s_.x.data();
        const double* ys = s_.y.data();
        for (int k = 0; k < c.count; ++k) {
            pts[k] = {static_cast<float>(xs[idx[k]]), static_cast<float>(ys[idx[k]])};
        }
        const auto [first, kept] = detail::CleanPoints(pts, static_cast<size_t>(c.count), cleanTolerance);
        changed = kept != static_cast<size_t>(c.count);
        return Ring(pts + first, pts + first + kept);
    };
    out.pieces.reserve(s_.outers.size());
    for (int o : s_.outers) {
        Polygon piece;
        bool changed = false;
        piece.outer = makeRing(s_.cycles[o], changed);
        if (piece.outer.size() < 3 || (changed && !(RingArea(piece.outer) > 0.0))) {
            continue;
        }
        for (int h : s_.holes) {
            if (s_.cycles[h].owner != o) {
                continue;
            }
            Ring hole = makeRing(s_.cycles[h], changed);
            // Rounding to float can flip or flatten a hole at the coordinates' resolution: such a
            // hole has no measurable area and is dropped.
            if (hole.size() >= 3 && RingArea(hole) < 0.0) {
                piece.holes.push_back(std::move(hole));
            }
        }
        out.pieces.push_back(std::move(piece));
    }
}

} // namespace

CutResult LinearCut(const Polygon& poly, Segment s) {
    CutResult result;
    Scratch& scratch = GetScratch();
    Cutter cutter(scratch);
    if (!cutter.Load(poly)) {
        return result;
    }
    // A degenerate configuration is retried with the line nudged by a few tolerances; if nothing
    // works the outline is left uncut rather than cut wrongly.
    static constexpr double kNudges[] = {0.0, 3.0, -3.0, 17.0, -17.0, 101.0};
    for (double nudge : kNudges) {
        if (cutter.Run(s, nudge * cutter.Tolerance(), result)) {
            return result;
        }
    }
    result.cutSegments.clear();
    result.pieces.clear();
    return result;
}

} // namespace geom
