#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "art/PictureLibrary.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/World.h"
#include "effects/LiquidRenderer.h"
#include "effects/ParticleSystem.h"
#include "effects/WaterParticle.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/Picture.h"

using namespace core;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Measures the benchmark loop's wall time to report it as a share of a 60 Hz frame (16.7 ms).
class FrameShare {
public:
    explicit FrameShare(benchmark::State& s) : state(s), start(std::chrono::steady_clock::now()) {}
    ~FrameShare() {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
        state.counters["frame_pct"] = 100.0 * seconds / iterations / kFrameSeconds;
    }

private:
    benchmark::State& state;
    std::chrono::steady_clock::time_point start;
};

// An offscreen frame at the given output size with `count` switched-on liquid particles heaped
// in the lower third of the play field, in three colours.
struct LiquidScene {
    art::PictureLibrary library;
    World world;
    std::unique_ptr<OffscreenRenderer> renderer;

    LiquidScene(int width, int height, int count) {
        Picture::SetLibrary(&library);
        renderer = std::make_unique<OffscreenRenderer>(world, width, height);
        world.CreateObject("Main Camera")->AddComponent<Camera>();
        GameObject* water = world.CreateObject("Water");
        water->AddComponent<LiquidRenderer>();
        const Color colors[3] = {{0.93f, 0.22f, 0.27f, 1}, {1.0f, 0.62f, 0.12f, 1}, {0.55f, 0.82f, 0.22f, 1}};
        Random::InitState(11);
        for (int i = 0; i < count; ++i) {
            const Vec2 at{Random::Range(-2.2f, 2.2f), Random::Range(-4.6f, -2.4f)};
            WaterParticle::Create(world, water, at, 0.07f, colors[i % 3])->SetActive(true);
        }
    }
    ~LiquidScene() {
        renderer.reset();
        Picture::SetLibrary(nullptr);
    }
};

void BM_OffscreenFrameWithLiquid(benchmark::State& state) {
    LiquidScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)));
    scene.renderer->RenderFrame();
    {
        FrameShare share(state);
        for (auto _ : state) scene.renderer->RenderFrame();
    }
}
// Output width, height, particles; 0 particles is the frame without liquid, for comparison.
BENCHMARK(BM_OffscreenFrameWithLiquid)
    ->Args({540, 960, 0})
    ->Args({540, 960, 300})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 300})
    ->Unit(benchmark::kMillisecond);

// The liquid's own work: density field, shading, no drawing. With the third argument 1 it is
// styled as the game's jug is: rolling waves, and the drops blending into one colour.
void BM_LiquidFieldBuild(benchmark::State& state) {
    LiquidScene scene(540, 960, static_cast<int>(state.range(0)));
    auto* liquid = scene.world.Find("Water")->GetComponent<LiquidRenderer>();
    if (state.range(2)) {
        liquid->mixSeconds = 2.5f;
        liquid->style.waveAmplitude = 0.035f;
        liquid->style.waveLength = 1.3f;
        liquid->style.waveBelowY = -3.25f;
    }
    const int w = static_cast<int>(state.range(1));
    FrameShare share(state);
    for (auto _ : state) {
        liquid->Build({-2.8125f, -5.0f}, {2.8125f, 5.0f}, w, w * 16 / 9);
        benchmark::DoNotOptimize(liquid->Field().Picture().pixels.data());
    }
}
// Particles, grid width (135: a 540-pixel-wide output at 1/4; 270: 1080 at 1/4), styled.
BENCHMARK(BM_LiquidFieldBuild)
    ->Args({300, 135, 0})
    ->Args({300, 270, 0})
    ->Args({300, 135, 1})
    ->Args({300, 270, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ParticleSystemUpdate(benchmark::State& state) {
    World world;
    auto* o = world.CreateObject("Fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = static_cast<int>(state.range(0));
    ps->maxParticles = ps->burstCount;
    ps->lifetimeMin = ps->lifetimeMax = 1e9f; // keep them all alive
    ps->spinMin = -180.0f;
    ps->spinMax = 180.0f;
    ps->drag = 0.5f;
    ps->randomSeed = 5;
    ps->Play();
    ps->Simulate(0.0f);
    FrameShare share(state);
    for (auto _ : state) {
        ps->Simulate(static_cast<float>(kFrameSeconds));
        benchmark::DoNotOptimize(ps->Particles().data());
    }
    state.counters["particles"] = static_cast<double>(ps->ParticleCount());
}
BENCHMARK(BM_ParticleSystemUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Simulation plus drawing of 1,000 particles in an offscreen frame.
void BM_ParticleSystemFrame(benchmark::State& state) {
    art::PictureLibrary library;
    Picture::SetLibrary(&library);
    {
        World world;
        OffscreenRenderer renderer(world, 540, 960);
        world.CreateObject("Main Camera")->AddComponent<Camera>();
        auto* ps = world.CreateObject("Fx")->AddComponent<ParticleSystem>();
        ps->burstCount = static_cast<int>(state.range(0));
        ps->maxParticles = ps->burstCount;
        ps->lifetimeMin = ps->lifetimeMax = 1e9f;
        ps->speedMin = 0.2f;
        ps->speedMax = 2.0f;
        ps->gravity = {0, 0};
        ps->randomSeed = 5;
        ps->Play();
        ps->Simulate(0.0f);
        FrameShare share(state);
        for (auto _ : state) {
            ps->Simulate(static_cast<float>(kFrameSeconds));
            renderer.RenderFrame();
        }
        }
    Picture::SetLibrary(nullptr);
}
BENCHMARK(BM_ParticleSystemFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
