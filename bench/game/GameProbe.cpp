// game_probe: the measurements of bench_game that need a process of their own, each on the real
// game scene headless. bench_game starts it and reads what it prints (key=value lines).
//
//   game_probe first-frame FD     start the game, step one frame (drawn offscreen), then write
//                                 "drawables=N" to file descriptor FD: the parent times process
//                                 start to that line
//   game_probe pieces N [SECONDS] play the first level and cut its items until N pieces are
//                                 live, then let them fall and pile for SECONDS (default 3) of
//                                 game time; prints the peak resident memory
//   game_probe steady FRAMES      play the first level without cutting, let it settle, then
//                                 count the operator new calls of FRAMES frames
//   game_probe screenshot PNG     the frame the measurements start from: the level in play
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessGame.h"
#include "core/Log.h"
#include "geometry/Polygon.h"
#include "render/OffscreenRenderer.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"

namespace {

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "game_probe: %s\n", message.c_str());
    return 1;
}

double MillisecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Reports, besides the drawables, where the time went after main began: building the runtime
// (services, pictures, the level files) and the first frame (scene build, drawing).
int FirstFrame(int fd, std::chrono::steady_clock::time_point mainStart) {
    HeadlessGame game;
    const double runtimeMs = MillisecondsSince(mainStart);
    game.Step(); // applies the scene load and draws the first frame offscreen
    const double frameMs = MillisecondsSince(mainStart) - runtimeMs;
    const int drawables = game.runtime().offscreen() ? game.runtime().offscreen()->LastFrame().drawables : 0;
    char text[160];
    std::snprintf(text, sizeof text, "drawables=%d runtime_ms=%.3f frame_ms=%.3f\n", drawables, runtimeMs, frameMs);
    const std::string line = text;
    if (write(fd, line.data(), line.size()) != ssize_t(line.size())) return Fail("cannot report the first frame");
    close(fd);
    return drawables > 0 ? 0 : Fail("the first frame drew nothing");
}

// A cut straight through the middle of the piece's world bounds, across or along by turns.
geom::Segment CutThrough(const core::Sliceable2D& piece, bool across) {
    const geom::Polygon outline = piece.WorldOutline();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const geom::Vec2& p : outline.outer) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float reach = std::max(x1 - x0, y1 - y0) + 1.0f;
    // A slight tilt keeps the cut off any edge that runs exactly along an axis.
    const float dx = across ? 0.05f : 1.0f, dy = across ? 1.0f : 0.05f;
    return {{cx - dx * reach, cy - dy * reach}, {cx + dx * reach, cy + dy * reach}};
}

int Pieces(int target, float holdSeconds) {
    HeadlessGame game;
    if (!game.StepUntilPlaying()) return Fail("the first level did not start");
    const double baseline = PeakRssMb();
    size_t peak = HeadlessGame::LivePieces();
    for (int round = 0; round < 64 && HeadlessGame::LivePieces() < size_t(target); ++round) {
        const std::vector<core::Sliceable2D*> live = core::Slicer::ActiveSliceables();
        // Every split adds at least one piece; cut no more than the count still missing.
        size_t cuts = size_t(target) - live.size();
        for (core::Sliceable2D* piece : live) {
            if (cuts == 0) break;
            const core::SliceResult r = core::Slicer::LinearCut(*piece, CutThrough(*piece, round % 2 == 0), true);
            if (!r.newObjects.empty()) --cuts;
        }
        game.Step(); // the cut originals go at the end of the frame
        peak = std::max(peak, HeadlessGame::LivePieces());
    }
    if (peak < size_t(target)) return Fail("only " + std::to_string(peak) + " live pieces could be made");
    const int holdFrames = int(std::lround(holdSeconds / HeadlessGame::kFrame));
    for (int i = 0; i < holdFrames; ++i) {
        game.Step();
        peak = std::max(peak, HeadlessGame::LivePieces());
    }
    std::printf("peak_rss_mb=%.2f\nbaseline_rss_mb=%.2f\nlive_pieces=%zu\nlive_after=%zu\n", PeakRssMb(), baseline, peak,
                HeadlessGame::LivePieces());
    return 0;
}

int Steady(int frames) {
    HeadlessGame game;
    if (!game.StepUntilPlaying()) return Fail("the first level did not start");
    // Two seconds to settle: items come to rest, first-use caches (texts, textures) fill.
    for (int i = 0; i < 120; ++i) game.Step();
    AllocationCounter::Start();
    for (int i = 0; i < frames; ++i) game.Step();
    const AllocationCounter::Figures f = AllocationCounter::Stop();
    std::printf("frames=%d\nallocations=%llu\nbytes=%llu\nlive_pieces=%zu\n", frames, (unsigned long long)f.calls,
                (unsigned long long)f.bytes, HeadlessGame::LivePieces());
    return 0;
}

int Screenshot(const std::string& path) {
    HeadlessGame game;
    if (!game.StepUntilPlaying()) return Fail("the first level did not start");
    return game.runtime().offscreen()->SavePng(path) ? 0 : Fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    const auto mainStart = std::chrono::steady_clock::now();
    // The measurements print figures, not the game's log.
    core::Log::SetSink([](core::LogLevel level, std::string_view text) {
        if (level == core::LogLevel::Error) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    });
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first-frame" && argc == 3) return FirstFrame(std::atoi(argv[2]), mainStart);
    if (mode == "pieces" && (argc == 3 || argc == 4)) {
        const int n = std::atoi(argv[2]);
        if (n < 1) return Fail("pieces: give a count of at least 1");
        return Pieces(n, argc == 4 ? float(std::atof(argv[3])) : 3.0f);
    }
    if (mode == "steady" && argc == 3) {
        const int frames = std::atoi(argv[2]);
        if (frames < 1) return Fail("steady: give a frame count of at least 1");
        return Steady(frames);
    }
    if (mode == "screenshot" && argc == 3) return Screenshot(argv[2]);
    std::fprintf(stderr, "usage: game_probe first-frame FD | pieces N [SECONDS] | steady FRAMES | screenshot PNG\n");
    return 2;
}
