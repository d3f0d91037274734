/*
 * Builds a small but complete game in code and plays it with touches and fixed frames. Open
 * creates the world and registers Build as scene 0; Load then runs Build and steps one frame. The
 * settings have to be in place before the call that reads them: the seed and piece collisions in
 * Open, the scene's contents in Build. Press, Drag and Release each push one touch and step one
 * frame, while the remaining accessors look up managers and named objects, and so need a loaded
 * scene.
 */
#include "support/MiniGame.h"

#include <cmath>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Random.h"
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
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "game/SliceHook.h"
#include "game/StrokePreview.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"
#include "support/LevelTemplates.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace support {

MiniGame::~MiniGame() { Close(); }

void MiniGame::Open() {
    world = std::make_unique<core::World>();
    core::Random::InitState(seed);
    // Two layers have three pairings, and all are switched off, so pieces pass through one another
    // whichever of the two layers they are on. Their contacts with other layers are not changed
    // here.
    if (!piecesCollide)
        for (auto [a, b] : {std::pair{kItemLayer, kItemLayer}, {kItemLayer, kProgressedLayer}, {kProgressedLayer, kProgressedLayer}})
            core::Physics2D::IgnoreLayerCollision(a, b);
    physics = std::make_unique<core::PhysicsWorld>(*world);
    services.Install(*world);
    // The scene captures this object, so it must stay at its address while the world lives. Build
    // runs at each load and reads the settings as they are then.
    world->RegisterScene(0, [this](core::World& w) { Build(w); });
}

void MiniGame::Close() {
    // The physics was built on the world, so it has to go first.
    physics.reset();
    world.reset();
}

void MiniGame::Load() {
    world->LoadScene(0);
    world->Step(frameSeconds);
}

// Rounded, not cut off: as doubles, 0.3 / 0.1 is slightly below 3, and a plain cast would run 2
// frames. A time under half a frame runs none.
void MiniGame::Advance(double seconds) { world->RunFrames(int(std::lround(seconds / frameSeconds)), frameSeconds); }

GameManager& MiniGame::Gm() const { return *GameManager::Instance; }
GUIManager& MiniGame::Gui() const { return *GUIManager::Instance; }

Knife* MiniGame::KnifeOf() const {
    // Null when the scene was built without a knife. The accessors below have no such check,
    // because Build creates their objects in every scene.
    core::GameObject* o = world->Find("Knife");
    return o ? o->GetComponent<Knife>() : nullptr;
}

core::StrokeController& MiniGame::Stroke() const { return *world->Find("Stroke")->GetComponent<core::StrokeController>(); }
Destroyer& MiniGame::Blender() const { return *world->Find("Blender")->GetComponent<Destroyer>(); }
LostPercentageDetector& MiniGame::LostZone() const {
    return *world->Find("LostZone")->GetComponent<LostPercentageDetector>();
}

std::vector<core::GameObject*> MiniGame::Pieces() const {
    std::vector<core::GameObject*> out;
    // Goes by active sliceables, so the items inside the inactive level template are not among the
    // pieces.
    for (core::Sliceable2D* s : core::Slicer::ActiveSliceables()) out.push_back(s->gameObject());
    return out;
}

void MiniGame::Press(core::Vec2 at) {
    world->PushTouch({core::TouchPhase::Began, at});
    world->Step(frameSeconds);
}
void MiniGame::Drag(core::Vec2 to) {
    world->PushTouch({core::TouchPhase::Moved, to});
    world->Step(frameSeconds);
}
void MiniGame::Release(core::Vec2 at) {
    world->PushTouch({core::TouchPhase::Ended, at});
    world->Step(frameSeconds);
}
// Takes three frames. The release repeats the drag's end point, so the stroke runs straight from
// one given point to the other.
void MiniGame::Swipe(core::Vec2 from, core::Vec2 to) {
    Press(from);
    Drag(to);
    Release(to);
}

std::vector<std::string> MiniGame::Sounds() const {
    std::vector<std::string> out;
    for (const auto& c : audio.Recorder()->CallsOf(core::AudioCall::Kind::Play)) out.push_back(c.clip);
    return out;
}

size_t MiniGame::SoundCount(const std::string& clip) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& s : Sounds()) n += s == clip;
    return n;
}

void MiniGame::ClearRecords() {
    // Both are cleared together because the haptics recorder stores counts of the audio recorder's
    // calls; afterwards those counts start from 0 again.
    audio.Recorder()->ClearCalls();
    haptics.Clear();
}

std::vector<core::Ref<core::GameObject>>& MiniGame::NavStack() const { return Gui().navPanel; }
VelaScreenName MiniGame::TopScreen() const { return Gui().CURRENTSCREENNAME(); }

bool MiniGame::IsOpen(VelaScreenName name) const {
    // Searches the whole stack, so a screen covered by another one counts as open too. Empty
    // references are passed over.
    for (const auto& p : Gui().navPanel)
        if (p && p->GetComponent<VelaScreen>()->screenName == name) return true;
    return false;
}

int MiniGame::ConfettiBursts() const {
    int n = 0;
    // Looks at root objects only. The inactive original from Build is left out, and so is a burst
    // already marked for removal but not yet gone at this point in the frame.
    for (core::GameObject* r : world->Roots())
        if (r->name == "Confetti" && r->activeSelf() && !r->IsMarkedForDestroy()) ++n;
    return n;
}

// The index is not checked: it must be below the number of stains the scene was built with.
core::SpriteRenderer* MiniGame::Stain(int i) const { return EffectsManager::Instance->wallSplatterSprites[size_t(i)].Get(); }
// Build puts two bursts in this pool, so 0 and 1 are the indices to use.
core::ParticleSystem* MiniGame::Burst(int i) const { return EffectsManager::Instance->knifeCutParticles[size_t(i)].Get(); }

int MiniGame::ActiveBlenderEffects() const {
    int n = 0;
    for (const auto* pool : {&EffectsManager::Instance->slicesParticles, &EffectsManager::Instance->blenderParticles})
        for (const auto& p : *pool) n += p->gameObject()->activeSelf();
    return n;
}

int MiniGame::WaterOn() const {
    int n = 0;
    for (const auto& p : WaterManager::Instance->waterParticles) n += p->gameObject()->activeSelf();
    return n;
}

// Sets both areas by hand, so a test can choose a share without cutting: 1 of 4 makes a quarter.
// The outline stays 0.6 by 0.6 whatever the areas say. The piece has no collider or body, so
// contacts have to be delivered with Touch.
core::GameObject* MiniGame::MakePiece(double currentArea, double fullItemArea, int layer, core::Vec3 at) {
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

// Calls the handler directly, without a physics step. Only the other object is filled in, so this
// suits receivers that read nothing else from the collision.
void MiniGame::Touch(core::Component& receiver, core::GameObject* other) {
    core::Collision2D c;
    c.gameObject = other;
    receiver.OnCollisionEnter2D(c);
}

void MiniGame::Build(core::World& w) {
    // App-lifetime feedback managers (the copies a reload brings remove themselves).
    core::GameObject* soundObject = w.CreateObject("SoundManager");
    // The players are added ahead of the manager, so they are already on the object when it is
    // created.
    for (int i = 0; i < audioPlayers; ++i) soundObject->AddComponent<core::AudioSource>();
    auto* sound = soundObject->AddComponent<VelaSoundManager>();
    // Each clip is named after its kind, which lets Sounds and SoundCount compare plain text.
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
    // Creates n particle objects under Effects and stores references to them in the manager's
    // list.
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
    // A root of its own, not a child of Effects, since ConfettiBursts searches the roots. It is
    // inactive, so it does not count as a burst.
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
        // Every screen but GamePlay is full screen.
        s->fullScreen = id != VelaScreenName::GamePlay;
        s->firstScreen = first;
    };
    screen("GamePlay", VelaScreenName::GamePlay, true);
    screen("LevelComplete", VelaScreenName::LevelComplete, false);
    screen("OutOfMoves", VelaScreenName::OutOfMoves, false);
    screen("LevelFail", VelaScreenName::LevelFail, false);
    // Created after the four screens, so they exist by the time the manager does.
    w.CreateObject("GUI")->AddComponent<GUIManager>();

    // The level template.
    core::GameObject* levelTemplate = w.CreateObject("Level1");
    // Inactive like the templates of MakeTemplate: its items must not fall or be cut themselves.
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
        // One outline serves slicing, collision and drawing, so the three agree before the first
        // cut.
        const geom::Polygon outline = Box(shape.halfWidth, shape.halfHeight);
        o->AddComponent<core::Sliceable2D>()->SetOutline(outline);
        o->AddComponent<core::PolygonCollider2D>(outline);
        o->AddComponent<core::PolygonRenderer>()->SetOutline(outline);
        o->AddComponent<core::Rigidbody2D>()->SetGravityScale(itemGravity);
        o->AddComponent<Item>()->colors = shape.colors;
        o->AddComponent<ItemSizeTracker>();
    }

    // The HUD (outside the canvas: only the screens take part in touches here).
    core::GameObject* hud = w.CreateObject("HUD");
    auto text = [&](const char* name) { return w.CreateObject(name, hud)->AddComponent<core::Text>(""); };
    auto image = [&](const char* name) { return w.CreateObject(name, hud)->AddComponent<core::Image>(); };
    auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
    // The same template is the only level in the list.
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
    // Screen and world coordinates are the same here, so tests give touches in world units.
    stroke->AddComponent<core::StrokeController>()->screenToWorld = [](core::Vec2 p) { return p; };
    stroke->AddComponent<SliceHook>();
    stroke->AddComponent<StrokePreview>();

    core::GameObject* blender = w.CreateObject("Blender");
    blender->SetPosition({0, -4, 0});
    blender->AddComponent<core::BoxCollider2D>(core::Vec2{6, 0.5f});
    auto* destroyer = blender->AddComponent<Destroyer>();
    // A probability of 1 takes chance out of the blender's decision, and a minimum of 0 leaves no
    // share below it.
    if (!consume) {
        destroyer->sliceMinPercentage = 0;
        destroyer->instantDestroyProbability = 1;
    }

    core::GameObject* zone = w.CreateObject("ProgressZone");
    // Reaches higher than the blender, so a falling piece enters it first. As a trigger it reports
    // the piece without stopping it.
    zone->SetPosition({0, -3.2f, 0});
    zone->AddComponent<core::BoxCollider2D>(core::Vec2{6, 1.2f})->SetTrigger(true);
    zone->AddComponent<ProgressDetector>();

    // Lies far below the blender and is ten times as wide, to meet pieces that fall past its
    // sides.
    core::GameObject* lost = w.CreateObject("LostZone");
    lost->SetPosition({0, -9, 0});
    lost->AddComponent<core::BoxCollider2D>(core::Vec2{60, 1});
    lost->AddComponent<LostPercentageDetector>();

    // Walls stand on both sides, centred 3.25 from the middle; without them pieces are free to
    // drift sideways.
    if (walls)
        for (float x : {-3.25f, 3.25f}) {
            core::GameObject* wall = w.CreateObject("Wall");
            wall->SetPosition({x, 4, 0});
            wall->AddComponent<core::BoxCollider2D>(core::Vec2{0.5f, 16});
        }

    if (withShredder) {
        core::GameObject* shredderObject = w.CreateObject("Shredder");
        core::GameObject* a = w.CreateObject("CutStart", shredderObject);
        core::GameObject* b = w.CreateObject("CutEnd", shredderObject);
        a->SetPosition({shredderFrom, 0});
        b->SetPosition({shredderTo, 0});
        // A single cut whose ends are the two child objects, so moving those moves the cut.
        shredderObject->AddComponent<Shredder>()->cutPoints = {CutPoint{a, b}};
    }

    core::GameObject* water = w.CreateObject("Water");
    water->AddComponent<WaterManager>();
    for (int i = 0; i < waterParticles; ++i) {
        core::GameObject* p = w.CreateObject("Drop" + std::to_string(i), water);
        // Drops start inactive, so WaterOn does not count them until something switches them on.
        p->SetActive(false);
        p->AddComponent<core::SpriteRenderer>();
    }
}

} // namespace support
