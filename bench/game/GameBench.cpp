// The game as a player meets it, measured on the real game scene headless:
//   BM_ColdStartToFirstFrame        process start to the first frame drawn, as separate processes
//   BM_PeakResidentMemory500Pieces  peak resident memory of a process whose level holds 500 pieces
//   BM_AllocationsPerSteadyFrame    operator new calls per frame of a level played without cuts
//   BM_InputLatency                 frames from a touch move to the frame whose trail reaches it
//   BM_GameFrame                    one whole frame of a level in play, drawn offscreen
// The first three run game_probe (next to this executable) so that each figure is a process's
// own: a cold start, a peak that nothing else in this process raised, a replaced operator new.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "core/Log.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/TrailRenderer.h"
#include "slicing/StrokeController.h"

extern char** environ;

namespace {

std::string ProbePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : self.parent_path()) / "game_probe").string();
}

struct ProcessResult {
    bool started = false;
    int status = -1;      // exit status, or -1 when it did not exit normally
    std::string output;   // what it wrote to the reporting descriptor
    rusage usage{};
    double milliseconds = 0; // from the spawn to the first line of output
};

// Runs game_probe with `args`; its stdout (or, with `reportFd`, the descriptor number passed
// in place of "{fd}") is read until it closes. The time is taken when the first line arrives.
ProcessResult RunProbe(std::vector<std::string> args, bool reportOnFd = false) {
    ProcessResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reportOnFd) {
        for (std::string& a : args)
            if (a == "{fd}") a = std::to_string(fds[1]);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    const std::string path = ProbePath();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return result;
    }
    result.started = true;
    char buffer[4096];
    bool timed = false;
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, size_t(n));
        if (!timed && result.output.find('\n') != std::string::npos) {
            result.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            timed = true;
        }
    }
    close(fds[0]);
    int status = 0;
    if (wait4(pid, &status, 0, &result.usage) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// key=value figures separated by spaces or lines.
std::map<std::string, double> ParseFigures(const std::string& text) {
    std::map<std::string, double> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) out[word.substr(0, eq)] = std::atof(word.c_str() + eq + 1);
    }
    return out;
}

void Fail(benchmark::State& state, const std::string& what, const ProcessResult& r) {
    const std::string message = what + (r.started ? " (exit " + std::to_string(r.status) + ")" : " (game_probe not found at " + ProbePath() + ")");
    state.SkipWithError(message.c_str());
}

// ------------------------------------------------------------------ cold start
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    const int runs = int(state.range(0));
    std::vector<double> times, runtimeMs, frameMs;
    double drawables = 0;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            const ProcessResult r = RunProbe({"first-frame", "{fd}"}, true);
            if (r.status != 0 || r.milliseconds <= 0) return Fail(state, "the first frame was not drawn", r);
            std::map<std::string, double> f = ParseFigures(r.output);
            times.push_back(r.milliseconds);
            runtimeMs.push_back(f["runtime_ms"]);
            frameMs.push_back(f["frame_ms"]);
            drawables = f["drawables"];
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // Where the median run's time goes: loading and linking before main, the runtime's
    // construction, the first frame.
    state.counters["runtime_ms"] = median(runtimeMs);
    state.counters["frame_ms"] = median(frameMs);
    state.counters["before_main_ms"] = median(times) - median(runtimeMs) - median(frameMs);
    state.counters["runs"] = double(sorted.size());
    state.counters["first_ms"] = times.front();
    state.counters["best_ms"] = sorted.front();
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
    state.counters["drawables"] = drawables;
}
BENCHMARK(BM_ColdStartToFirstFrame)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ peak memory
void BM_PeakResidentMemory500Pieces(benchmark::State& state) {
    for (auto _ : state) {
        const ProcessResult r = RunProbe({"pieces", std::to_string(state.range(0)), "3"});
        if (r.status != 0) return Fail(state, "the pieces run failed", r);
        std::map<std::string, double> f = ParseFigures(r.output);
        state.counters["peak_rss_mb"] = double(r.usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        state.counters["baseline_rss_mb"] = f["baseline_rss_mb"];
        state.counters["live_pieces"] = f["live_pieces"];
        state.counters["live_after"] = f["live_after"];
    }
}
BENCHMARK(BM_PeakResidentMemory500Pieces)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ allocations
void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    for (auto _ : state) {
        const ProcessResult r = RunProbe({"steady", std::to_string(state.range(0))});
        if (r.status != 0) return Fail(state, "the steady run failed", r);
        std::map<std::string, double> f = ParseFigures(r.output);
        const double frames = std::max(1.0, f["frames"]);
        state.counters["frames"] = frames;
        state.counters["allocations"] = f["allocations"];
        state.counters["allocs_per_frame"] = f["allocations"] / frames;
        state.counters["bytes_per_frame"] = f["bytes"] / frames;
    }
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ input latency
// Whether a trail mesh reaches `target`: its farthest vertex along the stroke lies at the
// target, give or take the line ending drawn around the stroke's end.
bool EndsAt(const core::TrailMesh& mesh, core::Vec2 start, core::Vec2 target, const core::TrailSettings& s) {
    if (mesh.Empty()) return false;
    const core::Vec2 d = target - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 1e-4f) return false;
    float reach = -1e9f;
    for (const core::Vec2& v : mesh.vertices) reach = std::max(reach, ((v.x - start.x) * d.x + (v.y - start.y) * d.y) / length);
    const float slack = std::max(s.lineEndSize, s.lineWidth) + 0.05f;
    return reach >= length - 0.05f && reach <= length + slack;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

// A stroke held across the upper play field, its finger moving 0.4 world units every few frames
// past the first two units (the knife lies over the stroke's start and hides the trail there).
// The touch's time is the frame it is pushed before; for each move, the frames stepped until
// the frame shows the trail reaching it: the trail renderer's mesh (what the frame draws) ends
// at the new point and the output pixel there has changed. 1 is the next presented frame.
void BM_InputLatency(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessGame game;
        if (!game.StepUntilPlaying()) return state.SkipWithError("the first level did not start");
        core::World& world = game.runtime().world();
        auto* stroke = world.FindObjectOfType<core::StrokeController>();
        core::TrailRenderer* trail = stroke ? stroke->gameObject()->GetComponent<core::TrailRenderer>() : nullptr;
        core::Camera* camera = core::Camera::MainOf(world);
        core::OffscreenRenderer* output = game.runtime().offscreen();
        if (!stroke || !trail || !camera || !output)
            return state.SkipWithError("the scene has no stroke trail, camera or offscreen output");
        core::StrokeController& controller = *stroke;
        core::TrailRenderer& drawn = *trail;

        const core::Vec2 startWorld{-2.6f, 2.4f};
        const core::Vec2 startScreen = camera->WorldToScreenPoint(startWorld);
        world.PushTouch({core::TouchPhase::Began, startScreen});
        game.Step();
        if (!controller.IsHeld()) return state.SkipWithError("the stroke controller did not take the press");
        // The press must land where the camera shows it, or the trail is drawn somewhere else.
        const core::Vec2 pressed{controller.Stroke().a.x, controller.Stroke().a.y};
        if (std::fabs(pressed.x - startWorld.x) > 0.02f || std::fabs(pressed.y - startWorld.y) > 0.02f) {
            char why[256];
            std::snprintf(why, sizeof why,
                          "touch at screen (%.0f, %.0f) became stroke point (%.2f, %.2f), not the camera's world point "
                          "(%.2f, %.2f): the stroke controller has no screen-to-world mapping",
                          startScreen.x, startScreen.y, pressed.x, pressed.y, startWorld.x, startWorld.y);
            return state.SkipWithError(why);
        }

        int worst = 0, worstController = 0, worstPixel = 0, samples = 0;
        double sum = 0;
        for (int k = 0; k < 8; ++k) {
            const core::Vec2 screen = camera->WorldToScreenPoint(core::Vec2{startWorld.x + 2.0f + 0.4f * float(k), startWorld.y});
            const core::Vec2 target = camera->ScreenToWorldPoint(screen);
            const core::Vec2 pixel = output->viewport().DesignToOutput(screen);
            const uint32_t before = output->ReadPixel(int(pixel.x), int(pixel.y));
            world.PushTouch({core::TouchPhase::Moved, screen});
            int shown = 0, built = 0, lit = 0;
            for (int frame = 1; frame <= 10 && (!shown || !built || !lit); ++frame) {
                game.Step();
                if (!built && EndsAt(controller.CurrentTrail(), startWorld, target, controller.trail)) built = frame;
                if (!shown && EndsAt(drawn.mesh, startWorld, target, controller.trail)) shown = frame;
                if (!lit && ChannelDistance(output->ReadPixel(int(pixel.x), int(pixel.y)), before) > 40) lit = frame;
            }
            if (!shown || !built || !lit) {
                const std::string why = std::string("the trail did not reach the finger within 10 frames (") +
                                        (built ? "" : "not built, ") + (shown ? "" : "not drawn, ") +
                                        (lit ? "" : "no pixel change, ") + "move " + std::to_string(k) + ")";
                return state.SkipWithError(why.c_str());
            }
            const int frames = std::max(shown, lit);
            worst = std::max(worst, frames);
            worstController = std::max(worstController, built);
            worstPixel = std::max(worstPixel, lit);
            sum += frames;
            ++samples;
            for (int i = 0; i < 3; ++i) game.Step(); // the finger rests a moment
        }
        world.PushTouch({core::TouchPhase::Ended, camera->WorldToScreenPoint(core::Vec2{startWorld.x + 5.2f, startWorld.y})});
        game.Step();
        state.counters["latency_frames"] = worst;
        state.counters["mean_frames"] = sum / samples;
        state.counters["controller_frames"] = worstController;
        state.counters["pixel_frames"] = worstPixel;
        state.counters["samples"] = samples;
    }
}
BENCHMARK(BM_InputLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ a whole frame
void BM_GameFrame(benchmark::State& state) {
    HeadlessGame game;
    if (!game.StepUntilPlaying()) return state.SkipWithError("the first level did not start");
    for (int i = 0; i < 120; ++i) game.Step();
    for (auto _ : state) game.Step();
    state.counters["live_pieces"] = double(HeadlessGame::LivePieces());
    state.counters["drawables"] = game.runtime().offscreen()->LastFrame().drawables;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The game's log would bury the figures; errors still show.
    core::Log::SetSink([](core::LogLevel level, std::string_view text) {
        if (level == core::LogLevel::Error) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
