#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "art/Image.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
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
#include "geometry/Polygon.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collision2D.h"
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

namespace cutting {

inline geom::Polygon Box(float hw, float hh, geom::Vec2 c = {}) {
    return {{{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}}, {}};
}

inline const core::Color kRed{0.9f, 0.1f, 0.1f, 1}, kGreen{0.1f, 0.8f, 0.2f, 1}, kBlue{0.1f, 0.2f, 0.9f, 1};

// A haptics backend that also notes how many sounds had started when each preset was asked for,
// so the order of sounds and haptics across the two recorders can be checked.
class OrderedHaptics : public core::RecordingHapticsBackend {
public:
    core::AudioSystem* audio = nullptr;
    std::vector<size_t> soundsBefore;
    void Play(core::HapticPreset preset, const core::HapticOptions& options) override {
        soundsBefore.push_back(audio ? audio->Recorder()->CallsOf(core::AudioCall::Kind::Play).size() : 0);
        RecordingHapticsBackend::Play(preset, options);
    }
};

struct ItemSpec {
    float halfWidth = 0.5f, halfHeight = 0.5f;
    core::Vec3 at;
    std::vector<core::Color> colors{kRed};
};

// The game scene in miniature, rebuilt by every load: the feedback managers (recorded), the screen
// stack with the four screens the level opens, the controller with one level template made of
// `items`, the knife, the stroke controller with the game's hook, the blender, the progress zone,
// the lost-piece collider, the shredder and the water particles. Play field: x in -3..3; the
// progress zone's top at y -2.6, the blender at y -4, the lost collider at y -9.
class CuttingScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.01f;

    // Scene settings, read by the builder at every load.
    std::vector<ItemSpec> items{ItemSpec{}};
    int moves = 10;
    int requiredStars = 1;
    LevelType levelType = LevelType::REGULAR;
    float decisionPercentage = 90;
    float itemGravity = 0;         // items and their pieces float unless a test lets them fall
    bool withShredder = false;     // its first cut comes at the scene's start
    float shredderLineY = -3.0f;   // one horizontal cut line across the field
    int waterParticles = 20;
    int stains = 1;                // one stain: the stain drawn is always that one
    int audioPlayers = 24;
    bool withKnife = true;

    prefs::PreferenceStore store;
    OrderedHaptics haptics;
    core::AudioSystem audio{core::AudioOutput::Recording};
    std::unique_ptr<core::World> world;
    std::unique_ptr<core::PhysicsWorld> physics;

    void SetUp() override {
        prefs::Prefs::SetCurrent(&store);
        haptics.audio = &audio;
        core::Haptics::SetCurrent(&haptics);
        core::Random::InitState(987654321);
        core::Physics2D::ResetLayerCollisionMatrix();
        // The pieces on both layers meet the blender and the lost collider, not each other, so a
        // falling pile does not stack up on the items above it.
        core::Physics2D::IgnoreLayerCollision(kItemLayer, kItemLayer);
        core::Physics2D::IgnoreLayerCollision(kItemLayer, kProgressedLayer);
        core::Physics2D::IgnoreLayerCollision(kProgressedLayer, kProgressedLayer);
        world = std::make_unique<core::World>();
        physics = std::make_unique<core::PhysicsWorld>(*world);
        world->AddSystem(&audio);
        world->RegisterScene(0, [this](core::World& w) { Build(w); });
    }
    void TearDown() override {
        physics.reset();
        world.reset();
        core::Time::SetTimeScale(1);
        core::Physics2D::ResetLayerCollisionMatrix();
        core::Haptics::SetCurrent(nullptr);
        prefs::Prefs::SetCurrent(nullptr);
    }

    // Loads the scene and runs the frame that starts it.
    void Load() {
        world->LoadScene(0);
        world->Step(kFrame);
    }
    void Advance(double seconds) { world->RunFrames(int(std::lround(seconds / kFrame)), kFrame); }

    GameManager& Gm() const { return *GameManager::Instance; }
    GUIManager& Gui() const { return *GUIManager::Instance; }
    Knife* KnifeOf() const {
        core::GameObject* o = world->Find("Knife");
        return o ? o->GetComponent<Knife>() : nullptr;
    }
    core::StrokeController& Stroke() const { return *world->Find("Stroke")->GetComponent<core::StrokeController>(); }
    Destroyer& Blender() const { return *world->Find("Blender")->GetComponent<Destroyer>(); }
    LostPercentageDetector& LostZone() const { return *world->Find("LostZone")->GetComponent<LostPercentageDetector>(); }

    // The live, active items and pieces, in scene order.
    std::vector<core::GameObject*> Pieces() const {
        std::vector<core::GameObject*> out;
        for (core::Sliceable2D* s : core::Slicer::ActiveSliceables()) out.push_back(s->gameObject());
        return out;
    }

    // A press, a drag to `to` and a release, each delivered in its own frame (touch points are
    // world points: the stroke controller maps screen to world one to one here).
    void Press(core::Vec2 at) {
        world->PushTouch({core::TouchPhase::Began, at});
        world->Step(kFrame);
    }
    void Drag(core::Vec2 to) {
        world->PushTouch({core::TouchPhase::Moved, to});
        world->Step(kFrame);
    }
    void Release(core::Vec2 at) {
        world->PushTouch({core::TouchPhase::Ended, at});
        world->Step(kFrame);
    }
    void Swipe(core::Vec2 from, core::Vec2 to) {
        Press(from);
        Drag(to);
        Release(to);
    }

    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& c : audio.Recorder()->CallsOf(core::AudioCall::Kind::Play)) out.push_back(c.clip);
        return out;
    }
    size_t SoundCount(const std::string& clip) const {
        size_t n = 0;
        for (const auto& s : Sounds()) n += s == clip;
        return n;
    }
    void ClearRecords() {
        audio.Recorder()->ClearCalls();
        haptics.Clear();
        haptics.soundsBefore.clear();
    }

    std::vector<core::Ref<core::GameObject>>& NavStack() const { return Gui().navPanel; }
    VelaScreenName TopScreen() const { return Gui().CURRENTSCREENNAME(); }
    bool IsOpen(VelaScreenName name) const {
        for (const auto& p : Gui().navPanel)
            if (p && p->GetComponent<VelaScreen>()->screenName == name) return true;
        return false;
    }
    int ConfettiBursts() const {
        int n = 0;
        for (core::GameObject* r : world->Roots())
            if (r->name == "Confetti" && r->activeSelf() && !r->IsMarkedForDestroy()) ++n;
        return n;
    }
    core::SpriteRenderer* Stain(int i = 0) const { return EffectsManager::Instance->wallSplatterSprites[size_t(i)].Get(); }
    core::ParticleSystem* Burst(int i) const { return EffectsManager::Instance->knifeCutParticles[size_t(i)].Get(); }
    int ActiveBlenderEffects() const {
        int n = 0;
        for (const auto* pool : {&EffectsManager::Instance->slicesParticles, &EffectsManager::Instance->blenderParticles})
            for (const auto& p : *pool) n += p->gameObject()->activeSelf();
        return n;
    }
    int WaterOn() const {
        int n = 0;
        for (const auto& p : WaterManager::Instance->waterParticles) n += p->gameObject()->activeSelf();
        return n;
    }

    // A loose piece on a piece layer whose areas the test chooses (its Item and size tracker
    // measured themselves when it was made; the test overrides the measurements).
    core::GameObject* MakePiece(double currentArea, double fullItemArea, int layer = kProgressedLayer,
                                core::Vec3 at = {0, 2, 0}) {
        core::GameObject* o = world->CreateObject("Piece");
        o->SetLocalPosition(at);
        o->layer = layer;
        o->AddComponent<core::Sliceable2D>()->SetOutline(Box(0.3f, 0.3f));
        auto* item = o->AddComponent<Item>();
        item->colors = {kBlue};
        item->currentArea = currentArea;
        o->AddComponent<ItemSizeTracker>()->fullItemArea = fullItemArea;
        return o;
    }
    // The blender hears a new contact with the object, as the physics reports one.
    void Touch(core::Component& receiver, core::GameObject* other) {
        core::Collision2D c;
        c.gameObject = other;
        receiver.OnCollisionEnter2D(c);
    }

private:
    void Build(core::World& w) {
        // App-lifetime feedback managers (the copies a reload brings remove themselves).
        core::GameObject* soundObject = w.CreateObject("SoundManager");
        for (int i = 0; i < audioPlayers; ++i) soundObject->AddComponent<core::AudioSource>();
        auto* sound = soundObject->AddComponent<VelaSoundManager>();
        const std::pair<SoundType, const char*> kinds[] = {
            {SoundType::KNIFE_SWING, "KNIFE_SWING"}, {SoundType::SHRED, "SHRED"}, {SoundType::SPLAT, "SPLAT"},
            {SoundType::KNIFE_CUT, "KNIFE_CUT"},     {SoundType::WIN, "WIN"}};
        for (auto [type, name] : kinds) {
            auto clip = core::AudioClip::Create(name, std::vector<int16_t>(44, 1000)); // 1 ms
            sound->sounds.push_back(VelaSound{{clip}, type, 1, 1});
        }
        w.CreateObject("Vibrations")->AddComponent<VelaVibrationsManager>();

        core::GameObject* effectsObject = w.CreateObject("Effects");
        auto* effects = effectsObject->AddComponent<EffectsManager>();
        auto pool = [&](std::vector<core::Ref<core::ParticleSystem>>& list, int n, const char* name) {
            for (int i = 0; i < n; ++i) list.emplace_back(w.CreateObject(name, effectsObject)->AddComponent<core::ParticleSystem>());
        };
        pool(effects->knifeCutParticles, 2, "KnifeBurst");
        pool(effects->slicesParticles, 4, "SliceBurst");
        pool(effects->blenderParticles, 4, "BlenderBurst");
        for (int i = 0; i < stains; ++i) {
            core::GameObject* s = w.CreateObject("Stain", effectsObject);
            s->SetActive(false);
            effects->wallSplatterSprites.emplace_back(s->AddComponent<core::SpriteRenderer>());
        }
        core::GameObject* confetti = w.CreateObject("Confetti");
        w.CreateObject("ConfettiBurst", confetti)->AddComponent<core::ParticleSystem>();
        confetti->SetActive(false);
        effects->confettiParticlesObject = confetti;

        // Screens.
        core::GameObject* canvas = w.CreateObject("Canvas");
        canvas->AddComponent<core::Canvas>();
        auto screen = [&](const char* name, VelaScreenName id, bool first) {
            auto* s = w.CreateObject(name, canvas)->AddComponent<VelaScreen>();
            s->screenName = id;
            s->fullScreen = id != VelaScreenName::GamePlay;
            s->firstScreen = first;
        };
        screen("GamePlay", VelaScreenName::GamePlay, true);
        screen("LevelComplete", VelaScreenName::LevelComplete, false);
        screen("OutOfMoves", VelaScreenName::OutOfMoves, false);
        screen("LevelFail", VelaScreenName::LevelFail, false);
        w.CreateObject("GUI")->AddComponent<GUIManager>();

        // The level template.
        core::GameObject* levelTemplate = w.CreateObject("Level1");
        levelTemplate->SetActive(false);
        auto* level = levelTemplate->AddComponent<Level>();
        level->type = levelType;
        level->movesAllowed = moves;
        level->requiredStarsForLevel = requiredStars;
        core::GameObject* itemsObject = w.CreateObject("Items", levelTemplate);
        int n = 0;
        for (const ItemSpec& shape : items) {
            core::GameObject* o = w.CreateObject("Item" + std::to_string(n++), itemsObject);
            o->SetLocalPosition(shape.at);
            o->layer = kItemLayer;
            const geom::Polygon outline = Box(shape.halfWidth, shape.halfHeight);
            o->AddComponent<core::Sliceable2D>()->SetOutline(outline);
            o->AddComponent<core::PolygonCollider2D>(outline);
            o->AddComponent<core::Rigidbody2D>()->SetGravityScale(itemGravity);
            o->AddComponent<Item>()->colors = shape.colors;
            o->AddComponent<ItemSizeTracker>();
        }

        // The HUD (outside the canvas: only the screens take part in touches here).
        core::GameObject* hud = w.CreateObject("HUD");
        auto text = [&](const char* name) { return w.CreateObject(name, hud)->AddComponent<core::Text>(""); };
        auto image = [&](const char* name) { return w.CreateObject(name, hud)->AddComponent<core::Image>(); };
        auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->levels = {levelTemplate};
        if (levelType == LevelType::BONUS) {
            // Played as a bonus level is: from the bonus list, with the bonus budget.
            gm->bonusLevels = {levelTemplate};
            gm->testingBonuslevel = true;
        }
        gm->text_currentMoves = text("MovesText");
        gm->text_levelNumber = text("LevelTitle");
        gm->text_requiredStars = text("RequiredStars");
        gm->image_levelProgressBar = image("ProgressBar");
        gm->image_star1 = image("Star1");
        gm->image_star2 = image("Star2");
        gm->image_star3 = image("Star3");
        gm->image_movesCounterContainer = image("MovesCounter");
        gm->sprite_starFilled = filled;
        gm->sprite_starEmpty = empty;
        gm->percentageRequiredGameCompletion = decisionPercentage;

        if (withKnife) {
            core::GameObject* knife = w.CreateObject("Knife");
            knife->SetPosition(Knife::kParkedPosition);
            knife->AddComponent<Knife>();
        }
        core::GameObject* stroke = w.CreateObject("Stroke");
        stroke->AddComponent<core::StrokeController>()->screenToWorld = [](core::Vec2 p) { return p; };
        stroke->AddComponent<SliceHook>();

        core::GameObject* blender = w.CreateObject("Blender");
        blender->SetPosition({0, -4, 0});
        blender->AddComponent<core::BoxCollider2D>(core::Vec2{6, 0.5f});
        blender->AddComponent<Destroyer>();

        core::GameObject* zone = w.CreateObject("ProgressZone");
        zone->SetPosition({0, -3.2f, 0});
        zone->AddComponent<core::BoxCollider2D>(core::Vec2{6, 1.2f})->SetTrigger(true);
        zone->AddComponent<ProgressDetector>();

        core::GameObject* lost = w.CreateObject("LostZone");
        lost->SetPosition({0, -9, 0});
        lost->AddComponent<core::BoxCollider2D>(core::Vec2{60, 1});
        lost->AddComponent<LostPercentageDetector>();

        if (withShredder) {
            core::GameObject* shredderObject = w.CreateObject("Shredder");
            core::GameObject* a = w.CreateObject("CutStart", shredderObject);
            core::GameObject* b = w.CreateObject("CutEnd", shredderObject);
            a->SetPosition({-3.5f, shredderLineY, 0});
            b->SetPosition({3.5f, shredderLineY, 0});
            shredderObject->AddComponent<Shredder>()->cutPoints = {CutPoint{a, b}};
        }

        core::GameObject* water = w.CreateObject("Water");
        water->AddComponent<WaterManager>();
        for (int i = 0; i < waterParticles; ++i) {
            core::GameObject* p = w.CreateObject("Drop" + std::to_string(i), water);
            p->SetActive(false);
            p->AddComponent<core::SpriteRenderer>();
        }
    }

public:
    core::Picture filled = core::Picture::Own("filled", art::Image{1, 1, {art::PackRgba(250, 200, 0, 255)}});
    core::Picture empty = core::Picture::Own("empty", art::Image{1, 1, {art::PackRgba(60, 60, 60, 255)}});
};

} // namespace cutting
