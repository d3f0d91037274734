#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "InstructionCount.h"
#include "MockPlayField.h"
#include "core/World.h"
#include "render/OffscreenRenderer.h"
#include "render/WindowLoop.h"
#include "core/Time.h"

using namespace core;

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

art::PictureLibrary& Library() {
    static art::PictureLibrary library;
    return library;
}

void Report(benchmark::State& state, const RenderSystem& r) {
    state.counters["drawCalls"] = r.LastFrame().drawCalls;
    state.counters["triangles"] = r.LastFrame().triangles;
    state.counters["drawables"] = r.LastFrame().drawables;
}

// A frame of the play field with 300 cut pieces and the HUD, drawn in software to memory.
void BM_OffscreenFrame(benchmark::State& state) {
    World world;
    MockPlayField::Build(world, Library(), int(state.range(0)), false);
    OffscreenRenderer renderer(world, 540, 960);
    world.Step(1.0f / 60); // uploads textures and texts
    SLICE_CALLGRIND_BEGIN();
    for (auto _ : state) renderer.RenderFrame();
    SLICE_CALLGRIND_END();
    Report(state, renderer);
    // Frames drawn in the counted stretch over every run (the trial runs included): what the
    // callgrind pass divides its count by.
    static int64_t framesCounted = 0;
    state.counters["calls_counted"] = double(framesCounted += state.iterations());
}
BENCHMARK(BM_OffscreenFrame)->Arg(300)->Unit(benchmark::kMillisecond);

// The same frame into a 54 x 96 surface: almost no pixels to fill, so what remains is the
// per-frame work on the CPU (finding and sorting drawables, building vertices, batching, the
// HUD) that every backend pays.
void BM_FrameCpuWork(benchmark::State& state) {
    World world;
    MockPlayField::Build(world, Library(), int(state.range(0)), false);
    OffscreenRenderer renderer(world, 54, 96);
    world.Step(1.0f / 60);
    for (auto _ : state) renderer.RenderFrame();
    Report(state, renderer);
}
BENCHMARK(BM_FrameCpuWork)->Arg(300)->Unit(benchmark::kMillisecond);

// The same frame drawn into a window (needs a display; under Xvfb it is GL in software).
void BM_WindowFrame(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || std::strcmp(SDL_GetCurrentVideoDriver(), "dummy") == 0) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    World world;
    MockPlayField::Build(world, Library(), int(state.range(0)), false);
    WindowOptions options;
    options.vsync = false; // measure the work, not the display's refresh
    WindowRenderer renderer(world, options);
    if (!renderer.IsOpen()) {
        state.SkipWithError("the window could not be opened");
        return;
    }
    world.Step(1.0f / 60);
    for (auto _ : state) {
        renderer.RenderFrame();
        SDL_PumpEvents();
    }
    // The GPU finishes its work when the pixels are read; time a read-back-free frame count.
    Report(state, renderer);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.sdl(), &info);
    state.SetLabel(info.name);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFrame)->Arg(300)->Unit(benchmark::kMillisecond);

// Writes PNGs of the mock field: --snapshot=<prefix> gives <prefix>_play.png and
// <prefix>_complete.png.
bool Snapshot(const std::string& prefix) {
    bool ok = true;
    for (bool complete : {false, true}) {
        World world;
        MockPlayField::Build(world, Library(), complete ? 3 : 300, complete);
        OffscreenRenderer renderer(world, 540, 960);
        world.Step(1.0f / 60);
        ok = renderer.SavePng(prefix + (complete ? "_complete.png" : "_play.png")) && ok;
    }
    return ok;
}

// Runs the mock field in a real window for a number of frames (--window=<frames>[,<png>]),
// the way the game's main loop does, and saves the last frame when a path is given.
int Windowed(const std::string& arg) {
    World world;
    MockPlayField::Build(world, Library(), 40, false);
    WindowOptions options;
    const size_t comma = arg.find(',');
    options.maxFrames = std::max(1, std::atoi(arg.substr(0, comma).c_str()));
    if (comma != std::string::npos) options.screenshotPath = arg.substr(comma + 1);
    const Uint64 start = SDL_GetPerformanceCounter();
    const int rc = RunWindowed(world, options);
    const double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    std::printf("window loop: rc %d, %d frames in %.2f s (%.1f fps, target %d)\n", rc, options.maxFrames, seconds,
                options.maxFrames / seconds, Application::targetFrameRate());
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--snapshot=", 11) == 0) return Snapshot(argv[i] + 11) ? 0 : 1;
        if (std::strncmp(argv[i], "--window=", 9) == 0) return Windowed(argv[i] + 9);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("frame budget at 60 fps: %.1f ms; share = time / budget\n", kFrameBudgetMs);
    return 0;
}
