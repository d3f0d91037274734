// A level played headless from its load to its outcome, frame by frame, with the real game
// components: the stroke controller with the game's hook, the knife, the shredder cutting every
// 0.5 s, the progress zone, the blender with its delays, the lost collider, water, effects, sound
// (recorded) and haptics (recorded). A scripted player strokes every 0.25 s straight through a
// live piece picked at random (seeded), so the pieces multiply as a player's would.
//
// Reported per run: median and worst frame (CPU wall time of World::Step), and the peak number
// of live pieces. A second benchmark keeps a pile of 500 live pieces in the field, the shredder
// scanning all of them every 0.5 s, and reports the same frame figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/ParticleSystem.h"
#include "feedback/EffectsManager.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "feedback/WaterManager.h"
#include "game/CutPoint.h"
#include "game/Destroyer.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Knife.h"
#include "game/Level.h"
#include "game/LostPercentageDetector.h"
#include "game/PhysicsLayers.h"
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "game/SliceHook.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "render/SpriteRenderer.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

geom::Polygon Box(float hw, float hh) { return {{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}, {}}; }

struct SceneSettings {
    int columns = 4, rows = 4;  // the level's items: squares of half size 0.45 above the field
    int moves = 40;
    bool consume = true;        // false: the blender keeps every piece (the pile benchmark)
    float shredderY = -3.6f;   // just above the blender: it chops what rests there
    bool walls = false;         // a box around the field that keeps a pile in view
    bool piecesCollide = true;  // false: pieces pass through each other, meeting only the field
};

// The game scene as the levels run it, with headless services.
struct Game {
    prefs::PreferenceStore store;
    core::RecordingHapticsBackend haptics;
    core::AudioSystem audio{core::AudioOutput::Recording};
    std::unique_ptr<core::World> world;
    std::unique_ptr<core::PhysicsWorld> physics;
    SceneSettings settings;
    core::Log::Sink previousSink;

    explicit Game(SceneSettings s) : settings(s) {
        prefs::Prefs::SetCurrent(&store);
        core::Haptics::SetCurrent(&haptics);
        core::Random::InitState(4242);
        core::Physics2D::ResetLayerCollisionMatrix();
        if (!settings.piecesCollide)
            for (auto [a, b] : {std::pair{kItemLayer, kItemLayer}, {kItemLayer, kProgressedLayer}, {kProgressedLayer, kProgressedLayer}})
                core::Physics2D::IgnoreLayerCollision(a, b);
        // The decision check's debug line would flood the figures.
        previousSink = core::Log::SetSink([](core::LogLevel, std::string_view) {});
        world = std::make_unique<core::World>();
        physics = std::make_unique<core::PhysicsWorld>(*world);
        world->AddSystem(&audio);
        world->RegisterScene(0, [this](core::World& w) { Build(w); });
        world->LoadScene(0);
        world->Step(kFrame);
    }
    ~Game() {
        physics.reset();
        world.reset();
        core::Time::SetTimeScale(1);
        core::Log::SetSink(previousSink);
        core::Physics2D::ResetLayerCollisionMatrix();
        core::Haptics::SetCurrent(nullptr);
        prefs::Prefs::SetCurrent(nullptr);
    }

    void Build(core::World& w) {
        core::GameObject* soundObject = w.CreateObject("SoundManager");
        for (int i = 0; i < 8; ++i) soundObject->AddComponent<core::AudioSource>();
        auto* sound = soundObject->AddComponent<VelaSoundManager>();
        for (SoundType t : {SoundType::KNIFE_SWING, SoundType::SHRED, SoundType::SPLAT, SoundType::KNIFE_CUT})
            sound->sounds.push_back(VelaSound{{core::AudioClip::Create("clip", std::vector<int16_t>(2205, 500))}, t, 1, 1});
        w.CreateObject("Vibrations")->AddComponent<VelaVibrationsManager>();

        core::GameObject* effectsObject = w.CreateObject("Effects");
        auto* effects = effectsObject->AddComponent<EffectsManager>();
        for (auto* pool : {&effects->knifeCutParticles, &effects->slicesParticles, &effects->blenderParticles})
            for (int i = 0; i < 4; ++i) pool->emplace_back(w.CreateObject("fx", effectsObject)->AddComponent<core::ParticleSystem>());
        core::GameObject* stain = w.CreateObject("Stain", effectsObject);
        stain->SetActive(false);
        effects->wallSplatterSprites.emplace_back(stain->AddComponent<core::SpriteRenderer>());
        core::GameObject* confetti = w.CreateObject("Confetti");
        confetti->AddComponent<core::ParticleSystem>();
        confetti->SetActive(false);
        effects->confettiParticlesObject = confetti;

        core::GameObject* canvas = w.CreateObject("Canvas");
        canvas->AddComponent<core::Canvas>();
        for (auto [name, id] : {std::pair{"GamePlay", VelaScreenName::GamePlay}, {"LevelComplete", VelaScreenName::LevelComplete},
                                {"OutOfMoves", VelaScreenName::OutOfMoves}, {"LevelFail", VelaScreenName::LevelFail}}) {
            auto* s = w.CreateObject(name, canvas)->AddComponent<VelaScreen>();
            s->screenName = id;
            s->fullScreen = id != VelaScreenName::GamePlay;
            s->firstScreen = id == VelaScreenName::GamePlay;
        }
        w.CreateObject("GUI")->AddComponent<GUIManager>();

        core::GameObject* levelTemplate = w.CreateObject("Level");
        levelTemplate->SetActive(false);
        auto* level = levelTemplate->AddComponent<Level>();
        level->movesAllowed = settings.moves;
        level->requiredStarsForLevel = 1;
        core::GameObject* items = w.CreateObject("Items", levelTemplate);
        const std::vector<core::Color> colours{{0.9f, 0.2f, 0.1f, 1}, {1, 0.8f, 0.1f, 1}};
        for (int r = 0; r < settings.rows; ++r)
            for (int c = 0; c < settings.columns; ++c) {
                core::GameObject* o = w.CreateObject("Item", items);
                const float spacing = settings.columns > 1 ? 4.6f / float(settings.columns - 1) : 0;
                const float half = std::min(0.45f, spacing * 0.45f);
                o->SetLocalPosition({-2.3f + spacing * float(c), 1.0f + 1.0f * float(r), 0});
                o->layer = kItemLayer;
                o->AddComponent<core::Sliceable2D>()->SetOutline(Box(half, half));
                o->AddComponent<core::PolygonCollider2D>(Box(half, half));
                o->AddComponent<core::Rigidbody2D>();
                o->AddComponent<Item>()->colors = colours;
                o->AddComponent<ItemSizeTracker>();
            }

        core::GameObject* hud = w.CreateObject("HUD");
        auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->levels = {levelTemplate};
        gm->text_currentMoves = w.CreateObject("Moves", hud)->AddComponent<core::Text>("");
        gm->image_levelProgressBar = w.CreateObject("Bar", hud)->AddComponent<core::Image>();
        gm->percentageRequiredGameCompletion = 90;

        core::GameObject* knife = w.CreateObject("Knife");
        knife->SetPosition(Knife::kParkedPosition);
        knife->AddComponent<Knife>();
        core::GameObject* stroke = w.CreateObject("Stroke");
        stroke->AddComponent<core::StrokeController>()->screenToWorld = [](core::Vec2 p) { return p; };
        stroke->AddComponent<SliceHook>();

        core::GameObject* blender = w.CreateObject("Blender");
        blender->SetPosition({0, -4, 0});
        blender->AddComponent<core::BoxCollider2D>(core::Vec2{6, 0.5f});
        auto* destroyer = blender->AddComponent<Destroyer>();
        if (!settings.consume) {
            destroyer->sliceMinPercentage = 0;
            destroyer->instantDestroyProbability = 1;
        }
        core::GameObject* zone = w.CreateObject("ProgressZone");
        zone->SetPosition({0, -3.2f, 0});
        zone->AddComponent<core::BoxCollider2D>(core::Vec2{6, 1.2f})->SetTrigger(true);
        zone->AddComponent<ProgressDetector>();
        core::GameObject* lost = w.CreateObject("LostZone");
        lost->SetPosition({0, -9, 0});
        lost->AddComponent<core::BoxCollider2D>(core::Vec2{60, 1});
        lost->AddComponent<LostPercentageDetector>();
        if (settings.walls)
            for (float x : {-3.25f, 3.25f}) {
                core::GameObject* wall = w.CreateObject("Wall");
                wall->SetPosition({x, 4, 0});
                wall->AddComponent<core::BoxCollider2D>(core::Vec2{0.5f, 16});
            }

        core::GameObject* shredderObject = w.CreateObject("Shredder");
        core::GameObject* a = w.CreateObject("CutStart", shredderObject);
        core::GameObject* b = w.CreateObject("CutEnd", shredderObject);
        a->SetPosition({-3.2f, settings.shredderY, 0});
        b->SetPosition({3.2f, settings.shredderY + 0.1f, 0});
        shredderObject->AddComponent<Shredder>()->cutPoints = {CutPoint{a, b}};

        core::GameObject* water = w.CreateObject("Water");
        water->AddComponent<WaterManager>();
        for (int i = 0; i < 200; ++i) {
            core::GameObject* p = w.CreateObject("Drop", water);
            p->SetActive(false);
            p->AddComponent<core::SpriteRenderer>();
        }
    }

    bool Decided() const {
        const VelaScreenName top = GUIManager::Instance->CURRENTSCREENNAME();
        return top == VelaScreenName::LevelComplete || top == VelaScreenName::LevelFail ||
               top == VelaScreenName::OutOfMoves;
    }
    double TimedStep() {
        const auto t0 = std::chrono::steady_clock::now();
        world->Step(kFrame);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
    f.frames.push_back(g.TimedStep());
    g.world->PushTouch({core::TouchPhase::Moved, {at.x + 3.0f, at.y + 3.0f * tilt}});
    f.frames.push_back(g.TimedStep());
    g.world->PushTouch({core::TouchPhase::Ended, {at.x + 3.0f, at.y + 3.0f * tilt}});
    f.frames.push_back(g.TimedStep());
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
            else figures.frames.push_back(g.TimedStep());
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
            figures.frames.push_back(g.TimedStep());
            figures.peakPieces = std::max(figures.peakPieces, core::Slicer::ActiveSliceables().size());
        }
    }
    figures.Report(state);
}
BENCHMARK(BM_FiveHundredLivePieces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
