#include <benchmark/benchmark.h>

#include "core/World.h"

using namespace core;

namespace {

// A component with an Update that does almost nothing: the runtime's own cost per component.
class Ticking : public Behaviour<Ticking> {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// A component without Update: idle components of this kind should cost nothing per frame.
class Idle : public Behaviour<Idle> {
public:
    float value = 1;
};

template <class T>
void FrameWith(benchmark::State& state) {
    World w;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 10; ++i) {
        auto* o = w.CreateObject("o");
        for (int k = 0; k < 10; ++k) o->AddComponent<T>();
    }
    w.Step(1 / 60.f);
    for (auto _ : state) w.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FrameUpdatingComponents(benchmark::State& s) { FrameWith<Ticking>(s); }
void BM_FrameIdleComponents(benchmark::State& s) { FrameWith<Idle>(s); }
BENCHMARK(BM_FrameUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public Behaviour<Waiter> {
public:
    Sequence Loop() {
        for (;;) co_await NextFrame();
    }
};

// Cost of resuming one sequence once (a frame with N sequences, divided by N).
void BM_SequenceResume(benchmark::State& state) {
    World w;
    auto* o = w.CreateObject("o")->AddComponent<Waiter>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) o->StartCoroutine(o->Loop());
    w.Step(1 / 60.f);
    for (auto _ : state) w.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SequenceResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Instantiate of a hierarchy of 10 components on 4 objects, as a level template or a piece.
void BM_Instantiate10Components(benchmark::State& state) {
    World w;
    auto* root = w.CreateObject("template");
    root->SetActive(false);
    for (int i = 0; i < 4; ++i) root->AddComponent<Idle>();
    auto* a = w.CreateObject("a", root);
    for (int i = 0; i < 3; ++i) a->AddComponent<Idle>();
    auto* b = w.CreateObject("b", root);
    for (int i = 0; i < 2; ++i) b->AddComponent<Ticking>();
    w.CreateObject("c", b)->AddComponent<Idle>();
    int made = 0;
    for (auto _ : state) {
        GameObject* copy = w.Instantiate(root);
        benchmark::DoNotOptimize(copy);
        if (++made == 1000) { // keep the world small: remove the copies now and then
            state.PauseTiming();
            for (GameObject* r : std::vector<GameObject*>(w.Roots()))
                if (r != root) w.Destroy(r);
            w.Step(0);
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate10Components)->Unit(benchmark::kMicrosecond);

} // namespace
