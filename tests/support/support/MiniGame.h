#pragma once
#include <memory>
#include <string>
#include <vector>

#include "art/Image.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/World.h"
#include "game/LevelType.h"
#include "game/PhysicsLayers.h"
#include "physics/PhysicsWorld.h"
#include "render/Picture.h"
#include "support/HeadlessServices.h"
#include "ui/VelaScreenName.h"

class Destroyer;
class GameManager;
class GUIManager;
class Knife;
class LostPercentageDetector;
namespace core {
class Component;
class ParticleSystem;
class SpriteRenderer;
class StrokeController;
} // namespace core

namespace support {

inline const core::Color kRed{0.9f, 0.1f, 0.1f, 1}, kGreen{0.1f, 0.8f, 0.2f, 1}, kBlue{0.1f, 0.2f, 0.9f, 1};

struct ItemSpec {
    float halfWidth = 0.5f, halfHeight = 0.5f;
    core::Vec3 at;
    std::vector<core::Color> colors{kRed};
};

// The game scene in miniature, rebuilt by every load, for tests and benchmarks: the feedback
// managers (recorded), the screen stack with the four screens the level opens, the controller
// with one level template made of `items`, the knife, the stroke controller with the game's hook,
// the blender, the progress zone, the lost-piece collider, the shredder and the water particles.
// Play field: x in -3..3; the progress zone's top at y -2.6, the blender at y -4, the lost
// collider at y -9. Touch points are world points (the stroke controller maps them one to one).
//
//     support::MiniGame game;      // settings first, then
//     game.Open();                 // the world, its services and physics; then
//     game.Load();                 // the scene, as at application start
class MiniGame {
public:
    static constexpr float kFrame = 0.01f;

    // Scene settings, read by the builder at every load.
    std::vector<ItemSpec> items{ItemSpec{}};
    int moves = 10;
    int requiredStars = 1;
    LevelType levelType = LevelType::REGULAR;
    float decisionPercentage = 90;
    float itemGravity = 0;             // items and their pieces float unless a test lets them fall
    bool piecesCollide = false;        // false: pieces meet the blender and the lost collider only
    bool withShredder = false;         // its first cut comes at the scene's start
    core::Vec2 shredderFrom{-3.5f, -3.0f}, shredderTo{3.5f, -3.0f}; // its one cut line
    bool consume = true;               // false: the blender keeps every piece it touches
    bool walls = false;                // a box around the field that keeps a pile in view
    int waterParticles = 20;
    int stains = 1;                    // one stain: the stain drawn is always that one
    int audioPlayers = 24;
    bool withKnife = true;
    uint64_t seed = 987654321;
    float frameSeconds = kFrame;       // the frame Load, Advance and the touches step by

    HeadlessServices services;
    prefs::PreferenceStore& store = services.store;
    OrderedHaptics& haptics = services.haptics;
    core::AudioSystem& audio = services.audio;
    std::unique_ptr<core::World> world;
    std::unique_ptr<core::PhysicsWorld> physics;

    core::Picture filled = core::Picture::Own("filled", art::Image{1, 1, {art::PackRgba(250, 200, 0, 255)}});
    core::Picture empty = core::Picture::Own("empty", art::Image{1, 1, {art::PackRgba(60, 60, 60, 255)}});

    MiniGame() = default;
    MiniGame(const MiniGame&) = delete;
    MiniGame& operator=(const MiniGame&) = delete;
    virtual ~MiniGame();

    // Makes the world with its services and physics and registers the scene; Close undoes it.
    void Open();
    void Close();
    // Loads the scene and runs the frame that starts it.
    void Load();
    void Advance(double seconds);

    GameManager& Gm() const;
    GUIManager& Gui() const;
    Knife* KnifeOf() const;
    core::StrokeController& Stroke() const;
    Destroyer& Blender() const;
    LostPercentageDetector& LostZone() const;
    // The live, active items and pieces, in scene order.
    std::vector<core::GameObject*> Pieces() const;

    // A press, a drag to `to` and a release, each delivered in its own frame.
    void Press(core::Vec2 at);
    void Drag(core::Vec2 to);
    void Release(core::Vec2 at);
    void Swipe(core::Vec2 from, core::Vec2 to);

    std::vector<std::string> Sounds() const;
    size_t SoundCount(const std::string& clip) const;
    void ClearRecords();

    std::vector<core::Ref<core::GameObject>>& NavStack() const;
    VelaScreenName TopScreen() const;
    bool IsOpen(VelaScreenName name) const;
    int ConfettiBursts() const;
    core::SpriteRenderer* Stain(int i = 0) const;
    core::ParticleSystem* Burst(int i) const;
    int ActiveBlenderEffects() const;
    int WaterOn() const;

    // A loose piece on a piece layer whose areas the test chooses (its Item and size tracker
    // measured themselves when it was made; the test overrides the measurements).
    core::GameObject* MakePiece(double currentArea, double fullItemArea, int layer = kProgressedLayer, core::Vec3 at = {0, 2, 0});
    // The receiver hears a new contact with the object, as the physics reports one.
    static void Touch(core::Component& receiver, core::GameObject* other);

private:
    void Build(core::World& w);
};

} // namespace support
