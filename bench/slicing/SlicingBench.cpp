#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

#include "InstructionCount.h"
#include "core/Random.h"
#include "core/World.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/PolygonRenderer.h"
#include "slicing/Slicer.h"

using namespace core;

namespace {

constexpr int kPieceLayer = 10;

// A pile of pieces on screen like the ones the shredder sees: irregular hexagons in a narrow band
// that one long segment crosses.
void BuildPieces(World& w, int count) {
    Random::InitState(7);
    for (int i = 0; i < count; ++i) {
        GameObject* o = w.CreateObject("Piece");
        o->SetActive(false);
        o->layer = kPieceLayer;
        o->SetLocalPosition({Random::Range(-2.6f, 2.6f), Random::Range(-0.08f, 0.08f), 0});
        o->SetLocalRotation(Random::Range(0.0f, 360.0f));
        geom::Polygon p;
        const float r = Random::Range(0.12f, 0.3f);
        for (int k = 0; k < 6; ++k) {
            const float a = k * kPi / 3 + Random::Range(-0.3f, 0.3f);
            const float rr = r * Random::Range(0.7f, 1.0f);
            p.outer.push_back({rr * std::cos(a), rr * std::sin(a)});
        }
        o->AddComponent<Sliceable2D>()->SetOutline(p);
        o->AddComponent<PolygonCollider2D>(p);
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<PolygonRenderer>()->SetOutline(p);
        o->SetActive(true);
    }
}

// Slice-all of `count` pieces, one segment crossing most of them, including building the new
// pieces' Box2D bodies and fixtures: the work of the frame in which a stroke ends.
void SliceAllPieces(benchmark::State& state, int count) {
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        auto physics = std::make_unique<PhysicsWorld>(*w);
        BuildPieces(*w, count);
        physics->SyncBodies();
        // Every item in play has been through Box2D's broad phase before a stroke reaches it; a
        // step of no time does that without moving anything. Without it every removed item
        // searched the broad phase's list of all new proxies, which play never does. The pieces
        // of this pile overlap (no pile in play does), so they are kept from making contacts.
        // (The matrix is set directly: through Physics2D a change re-files every proxy again.)
        LayerCollisionMatrix& matrix = Physics2D::MatrixOf(*w);
        const uint32_t row = matrix.rows[kPieceLayer];
        matrix.rows[kPieceLayer] &= ~(1u << kPieceLayer);
        physics->Native().Step(0.0f, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
        matrix.rows[kPieceLayer] = row;
        state.ResumeTiming();
        SLICE_CALLGRIND_BEGIN();
        auto results = Slicer::SliceAll({{-3, -0.05f}, {3, 0.05f}}, kAllSliceLayers, true);
        physics->SyncBodies();
        SLICE_CALLGRIND_END();
        state.PauseTiming();
        for (auto& r : results) made += static_cast<int>(r.newObjects.size());
        physics.reset();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["pieces_made_per_cut"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

void BM_SliceAll200Pieces(benchmark::State& state) { SliceAllPieces(state, 200); }
void BM_SliceAll1000Pieces(benchmark::State& state) { SliceAllPieces(state, 1000); }
BENCHMARK(BM_SliceAll200Pieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliceAll1000Pieces)->Unit(benchmark::kMicrosecond);

} // namespace
