// Cutting cost against a general polygon clipper doing the same split (intersection and difference
// with a large rectangle on one side of the cut line), plus decomposition cost.

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include "InstructionCount.h"
#include "geometry/Box2DParts.h"
#include "geometry/ConvexDecompose.h"
#include "geometry/LinearCut.h"

namespace {

using namespace geom;

constexpr double kAngle = 0.3; // cut direction, radians: through the centre, not along an axis

Ring RegularRing(int n, float radius, bool clockwise) {
    Ring r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * (clockwise ? n - i : i) / n;
        r.push_back({radius * static_cast<float>(std::cos(a)), radius * static_cast<float>(std::sin(a))});
    }
    return r;
}

Polygon Regular(int n, bool hole) {
    Polygon p;
    p.outer = RegularRing(n, 1.0f, false);
    if (hole) {
        p.holes.push_back(RegularRing(n, 0.5f, true));
    }
    return p;
}

Segment Stroke() {
    const float c = static_cast<float>(std::cos(kAngle)) * 2.0f;
    const float s = static_cast<float>(std::sin(kAngle)) * 2.0f;
    return {{-c, -s}, {c, s}};
}

// Calls made in the counted stretches, over every run of a benchmark (the trial runs included):
// what the callgrind pass divides its count by. One counter per benchmark and argument.
int64_t& CallsCounted(const char* benchmark, bool hole, const benchmark::State& state) {
    static std::map<std::tuple<std::string, bool, int64_t>, int64_t> calls;
    return calls[{benchmark, hole, state.range(0)}];
}

void RunLinearCut(benchmark::State& state, bool hole) {
    const Polygon p = Regular(static_cast<int>(state.range(0)), hole);
    const Segment s = Stroke();
    SLICE_CALLGRIND_BEGIN();
    for (auto _ : state) {
        CutResult r = LinearCut(p, s);
        benchmark::DoNotOptimize(r.pieces.data());
        if (r.pieces.size() != 2) {
            state.SkipWithError("expected two pieces");
            break;
        }
    }
    SLICE_CALLGRIND_END();
    state.counters["calls_counted"] = static_cast<double>(CallsCounted("cut", hole, state) += state.iterations());
}

constexpr double kClipperScale = 1 << 20;

ClipperLib::Path ToPath(const Ring& r) {
    ClipperLib::Path path;
    for (Vec2 v : r) {
        path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * kClipperScale)), static_cast<ClipperLib::cInt>(std::llround(v.y * kClipperScale))});
    }
    return path;
}

void RunClipperSplit(benchmark::State& state, bool hole) {
    const Polygon p = Regular(static_cast<int>(state.range(0)), hole);
    ClipperLib::Paths subject{ToPath(p.outer)};
    for (const Ring& h : p.holes) {
        subject.push_back(ToPath(h));
    }
    // Half-plane left of the cut line as a large rectangle.
    const double ux = std::cos(kAngle);
    const double uy = std::sin(kAngle);
    const double nx = -uy;
    const double ny = ux;
    const double far = 10.0;
    auto pt = [&](double x, double y) {
        return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(x * kClipperScale)), static_cast<ClipperLib::cInt>(std::llround(y * kClipperScale)));
    };
    const ClipperLib::Path halfPlane{pt(-far * ux, -far * uy), pt(far * ux, far * uy), pt(far * ux + far * nx, far * uy + far * ny),
                                     pt(-far * ux + far * nx, -far * uy + far * ny)};
    SLICE_CALLGRIND_BEGIN();
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(halfPlane, ClipperLib::ptClip, true);
        ClipperLib::Paths inside;
        ClipperLib::Paths outside;
        clipper.Execute(ClipperLib::ctIntersection, inside, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
        clipper.Execute(ClipperLib::ctDifference, outside, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(inside.data());
        benchmark::DoNotOptimize(outside.data());
    }
    SLICE_CALLGRIND_END();
    state.counters["calls_counted"] = static_cast<double>(CallsCounted("clipper", hole, state) += state.iterations());
}

void BM_LinearCut(benchmark::State& state) { RunLinearCut(state, false); }
void BM_ClipperSplit(benchmark::State& state) { RunClipperSplit(state, false); }
void BM_LinearCutHole(benchmark::State& state) { RunLinearCut(state, true); }
void BM_ClipperSplitHole(benchmark::State& state) { RunClipperSplit(state, true); }

// A concave star with a hole: the general path (bridging, ear clipping, merging).
Polygon Star(int n) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const float r = i % 2 == 0 ? 1.0f : 0.7f;
        p.outer.push_back({r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a))});
    }
    p.holes.push_back(RegularRing(std::max(3, n / 4), 0.3f, true));
    return p;
}

// Decompositions made in the counted stretch, over every run of the benchmark (the trial runs
// included): what the callgrind pass divides its count by.
int64_t decompositionsCounted = 0;

void BM_ConvexDecompose(benchmark::State& state) {
    const Polygon p = Star(static_cast<int>(state.range(0)));
    SLICE_CALLGRIND_BEGIN();
    for (auto _ : state) {
        std::vector<Ring> parts = ConvexDecompose(p, 8);
        benchmark::DoNotOptimize(parts.data());
    }
    SLICE_CALLGRIND_END();
    decompositionsCounted += state.iterations();
    state.counters["calls_counted"] = static_cast<double>(decompositionsCounted);
}

void BM_PrepareBox2DParts(benchmark::State& state) {
    const Polygon p = Star(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Vec2 centroid;
        std::vector<Ring> parts = PrepareBox2DParts(p, &centroid);
        benchmark::DoNotOptimize(parts.data());
    }
}

BENCHMARK(BM_LinearCut)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_ClipperSplit)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_LinearCutHole)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_ClipperSplitHole)->Arg(8)->Arg(64)->Arg(512);
BENCHMARK(BM_ConvexDecompose)->Arg(8)->Arg(64)->Arg(512)->Arg(1024)->Arg(2048)->Arg(4096);
BENCHMARK(BM_PrepareBox2DParts)->Arg(8)->Arg(64)->Arg(512);

} // namespace

BENCHMARK_MAIN();
