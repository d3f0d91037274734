// Physics step cost through our seam beside a raw Box2D world holding the same shapes.
//
// Scene: a funnel (two slanted walls over a floor) holding N pieces, placed in rows about ten
// deep (the funnel widens with N) so that they settle into a pile instead of crushing into each
// other. Half of the pieces are random convex polygons, half random concave stars, all
// decomposed by the geometry module exactly as the game's pieces are (about 4 parts each). Both
// worlds run the same warm-up, then every benchmark iteration is one 0.02 s step; the iteration
// count is fixed so that both worlds measure the same stretch of the pile's history.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "InstructionCount.h"
#include "core/World.h"
#include "geometry/Box2DParts.h"
#include "physics/BoxCollider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 100;
constexpr int kMeasuredSteps = 200;

struct Wall {
    float x, y, halfW, halfH, degrees;
};

constexpr float kSpacing = 0.65f;

// The funnel for n pieces: a floor and two walls leaning out at 1 in 2.
struct Funnel {
    float floorHalf;
    explicit Funnel(int n) : floorHalf(0.0325f * static_cast<float>(n) + 1.0f) {}
    float InsideHalfWidthAt(float y) const { return floorHalf + (y + 4.0f) * 0.5f - 0.6f; }
    std::vector<Wall> Walls() const {
        return {{-(floorHalf + 3.0f), 2.0f, 0.5f, 6.7f, 26.565f},
                {floorHalf + 3.0f, 2.0f, 0.5f, 6.7f, -26.565f},
                {0.0f, -4.5f, floorHalf + 1.0f, 0.5f, 0.0f}};
    }
};

struct PieceSpec {
    geom::Polygon outline; // local, around the piece's pivot
    float x, y, degrees;
};

std::vector<PieceSpec> MakePieces(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<PieceSpec> out;
    const Funnel funnel(n);
    float slotY = -3.6f;
    float slotX = -funnel.InsideHalfWidthAt(slotY) + kSpacing / 2;
    for (int i = 0; i < n; ++i) {
        PieceSpec p;
        const float size = 0.18f + 0.12f * u(rng);
        if (i % 2 == 0) { // convex: points on a jittered circle
            const int k = 4 + static_cast<int>(u(rng) * 5);
            for (int j = 0; j < k; ++j) {
                const float a = 2 * 3.14159265f * (j + 0.3f * u(rng)) / k;
                p.outline.outer.push_back({size * std::cos(a), size * std::sin(a)});
            }
        } else { // concave star
            const int k = 5 + static_cast<int>(u(rng) * 4);
            for (int j = 0; j < 2 * k; ++j) {
                const float a = 3.14159265f * j / k;
                const float r = j % 2 ? size * 0.5f : size;
                p.outline.outer.push_back({r * std::cos(a), r * std::sin(a)});
            }
        }
        p.x = slotX;
        p.y = slotY;
        slotX += kSpacing;
        if (slotX > funnel.InsideHalfWidthAt(slotY) - kSpacing / 2) {
            slotY += kSpacing;
            slotX = -funnel.InsideHalfWidthAt(slotY) + kSpacing / 2;
        }
        p.degrees = 360 * u(rng);
        out.push_back(std::move(p));
    }
    return out;
}

// ---- through the seam --------------------------------------------------------------------------

struct SeamScene {
    core::World world;
    core::PhysicsWorld physics{world};
    explicit SeamScene(const std::vector<PieceSpec>& pieces) {
        for (const Wall& w : Funnel(static_cast<int>(pieces.size())).Walls()) {
            core::GameObject* o = world.CreateObject("Wall");
            o->SetPosition({w.x, w.y, 0});
            o->SetRotation(w.degrees);
            o->AddComponent<core::BoxCollider2D>(core::Vec2{2 * w.halfW, 2 * w.halfH});
        }
        core::GameObject* level = world.CreateObject("Level");
        for (const PieceSpec& p : pieces) {
            core::GameObject* o = world.CreateObject("Piece", level);
            o->layer = 10;
            o->SetPosition({p.x, p.y, 0});
            o->SetRotation(p.degrees);
            o->AddComponent<core::Rigidbody2D>();
            o->AddComponent<core::PolygonCollider2D>(p.outline);
        }
        physics.SyncBodies();
    }
    void Step() { physics.FixedStep(kStep); }
    b2World& Native() { return physics.Native(); }
};

// ---- raw Box2D ---------------------------------------------------------------------------------

// The same bodies and fixtures as a seam scene, created in the same order in a plain b2World, so
// that both simulate exactly the same pile (the contact counts below match).
struct RawScene {
    std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    explicit RawScene(const std::vector<PieceSpec>& pieces) {
        SeamScene source(pieces);
        std::vector<b2Body*> bodies; // Box2D lists the newest first
        for (b2Body* b = source.Native().GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
        for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
            const b2Body* from = *it;
            b2BodyDef def;
            def.type = from->GetType();
            def.position = from->GetPosition();
            def.angle = from->GetAngle();
            def.linearVelocity = from->GetLinearVelocity();
            def.angularVelocity = from->GetAngularVelocity();
            def.linearDamping = from->GetLinearDamping();
            def.angularDamping = from->GetAngularDamping();
            def.gravityScale = from->GetGravityScale();
            def.fixedRotation = from->IsFixedRotation();
            def.bullet = from->IsBullet();
            b2Body* to = world->CreateBody(&def);
            std::vector<const b2Fixture*> fixtures;
            for (const b2Fixture* f = from->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
            for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
                b2FixtureDef fd;
                fd.shape = (*f)->GetShape();
                fd.density = (*f)->GetDensity();
                fd.friction = (*f)->GetFriction();
                fd.restitution = (*f)->GetRestitution();
                fd.isSensor = (*f)->IsSensor();
                to->CreateFixture(&fd);
            }
        }
    }
    void Step() { world->Step(kStep, core::PhysicsWorld::kVelocityIterations, core::PhysicsWorld::kPositionIterations); }
    b2World& Native() { return *world; }
};

template <class Scene>
void RunSteps(benchmark::State& state) {
    const std::vector<PieceSpec> pieces = MakePieces(static_cast<int>(state.range(0)));
    Scene scene(pieces);
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step();
    SLICE_CALLGRIND_BEGIN();
    for (auto _ : state) scene.Step();
    SLICE_CALLGRIND_END();
    state.counters["pieces"] = static_cast<double>(pieces.size());
    // The same count in both worlds shows they simulated the same pile.
    state.counters["contacts"] = static_cast<double>(scene.Native().GetContactCount());
}

void BM_RawBox2DStep(benchmark::State& state) { RunSteps<RawScene>(state); }
void BM_PhysicsSeamStep(benchmark::State& state) { RunSteps<SeamScene>(state); }

// The whole frame machinery around one fixed step (no game components attached).
void BM_PhysicsSeamFrame(benchmark::State& state) {
    const std::vector<PieceSpec> pieces = MakePieces(static_cast<int>(state.range(0)));
    SeamScene scene(pieces);
    for (int i = 0; i < kWarmUpSteps; ++i) scene.world.Step(kStep);
    for (auto _ : state) scene.world.Step(kStep);
}

} // namespace

BENCHMARK(BM_RawBox2DStep)->Arg(100)->Arg(500)->Arg(2000)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsSeamStep)->Arg(100)->Arg(500)->Arg(2000)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsSeamFrame)->Arg(2000)->Iterations(kMeasuredSteps)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
