// A level played headless from its load to its outcome, frame by frame, with the real game
// components: the stroke controller with the game's hook, the knife, the shredder cutting every
// 0.5 s, the progress zone, the blender with its delays, the lost collider, water, effects, sound
// (recorded) and haptics (recorded). A scripted player strokes every 0.25 s straight through a
// live piece picked at random (seeded), so the pieces multiply as a player's would.
//
// Reported per run: median, 99th-percentile and worst frame (CPU time of this thread in
// World::Step), and the peak number of live pieces. A second benchmark keeps a pile of 500 live pieces in the field, the shredder
// scanning all of them every 0.5 s, and reports the same frame figures. The live curve plays
// one bonus level (no move limit) until N pieces are live and measures the frames that follow,
// in CPU time of this thread, for N from 100 to 2,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <memory>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "InstructionCount.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "physics/PhysicsBody.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"
#include "support/MiniGame.h"
#include "ui/GUIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SceneSettings {
    int columns = 4, rows = 4;  // the level's items: squares of half size 0.45 above the field
    int moves = 40;
    bool consume = true;        // false: the blender keeps every piece (the pile benchmark)
    float shredderY = -3.6f;   // just above the blender: it chops what rests there
    bool walls = false;         // a box around the field that keeps a pile in view
    bool piecesCollide = true;  // false: pieces pass through each other, meeting only the field
    LevelType levelType = LevelType::REGULAR;
};

// The game scene as the levels run it, with headless services: the miniature scene of the tests
// with a grid of falling items, the shredder just above the blender and 200 water particles.
struct Game : support::MiniGame {
    core::Log::Sink previousSink;

    explicit Game(const SceneSettings& s) {
        items.clear();
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c) {
                const float spacing = s.columns > 1 ? 4.6f / float(s.columns - 1) : 0;
                const float half = std::min(0.45f, spacing * 0.45f);
                items.push_back({half, half, {-2.3f + spacing * float(c), 1.0f + 1.0f * float(r), 0},
                                 {{0.9f, 0.2f, 0.1f, 1}, {1, 0.8f, 0.1f, 1}}});
            }
        moves = s.moves;
        levelType = s.levelType;
        itemGravity = 1;
        piecesCollide = s.piecesCollide;
        consume = s.consume;
        walls = s.walls;
        withShredder = true;
        shredderFrom = {-3.2f, s.shredderY};
        shredderTo = {3.2f, s.shredderY + 0.1f};
        waterParticles = 200;
        audioPlayers = 8;
        seed = 4242;
        frameSeconds = kFrame;
        // The decision check's debug line would flood the figures.
        previousSink = core::Log::SetSink([](core::LogLevel, std::string_view) {});
        Open();
        Load();
    }
    ~Game() override {
        Close();
        core::Log::SetSink(previousSink);
    }

    bool Decided() const {
        const VelaScreenName top = GUIManager::Instance->CURRENTSCREENNAME();
        return top == VelaScreenName::LevelComplete || top == VelaScreenName::LevelFail ||
               top == VelaScreenName::OutOfMoves;
    }
    // CPU time of this thread: time the core spent on other processes is left out, which a
    // shared machine's load would otherwise add to every frame.
    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    double CpuStep() {
        const double t0 = ThreadCpuMs();
        world->Step(kFrame);
        return ThreadCpuMs() - t0;
    }
};

struct FrameFigures {
    std::vector<double> frames;
    size_t peakPieces = 0;
    void Report(benchmark::State& state) const {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["frames"] = double(sorted.size());
        state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        state.counters["p99_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
        state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
        state.counters["peak_pieces"] = double(peakPieces);
    }
};

// The scripted player: a press, one frame of drag and a release, straight through a live piece.
void StrokeThrough(Game& g, std::mt19937& rng, FrameFigures& f) {
    std::vector<core::Sliceable2D*> live = core::Slicer::ActiveSliceables();
    live.erase(std::remove_if(live.begin(), live.end(), [](auto* s) { return s->gameObject()->position().y < -3.5f; }),
               live.end());
    if (live.empty()) return;
    const core::Vec3 at = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)]->gameObject()->position();
    const float tilt = std::uniform_real_distribution<float>(-0.6f, 0.6f)(rng);
    g.world->PushTouch({core::TouchPhase::Began, {at.x - 3.0f, at.y - 3.0f * tilt}});
    f.frames.push_back(g.CpuStep());
    g.world->PushTouch({core::TouchPhase::Moved, {at.x + 3.0f, at.y + 3.0f * tilt}});
    f.frames.push_back(g.CpuStep());
    g.world->PushTouch({core::TouchPhase::Ended, {at.x + 3.0f, at.y + 3.0f * tilt}});
    f.frames.push_back(g.CpuStep());
}

void BM_WholeLevel(benchmark::State& state) {
    SceneSettings s;
    s.columns = int(state.range(0));
    s.rows = int(state.range(1));
    s.piecesCollide = state.range(2) != 0;
    FrameFigures figures;
    for (auto _ : state) {
        Game g(s);
        std::mt19937 rng(7);
        int frame = 0;
        // Up to two minutes of play; a level normally ends long before.
        while (!g.Decided() && frame < 60 * 120) {
            if (frame % 15 == 0) StrokeThrough(g, rng, figures);
            else figures.frames.push_back(g.CpuStep());
            ++frame;
            figures.peakPieces = std::max(figures.peakPieces, core::Slicer::ActiveSliceables().size());
        }
        state.counters["game_seconds"] = core::Time::time();
        state.counters["progress_pct"] = GameManager::Instance->percentCompleted;
        state.counters["lost_pct"] = GameManager::Instance->percentLost;
    }
    figures.Report(state);
}
// Args: columns, rows, whether pieces collide with each other.
BENCHMARK(BM_WholeLevel)->Args({4, 4, 1})->Args({4, 4, 0})->Args({6, 8, 1})->Args({6, 8, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

// 500 live pieces: a level of 500 small items falls into a walled field whose blender keeps
// them, the shredder scanning every one of them each 0.5 s above the pile (its line crosses no
// piece, so the count stays put) while the pile settles and rests.
void BM_FiveHundredLivePieces(benchmark::State& state) {
    SceneSettings s;
    s.columns = 4;
    s.rows = 125;
    s.consume = false;
    s.walls = true;
    s.shredderY = 200.0f; // above the highest item: every CUT scans all pieces, none is split
    s.piecesCollide = state.range(0) != 0;
    FrameFigures figures;
    for (auto _ : state) {
        Game g(s);
        for (int i = 0; i < 60; ++i) g.world->Step(kFrame); // the first second: bodies built, the fall begins
        for (int i = 0; i < 600; ++i) {
            figures.frames.push_back(g.CpuStep());
            figures.peakPieces = std::max(figures.peakPieces, core::Slicer::ActiveSliceables().size());
        }
    }
    figures.Report(state);
}
BENCHMARK(BM_FiveHundredLivePieces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The frame against the number of live pieces, on one scene for every count: a bonus level of
// 16 items in a walled field whose blender keeps what it gets, and a player who strokes through
// a random live piece every 4 frames (long strokes until half the count, short ones after, so
// the count lands close to N) until N pieces are live. Then 4 s of frames are measured while the
// last pieces fall onto the pile and it settles; the shredder scans every piece each 0.5 s above
// the pile. Every row plays kScenes such scenes and pools their frames. Counters: mean and
// 99th-percentile frame (CPU time), the mean live pieces while measured, and the 99th percentile of the frames that cut (the strokes' release frames). Box2D's
// contacts and awake bodies are counted too, the mean piece's area and the pairs of pieces
// whose exact boxes overlap: its work per piece follows the contacts per piece, which rise as
// the pieces get smaller, and a pile that fell asleep would cost almost nothing.
constexpr int kMeasuredFrames = 240;
// Scenes a row plays, each with its own player (the random pieces it strokes through): one pile
// differs from the next by 15 % and more in its work a piece, so one scene would decide a growth
// step by chance.
constexpr int kScenes = 8;

// Pairs of pieces whose exact boxes overlap, without any margin: the pairs any box-based broad
// phase hands to its narrow phase however tight it keeps its boxes. Two fragments never collide,
// so their pairs do not count. A sweep along x.
struct BoxPairs {
    double pairs = 0, boxes = 0;
};
BoxPairs CountBoxPairs(const b2World& box2d) {
    struct Box {
        b2AABB box;
        bool fragment;
    };
    std::vector<Box> boxes;
    for (const b2Body* b = box2d.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        const auto* record = reinterpret_cast<const core::PhysicsBody*>(const_cast<b2Body*>(b)->GetUserData().pointer);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            Box box{{}, record && record->fragment};
            f->GetShape()->ComputeAABB(&box.box, b->GetTransform(), 0);
            boxes.push_back(box);
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.box.lowerBound.x < b.box.lowerBound.x; });
    BoxPairs counted;
    counted.boxes = double(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size() && boxes[j].box.lowerBound.x <= boxes[i].box.upperBound.x; ++j)
            counted.pairs += !(boxes[i].fragment && boxes[j].fragment) && boxes[j].box.lowerBound.y <= boxes[i].box.upperBound.y &&
                             boxes[i].box.lowerBound.y <= boxes[j].box.upperBound.y;
    return counted;
}

void BM_LiveCurve(benchmark::State& state) {
    const size_t target = size_t(state.range(0));
    SceneSettings s;
    s.levelType = LevelType::BONUS;
    s.consume = false;
    s.walls = true;
    s.shredderY = 200.0f;
    std::vector<double> frames, cuts;
    double liveSum = 0, contactSum = 0, touchingSum = 0, awakeSum = 0, awakeLast = 0, pieceArea = 0;
    BoxPairs boxPairs;
    int boxSamples = 0;
    for (auto _ : state) {
        for (int scene = 0; scene < kScenes; ++scene) {
            Game g(s);
            std::mt19937 rng(11 + scene);
            for (int i = 0; i < 60; ++i) g.world->Step(kFrame); // the items land
            for (int frame = 0; frame < 60 * 600; ++frame) {
                const size_t live = core::Slicer::ActiveSliceables().size();
                if (live >= target) break;
                if (frame % 4 != 0) {
                    g.world->Step(kFrame);
                    continue;
                }
                std::vector<core::Sliceable2D*> pieces = core::Slicer::ActiveSliceables();
                const core::Vec3 at = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)]->gameObject()->position();
                const float reach = live * 2 < target ? 3.0f : 0.5f;
                const float tilt = std::uniform_real_distribution<float>(-0.6f, 0.6f)(rng);
                g.world->PushTouch({core::TouchPhase::Began, {at.x - reach, at.y - reach * tilt}});
                g.world->Step(kFrame);
                g.world->PushTouch({core::TouchPhase::Moved, {at.x + reach, at.y + reach * tilt}});
                g.world->Step(kFrame);
                g.world->PushTouch({core::TouchPhase::Ended, {at.x + reach, at.y + reach * tilt}});
                cuts.push_back(g.CpuStep());
                frame += 2;
            }
            SLICE_CALLGRIND_BEGIN();
            for (int i = 0; i < kMeasuredFrames; ++i) {
                frames.push_back(g.CpuStep());
                SLICE_CALLGRIND_TOGGLE(); // the counting below is the benchmark's, not the frame's
                liveSum += double(core::Slicer::ActiveSliceables().size());
                const b2World& box2d = g.physics->Native();
                contactSum += box2d.GetContactCount();
                for (const b2Contact* c = box2d.GetContactList(); c; c = c->GetNext()) touchingSum += c->IsTouching();
                int awake = 0;
                for (const b2Body* b = box2d.GetBodyList(); b; b = b->GetNext()) awake += b->GetType() != b2_staticBody && b->IsAwake();
                awakeSum += awake;
                awakeLast = awake;
                if (i % 24 == 23) {
                    const BoxPairs now = CountBoxPairs(box2d);
                    boxPairs.pairs += now.pairs, boxPairs.boxes += now.boxes;
                    ++boxSamples;
                }
                SLICE_CALLGRIND_TOGGLE();
            }
            SLICE_CALLGRIND_END();
            // The level's area is the same at every count, so the pieces get smaller as N grows,
            // while Box2D's margins around each shape stay the same in world units.
            const std::vector<core::Sliceable2D*> pieces = core::Slicer::ActiveSliceables();
            double area = 0;
            for (const core::Sliceable2D* p : pieces)
                if (const Item* item = p->gameObject()->GetComponent<Item>()) area += item->currentArea;
            if (!pieces.empty()) pieceArea += area / double(pieces.size()) / kScenes;
        }
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["mean_ms"] = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["live_pieces"] = liveSum / double(frames.size());
    state.counters["contacts"] = contactSum / double(frames.size());
    state.counters["touching"] = touchingSum / double(frames.size());
    state.counters["contacts_per_piece"] = contactSum / liveSum;
    state.counters["touching_per_piece"] = touchingSum / liveSum;
    // Bodies Box2D simulates (dynamic and kinematic, awake): the mean over the measured frames,
    // and at the last one.
    state.counters["awake"] = awakeSum / double(frames.size());
    state.counters["awake_last"] = awakeLast; // of the last scene
    state.counters["piece_area"] = pieceArea; // mean, square units, at the end
    // Sampled every 24 frames: the mean pairs, and per box (a piece's collider is one box).
    state.counters["box_pairs"] = boxSamples ? boxPairs.pairs / boxSamples : 0;
    state.counters["box_pairs_per_piece"] = boxPairs.boxes > 0 ? boxPairs.pairs / boxPairs.boxes : 0;
    state.counters["scenes"] = kScenes;
    std::sort(cuts.begin(), cuts.end());
    state.counters["cut_p99_ms"] = cuts.empty() ? 0 : cuts[std::min(cuts.size() - 1, cuts.size() * 99 / 100)];
    state.counters["cuts"] = double(cuts.size());
    state.counters["frames"] = double(frames.size());
}
BENCHMARK(BM_LiveCurve)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
