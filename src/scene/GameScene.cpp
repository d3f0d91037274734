#include "scene/GameScene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/TestAdsOverlay.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/World.h"
#include "effects/AlphaFade.h"
#include "effects/LiquidRenderer.h"
#include "effects/ParticleSystem.h"
#include "effects/WaterParticle.h"
#include "feedback/EffectsManager.h"
#include "feedback/SoundType.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "feedback/WaterManager.h"
#include "framework/VelaAppSettings.h"
#include "framework/VelaFrameworkObject.h"
#include "game/CutPoint.h"
#include "game/Destroyer.h"
#include "game/GameManager.h"
#include "game/Knife.h"
#include "game/LostPercentageDetector.h"
#include "game/PhysicsLayers.h"
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "game/SliceHook.h"
#include "geometry/Polygon.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/Camera.h"
#include "render/Picture.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"
#include "scene/ButtonAction.h"
#include "scene/GameRuntime.h"
#include "slicing/StrokeController.h"
#include "ui/GUIManager.h"
#include "ui/Screen_LevelComplete.h"
#include "ui/Screen_OutOfMoves.h"
#include "ui/Screen_RatingPopUp.h"
#include "ui/Screen_Settings.h"
#include "ui/VelaScreen.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

using core::Color;
using core::GameObject;
using core::Vec2;
using core::Vec3;

namespace {

// ---- the deployment settings, in one place ----------------------------------------------------
VelaAppSettings AppSettings() {
    VelaAppSettings settings; // placeholder ad keys and links until a release fills in its own
#ifdef NDEBUG
    settings.showAdLog = false; // release builds never show the ad start-up log
#else
    settings.showAdLog = true;
#endif
    return settings;
}

// ---- the game's palette -----------------------------------------------------------------------
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.16f, 0.13f, 0.30f, 1};       // dark plum outlines of HUD text
constexpr Color kPanelText{0.36f, 0.22f, 0.12f, 1}; // warm brown on the cream panels
constexpr Color kFunnel{0.93f, 0.96f, 1.0f, 1};
constexpr Color kFunnelEdge{0.36f, 0.47f, 0.66f, 1};

core::Picture Pic(const char* name) { return core::Picture::Named(name); }

geom::Polygon Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return {{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}}, {}}; }

void PlayClick() {
    if (VelaSoundManager* sound = VelaSoundManager::Instance.Get()) sound->Play(static_cast<int>(SoundType::BUTTON_CLICK));
}

// Builds UI objects: every rectangle is placed by its centre relative to a point of its parent.
class UiBuilder {
public:
    explicit UiBuilder(core::World& world) : w(world) {}

    GameObject* Node(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 centre, Vec2 size) {
        GameObject* o = w.CreateObject(name, parent);
        o->AddComponent<core::RectTransform>(anchor, centre, size);
        return o;
    }
    GameObject* Fill(const std::string& name, GameObject* parent) {
        GameObject* o = w.CreateObject(name, parent);
        o->AddComponent<core::RectTransform>()->Stretch();
        return o;
    }
    core::Image* Picture(const std::string& name, GameObject* parent, const char* picture, Vec2 anchor, Vec2 centre,
                         Vec2 size, Color tint = kWhite) {
        auto* image = Node(name, parent, anchor, centre, size)->AddComponent<core::Image>(Pic(picture), tint);
        if (image->picture.insets().IsSet()) image->type = core::Image::Type::Sliced;
        return image;
    }
    core::Text* Label(const std::string& name, GameObject* parent, const std::string& text, float fontSize, Vec2 anchor,
                      Vec2 centre, Vec2 size, Color color = kWhite, float outline = 0) {
        auto* t = Node(name, parent, anchor, centre, size)->AddComponent<core::Text>(text, fontSize, color);
        if (outline > 0) {
            t->outlineWidth = outline;
            t->outlineColor = kInk;
            t->shadowOffset = {0, 3};
        }
        return t;
    }
    // A dark layer over everything under a pop-up; it swallows touches, so no stroke starts
    // behind the pop-up and no control under it answers.
    void Dim(GameObject* panel, float alpha = 0.72f) {
        auto* dim = Fill("Dim", panel)->AddComponent<core::Image>(Pic("panel/dim"), Color{1, 1, 1, alpha});
        dim->blocksTouches = true;
    }
    // The cream pop-up card with its red title ribbon; returns the card.
    GameObject* Card(GameObject* panel, const std::string& title, Vec2 centre, Vec2 size) {
        core::Image* card = Picture("Card", panel, "panel/background", {0.5f, 0}, centre, size);
        Picture("Ribbon", card->gameObject(), "panel/ribbon", {0.5f, 0}, {0, 0}, {size.x + 30, 104});
        Label("Title", card->gameObject(), title, 40, {0.5f, 0}, {0, -6}, {size.x - 150, 60}, kWhite, 3);
        return card->gameObject();
    }
    // A glossy button: its picture, an optional icon and label, the click sound, and the name of
    // the operation it runs.
    core::Button* MakeButton(const std::string& name, GameObject* parent, const char* picture, Vec2 anchor, Vec2 centre,
                             Vec2 size, const std::string& action, std::function<void()> run, const char* icon = nullptr,
                             const std::string& label = {}, float fontSize = 32) {
        core::Image* background = Picture(name, parent, picture, anchor, centre, size);
        GameObject* o = background->gameObject();
        const float iconSize = std::min(size.y - 22, 64.0f);
        if (icon && label.empty()) {
            Picture("Icon", o, icon, {0.5f, 0.5f}, {0, -4}, {iconSize, iconSize});
        } else if (icon) {
            Picture("Icon", o, icon, {0, 0.5f}, {18 + iconSize / 2, -4}, {iconSize, iconSize});
            Label("Label", o, label, fontSize, {0.5f, 0.5f}, {iconSize / 2 + 6, -4}, {size.x - iconSize - 40, size.y - 20},
                  kWhite, 2.5f);
        } else if (!label.empty()) {
            Label("Label", o, label, fontSize, {0.5f, 0.5f}, {0, -4}, {size.x - 30, size.y - 20}, kWhite, 2.5f);
        }
        return Bind(o, action, std::move(run));
    }
    // A plain text control ("No thanks").
    core::Button* TextButton(const std::string& name, GameObject* parent, const std::string& text, Vec2 anchor,
                             Vec2 centre, Vec2 size, const std::string& action, std::function<void()> run) {
        core::Text* t = Label(name, parent, text, 28, anchor, centre, size, Color{0.55f, 0.42f, 0.34f, 1});
        return Bind(t->gameObject(), action, std::move(run));
    }
    core::Button* Bind(GameObject* o, const std::string& action, std::function<void()> run) {
        o->AddComponent<ButtonAction>(action);
        return o->AddComponent<core::Button>([run = std::move(run)] {
            PlayClick();
            if (run) run();
        });
    }

private:
    core::World& w;
};

GameObject* Panel(core::World& w, GameObject* canvas, const std::string& name, VelaScreenName screen, bool fullScreen,
                  bool first = false) {
    GameObject* panel = w.CreateObject(name, canvas);
    auto* s = panel->AddComponent<VelaScreen>();
    s->screenName = screen;
    s->fullScreen = fullScreen;
    s->firstScreen = first;
    return panel;
}

template <class T, class F>
std::function<void()> On(core::Ref<T> target, F member) {
    return [target, member] {
        if (T* t = target.Get()) (t->*member)();
    };
}

std::function<void()> OnGame(void (GameManager::*member)()) {
    return [member] {
        if (GameManager* gm = GameManager::Instance.Get()) (gm->*member)();
    };
}

void Back() {
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
}

// ---- app-lifetime managers --------------------------------------------------------------------

void BuildSoundManager(core::World& w, GameRuntime& runtime) {
    GameObject* o = w.CreateObject("VelaSoundManager");
    for (int i = 0; i < GameScene::kAudioPlayers; ++i) o->AddComponent<core::AudioSource>();
    auto* manager = o->AddComponent<VelaSoundManager>();
    // A reloaded scene's manager removes itself when it wakes (the first one lives on): only the
    // first one needs the clips.
    if (!VelaSoundManager::Instance) manager->sounds = runtime.soundTable();
}

core::ParticleSystem* Effect(core::World& w, GameObject* parent, const std::string& name, Vec2 at) {
    GameObject* o = w.CreateObject(name, parent);
    o->SetPosition({at.x, at.y, 0});
    return o->AddComponent<core::ParticleSystem>();
}

void BuildEffectsManager(core::World& w) {
    GameObject* o = w.CreateObject("EffectsManager");
    auto* effects = o->AddComponent<EffectsManager>();
    if (EffectsManager::Instance) return; // the copy of a reload removes itself when it wakes

    const Vec2 jugMouth{0, GameScene::kBlenderRimY + 0.1f};
    for (int i = 0; i < 4; ++i) {
        // Juice splashing up out of the jug when it takes a piece.
        core::ParticleSystem* splash = Effect(w, o, "BlenderSplash", jugMouth);
        splash->picture = "particle/drop";
        splash->aspect = 1.5f;
        splash->alignToVelocity = true;
        splash->burstCount = 14;
        splash->direction = 90;
        splash->spread = 70;
        splash->speedMin = 2.5f;
        splash->speedMax = 5.0f;
        splash->sizeMin = 0.10f;
        splash->sizeMax = 0.20f;
        splash->lifetimeMin = 0.45f;
        splash->lifetimeMax = 0.8f;
        splash->emitRadius = 0.8f;
        splash->brightnessJitter = 0.15f;
        effects->slicesParticles.emplace_back(splash);

        core::ParticleSystem* bits = Effect(w, o, "BlenderBits", jugMouth);
        bits->picture = "particle/dot";
        bits->burstCount = 18;
        bits->direction = 90;
        bits->spread = 140;
        bits->speedMin = 1.0f;
        bits->speedMax = 3.0f;
        bits->sizeMin = 0.06f;
        bits->sizeMax = 0.14f;
        bits->lifetimeMin = 0.35f;
        bits->lifetimeMax = 0.7f;
        bits->emitRadius = 1.0f;
        bits->brightnessJitter = 0.25f;
        effects->blenderParticles.emplace_back(bits);
    }
    for (int i = 0; i < 3; ++i) {
        core::ParticleSystem* burst = Effect(w, o, "KnifeCutBurst", {0, 0});
        burst->picture = "particle/drop";
        burst->aspect = 1.5f;
        burst->alignToVelocity = true;
        burst->burstCount = 16;
        burst->speedMin = 1.5f;
        burst->speedMax = 4.5f;
        burst->sizeMin = 0.08f;
        burst->sizeMax = 0.18f;
        burst->lifetimeMin = 0.4f;
        burst->lifetimeMax = 0.8f;
        burst->brightnessJitter = 0.2f;
        effects->knifeCutParticles.emplace_back(burst);
    }
    // Stains: they pop in, stay a while on the wall and fade away, which hands them back.
    static const char* kStains[] = {"stain/1", "stain/2", "stain/3", "stain/4"};
    for (int i = 0; i < 8; ++i) {
        GameObject* s = w.CreateObject("Stain", o);
        s->SetActive(false);
        auto* sprite = s->AddComponent<core::SpriteRenderer>(Pic(kStains[i % 4]));
        sprite->size = {1.5f, 1.5f};
        sprite->sortingLayer = core::SortingLayer::Background;
        sprite->orderInLayer = 10;
        auto* in = s->AddComponent<core::AlphaFade>();
        in->from = 0;
        in->to = 0.85f;
        in->duration = 0.12f;
        auto* out = s->AddComponent<core::AlphaFade>();
        out->from = 0.85f;
        out->to = 0;
        out->delay = 2.5f;
        out->duration = 1.5f;
        out->ease = core::Ease::InOutSine;
        out->deactivateOnEnd = true;
        effects->wallSplatterSprites.emplace_back(sprite);
    }
    // Confetti over the whole screen when a level is won; each copy removes itself when done.
    GameObject* confetti = w.CreateObject("Confetti", o);
    confetti->SetPosition({0, GameScene::kCameraY + GameScene::kCameraSize + 0.4f, 0});
    auto* paper = confetti->AddComponent<core::ParticleSystem>();
    paper->picture = "particle/confetti";
    paper->aspect = 0.66f;
    paper->palette = {{1.0f, 0.35f, 0.45f, 1}, {1.0f, 0.80f, 0.20f, 1}, {0.30f, 0.80f, 0.45f, 1},
                      {0.30f, 0.60f, 1.0f, 1},  {0.75f, 0.45f, 1.0f, 1}, {1.0f, 0.55f, 0.15f, 1}};
    paper->burstCount = 140;
    paper->emitRadius = 3.2f;
    paper->direction = -90;
    paper->spread = 50;
    paper->speedMin = 0.5f;
    paper->speedMax = 2.5f;
    paper->gravity = {0, -3.0f};
    paper->drag = 0.25f;
    paper->lifetimeMin = 2.5f;
    paper->lifetimeMax = 3.5f;
    paper->sizeMin = 0.16f;
    paper->sizeMax = 0.26f;
    paper->sizeAtEnd = 1.0f;
    paper->fadeStart = 0.8f;
    paper->spinMin = -360;
    paper->spinMax = 360;
    paper->flutter = 1.5f;
    paper->sortingLayer = core::SortingLayer::Foreground;
    paper->stopAction = core::ParticleSystem::StopAction::Destroy;
    confetti->SetActive(false);
    effects->confettiParticlesObject = confetti;

    GameObject* sliceTemplate = w.CreateObject("SliceParticles", o);
    auto* slice = sliceTemplate->AddComponent<core::ParticleSystem>();
    slice->picture = "particle/star";
    slice->burstCount = 8;
    slice->speedMin = 1;
    slice->speedMax = 2.5f;
    slice->lifetimeMin = 0.3f;
    slice->lifetimeMax = 0.6f;
    slice->stopAction = core::ParticleSystem::StopAction::Destroy;
    sliceTemplate->SetActive(false);
    effects->sliceParticles = slice;
}

// ---- the play field ---------------------------------------------------------------------------

GameObject* StaticShape(core::World& w, GameObject* parent, const std::string& name, const geom::Polygon& outline,
                        int layer, bool drawn) {
    GameObject* o = w.CreateObject(name, parent);
    o->layer = layer;
    o->AddComponent<core::PolygonCollider2D>(outline);
    if (drawn) {
        auto* r = o->AddComponent<core::PolygonRenderer>();
        r->SetOutline(outline);
        r->color = kFunnel;
        r->outlineWidth = 0.06f;
        r->outlineColor = kFunnelEdge;
        r->sortingLayer = core::SortingLayer::Items;
        r->orderInLayer = 50;
    }
    return o;
}

void BuildPlayField(core::World& w) {
    GameObject* field = w.CreateObject("PlayField");
    const float halfWidth = GameScene::kCameraSize * 9.0f / 16.0f;

    auto* background = w.CreateObject("Background", field)->AddComponent<core::SpriteRenderer>(Pic("bg/playfield"));
    background->size = {halfWidth * 2 + 0.1f, GameScene::kCameraSize * 2 + 0.1f};
    background->gameObject()->SetPosition({0, GameScene::kCameraY, 0});
    background->sortingLayer = core::SortingLayer::Background;
    background->orderInLayer = -100;
    // A phone's taller screen shows the field past its top and bottom (Viewport::Extend): the
    // background goes on there mirrored, so its pattern and gradient meet it without a seam.
    for (float side : {-1.0f, 1.0f}) {
        auto* mirror = w.CreateObject("BackgroundMirror", field)->AddComponent<core::SpriteRenderer>(Pic("bg/playfield"));
        mirror->size = background->size;
        mirror->flipY = true;
        mirror->gameObject()->SetPosition({0, GameScene::kCameraY + side * (GameScene::kCameraSize * 2 + 0.1f), 0});
        mirror->sortingLayer = core::SortingLayer::Background;
        mirror->orderInLayer = -100;
    }

    // Side walls just outside the view, high enough that nothing is thrown over them.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (halfWidth + 0.25f);
        StaticShape(w, field, "Wall", Quad({x - 0.25f, -6}, {x + 0.25f, -6}, {x + 0.25f, 14}, {x - 0.25f, 14}), 0, false);
    }

    // The funnel: two steep slides from the screen's edges down to the jug's rim, slippery so
    // nothing comes to rest on them.
    const float rim = GameScene::kBlenderRimY, jug = GameScene::kJugHalfWidth;
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * (halfWidth + 0.3f), inner = side * jug;
        const float top = GameScene::kProgressZoneTopY + 0.05f;
        const float t = 0.24f; // thickness
        geom::Polygon slide = side < 0 ? Quad({outer, top - t}, {inner, rim - t}, {inner, rim}, {outer, top})
                                       : Quad({inner, rim - t}, {outer, top - t}, {outer, top}, {inner, rim});
        GameObject* o = StaticShape(w, field, "Funnel", slide, 0, true);
        o->GetComponent<core::PolygonCollider2D>()->SetFriction(0.05f);
        // The jug's walls below the rim keep the pieces over the blender.
        const float x = side * (jug + 0.08f);
        StaticShape(w, field, "JugWall", Quad({x - 0.08f, rim - 1.2f}, {x + 0.08f, rim - 1.2f}, {x + 0.08f, rim}, {x - 0.08f, rim}),
                    0, false);
    }

    // The progress zone: pieces falling into the funnel pass from the item layer to the
    // progressed layer.
    GameObject* zone = w.CreateObject("ProgressZone", field);
    const float zoneBottom = GameScene::kBlenderFloorY;
    zone->SetPosition({0, (GameScene::kProgressZoneTopY + zoneBottom) / 2, 0});
    zone->AddComponent<core::BoxCollider2D>(Vec2{halfWidth * 2 + 1, GameScene::kProgressZoneTopY - zoneBottom})->SetTrigger(true);
    zone->AddComponent<ProgressDetector>();

    // The blender: the collider its contacts are judged by, and the jug drawn over the pieces.
    GameObject* blender = w.CreateObject("Blender", field);
    blender->SetPosition({0, GameScene::kBlenderFloorY - 0.2f, 0});
    blender->AddComponent<core::BoxCollider2D>(Vec2{jug * 2 + 0.3f, 0.4f});
    blender->AddComponent<Destroyer>();
    GameObject* jugObject = w.CreateObject("BlenderJug", field);
    auto* jugSprite = jugObject->AddComponent<core::SpriteRenderer>(Pic("bg/blender"));
    // The picture's jug mouth spans about 80 % of its width, 3 % below its top.
    const float jugWidth = jug * 2 / 0.8f, jugHeight = jugWidth * 256.0f / 320.0f;
    jugSprite->size = {jugWidth, jugHeight};
    jugSprite->pivot = {0.5f, 1.0f};
    jugObject->SetPosition({0, rim + jugHeight * 0.03f, 0});
    jugSprite->sortingLayer = core::SortingLayer::Foreground;
    jugSprite->orderInLayer = -10;

    // The shredder's blades: lines across the bottom of the jug where large pieces rest on the
    // blender, one across and five upright.
    GameObject* shredderObject = w.CreateObject("Shredder", field);
    auto* shredder = shredderObject->AddComponent<Shredder>();
    auto line = [&](Vec2 a, Vec2 b) {
        GameObject* s = w.CreateObject("CutStart", shredderObject);
        GameObject* e = w.CreateObject("CutEnd", shredderObject);
        s->SetPosition({a.x, a.y, 0});
        e->SetPosition({b.x, b.y, 0});
        shredder->cutPoints.push_back(CutPoint{s, e});
    };
    const float floor = GameScene::kBlenderFloorY;
    line({-jug - 0.3f, floor + 0.12f}, {jug + 0.3f, floor + 0.12f});
    for (float x : {-1.4f, -0.7f, 0.0f, 0.7f, 1.4f}) line({x, floor + 1.1f}, {x + 0.15f, floor - 0.05f});
    shredder->cutInterval = 0.5f;

    // Anything that leaves the field counts as lost.
    GameObject* lost = w.CreateObject("LostZone", field);
    lost->SetPosition({0, -9, 0});
    lost->AddComponent<core::BoxCollider2D>(Vec2{40, 2});
    lost->AddComponent<LostPercentageDetector>();

    // The jug holds the liquid: a floor just above the ads banner and its two sides.
    GameObject* holder = w.CreateObject("JugLiquidHolder", field);
    auto holderPart = [&](const geom::Polygon& p) {
        GameObject* part = w.CreateObject("JugHolderPart", holder);
        part->layer = GameScene::kJugLayer;
        part->AddComponent<core::PolygonCollider2D>(p);
    };
    const float wf = GameScene::kWaterFloorY;
    holderPart(Quad({-jug, wf - 0.3f}, {jug, wf - 0.3f}, {jug, wf}, {-jug, wf}));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (jug - 0.05f);
        holderPart(Quad({x - 0.1f, wf - 0.3f}, {x + 0.1f, wf - 0.3f}, {x + 0.1f, rim + 0.5f}, {x - 0.1f, rim + 0.5f}));
    }
}

void BuildWater(core::World& w) {
    GameObject* water = w.CreateObject("WaterManager");
    // The particles wait in the jug, switched off; the blender switches them on a share at a time.
    const float jug = GameScene::kJugHalfWidth - 0.25f, radius = 0.05f;
    const int columns = 30;
    for (int i = 0; i < GameScene::kWaterParticles; ++i) {
        const float x = -jug + (2 * jug) * (float(i % columns) + 0.5f) / float(columns);
        const float y = GameScene::kBlenderRimY - 0.2f - 0.11f * float((i / columns) % 4);
        core::WaterParticle::Create(w, water, {x, y}, radius, kWhite, GameScene::kWaterLayer);
    }
    water->AddComponent<WaterManager>();
    auto* liquid = water->AddComponent<core::LiquidRenderer>();
    liquid->kernelRadius = 0.17f;
    liquid->style.highlight = 0.6f;
    liquid->style.opacity = 0.9f;
}

// ---- HUD and screens --------------------------------------------------------------------------

struct Hud {
    core::Ref<core::Text> title, moves, requiredStars;
    core::Ref<core::Image> bar, star1, star2, star3, movesBadge;
};

Hud BuildHud(UiBuilder& ui, GameObject* panel, core::Ref<GameObject> settingsPanel) {
    Hud hud;
    const Vec2 topLeft{0, 0};
    ui.MakeButton("SettingsButton", panel, "button/blue", topLeft, {46, 48}, {70, 70}, "GUIManager.OpenScreen(Settings)",
                  [settingsPanel] {
                      if (GUIManager* gui = GUIManager::Instance.Get(); gui && settingsPanel) gui->OpenScreen(settingsPanel.Get());
                  },
                  "icon/settings");

    core::Image* back = ui.Picture("ProgressBar", panel, "hud/progress_back", topLeft, {270, 42}, {340, 40});
    core::Image* fill = ui.Picture("ProgressFill", back->gameObject(), "hud/progress_fill", {0.5f, 0.5f}, {0, 0}, {340, 40});
    fill->type = core::Image::Type::Filled;
    fill->fillMethod = core::Image::FillMethod::Horizontal;
    fill->fillOrigin = core::Image::FillOrigin::Left;
    fill->SetFillAmount(0);
    hud.bar = fill;
    const float at[] = {0.2f, 0.5f, 0.8f};
    core::Ref<core::Image>* stars[] = {&hud.star1, &hud.star2, &hud.star3};
    for (int i = 0; i < 3; ++i)
        *stars[i] = ui.Picture("HudStar" + std::to_string(i + 1), back->gameObject(), "star/empty", {at[i], 0.5f}, {0, -2},
                               {50, 50});

    core::Image* badge = ui.Picture("MovesCounter", panel, "hud/moves_normal", topLeft, {492, 50}, {82, 82});
    hud.movesBadge = badge;
    hud.moves = ui.Label("MovesText", badge->gameObject(), "", 36, {0.5f, 0.5f}, {0, -2}, {60, 50}, kWhite, 2.5f);
    ui.Label("MovesCaption", badge->gameObject(), "MOVES", 15, {0.5f, 1}, {0, 8}, {90, 20}, kWhite, 2);

    hud.title = ui.Label("LevelTitle", panel, "", 34, topLeft, {270, 84}, {300, 42}, kWhite, 3);
    hud.requiredStars = ui.Label("RequiredStars", panel, "", 18, topLeft, {270, 111}, {300, 22}, kWhite, 2);
    return hud;
}

void BuildSettings(UiBuilder& ui, GameObject* panel, const VelaAppSettings& settings) {
    auto* screen = panel->AddComponent<Screen_Settings>();
    core::Ref<Screen_Settings> ref(screen);
    screen->sprite_soundOn = Pic("icon/sound_on");
    screen->sprite_soundOff = Pic("icon/sound_off");
    screen->sprite_vibrationOn = Pic("icon/vibration_on");
    screen->sprite_vibrationOff = Pic("icon/vibration_off");
    screen->privacyPolicyUrl = settings.privacyPolicyUrl;

    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Settings", {0, 470}, {440, 520});
    auto row = [&](const std::string& name, const char* icon, const std::string& label, float y, const std::string& action,
                   std::function<void()> run) {
        core::Button* b = ui.MakeButton(name, card, "button/blue", {0.5f, 0}, {-110, y}, {100, 92}, action, std::move(run));
        core::Image* glyph = ui.Picture("Icon", b->gameObject(), icon, {0.5f, 0.5f}, {0, -4}, {64, 64});
        ui.Label(name + "Label", card, label, 32, {0.5f, 0}, {70, y - 4}, {240, 50}, kPanelText)->alignment =
            core::Text::Anchor::MiddleLeft;
        return glyph;
    };
    screen->button_sound = row("SoundButton", "icon/sound_on", "Sound", 120, "Button_SoundClicked",
                               On(ref, &Screen_Settings::Button_SoundClicked));
    screen->button_vibration = row("VibrationButton", "icon/vibration_on", "Vibration", 230, "Button_VibrationClicked",
                                   On(ref, &Screen_Settings::Button_VibrationClicked));
    ui.MakeButton("PrivacyButton", card, "button/green", {0.5f, 0}, {0, 345}, {320, 84}, "Button_PrivacyClicked",
                  On(ref, &Screen_Settings::Button_PrivacyClicked), "icon/privacy", "Privacy", 28);
    ui.MakeButton("RestartLevelButton", card, "button/yellow", {0.5f, 0}, {0, 445}, {320, 84}, "Button_RestartClicked",
                  OnGame(&GameManager::Button_RestartClicked), "icon/restart", "Restart", 28);
    ui.MakeButton("SettingsCloseButton", card, "button/red", {1, 0}, {-22, 18}, {72, 72}, "GUIManager.Back", Back,
                  "icon/close");
}

void BuildLevelComplete(UiBuilder& ui, GameObject* panel) {
    auto* screen = panel->AddComponent<Screen_LevelComplete>();
    core::Ref<Screen_LevelComplete> ref(screen);
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Well done!", {0, 480}, {470, 640});

    // Three slots with the earned stars popping in over them.
    const Vec2 starAt[] = {{-130, 140}, {0, 118}, {130, 140}};
    const float starSize[] = {104, 136, 104};
    for (int i = 0; i < 3; ++i) {
        core::Image* slot = ui.Picture("StarSlot" + std::to_string(i + 1), card, "star/empty", {0.5f, 0}, starAt[i],
                                       {starSize[i], starSize[i]});
        core::Image* star = ui.Picture("Star" + std::to_string(i + 1), slot->gameObject(), "star/filled", {0.5f, 0.5f},
                                       {0, 0}, {starSize[i], starSize[i]});
        star->gameObject()->SetActive(false);
        screen->stars.emplace_back(star->gameObject());
    }

    // The bonus item filling up a little with every level.
    ui.Label("BonusCaption", card, "Bonus item", 24, {0.5f, 0}, {0, 228}, {300, 34}, kPanelText);
    GameObject* item = ui.Node("BonusItem", card, {0.5f, 0}, {0, 340}, {180, 180});
    auto layer = [&](const char* name) {
        auto* image = ui.Picture(name, item, "bonus/1/background", {0.5f, 0.5f}, {0, 0}, {180, 180});
        image->preserveAspect = true;
        return image;
    };
    screen->image_bonusItemBackground = layer("BonusBackground");
    core::Image* fill = layer("BonusFill");
    fill->picture = Pic("bonus/1/fill");
    fill->type = core::Image::Type::Filled;
    fill->fillMethod = core::Image::FillMethod::Vertical;
    fill->fillOrigin = core::Image::FillOrigin::Bottom;
    fill->SetFillAmount(0); // below 1: after a bonus level the ordinary section shows
    screen->image_bonusItemFill = fill;
    core::Image* main = layer("BonusMain");
    main->picture = Pic("bonus/1/main");
    screen->image_bonusItemMain = main;
    screen->text_bonusPercentageCompleted =
        ui.Label("BonusPercentText", card, "0%", 34, {0.5f, 0}, {0, 452}, {200, 44}, kWhite, 3);

    GameObject* normal = ui.Fill("SectionLevelComplete", card);
    ui.MakeButton("NextLevelButton", normal, "button/green", {0.5f, 0}, {-62, 548}, {230, 96}, "Button_PlayNextLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_PlayNextLevelClicked), "icon/play", "Next");
    ui.MakeButton("RestartButton", normal, "button/yellow", {0.5f, 0}, {128, 548}, {110, 96}, "Button_RestartLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_RestartLevelClicked), "icon/restart");
    GameObject* bonus = ui.Fill("SectionBonusUnlocked", card);
    ui.Label("BonusUnlockedText", bonus, "Bonus level unlocked!", 28, {0.5f, 0}, {0, 494}, {420, 36},
             Color{0.85f, 0.25f, 0.35f, 1});
    ui.MakeButton("WatchVideoBonusButton", bonus, "button/green", {0.5f, 0}, {0, 560}, {300, 90},
                  "Button_WatchVideoToPlayBonusLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_WatchVideoToPlayBonusLevelClicked), "icon/video", "Play bonus", 28);
    ui.TextButton("NoThanksBonusButton", bonus, "No thanks", {0.5f, 0}, {0, 640}, {220, 44},
                  "Button_NoThanksFromBonusLevelClicked", On(ref, &Screen_LevelComplete::Button_NoThanksFromBonusLevelClicked));
    normal->SetActive(false);
    bonus->SetActive(false);
    screen->sectionLevelComplete = normal;
    screen->sectionBonusLevelUnlocked = bonus;
}

void BuildOutOfMoves(UiBuilder& ui, GameObject* panel) {
    core::Ref<Screen_OutOfMoves> ref(panel->AddComponent<Screen_OutOfMoves>());
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Out of moves!", {0, 470}, {450, 440});
    ui.Label("OfferText", card, "Watch a short video and get 5 more moves to finish the level.", 28, {0.5f, 0}, {0, 150},
             {370, 130}, kPanelText)
        ->wrap = true;
    ui.MakeButton("WatchVideoContinueButton", card, "button/green", {0.5f, 0}, {0, 285}, {310, 96},
                  "Button_WatchVideoToContinueClicked", On(ref, &Screen_OutOfMoves::Button_WatchVideoToContinueClicked),
                  "icon/video", "+5 Moves");
    ui.TextButton("NoThanksButton", card, "No thanks", {0.5f, 0}, {0, 378}, {220, 44}, "Button_NoThanksClicked",
                  On(ref, &Screen_OutOfMoves::Button_NoThanksClicked));
}

void BuildLevelFail(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Level failed", {0, 470}, {450, 420});
    ui.Label("FailText", card, "Not enough stars this time. Try it again, or skip ahead.", 28, {0.5f, 0}, {0, 150},
             {370, 130}, kPanelText)
        ->wrap = true;
    ui.MakeButton("RetryButton", card, "button/green", {0.5f, 0}, {-100, 300}, {190, 96}, "RetryLevel",
                  OnGame(&GameManager::RetryLevel), "icon/restart", "Retry", 30);
    ui.MakeButton("SkipButton", card, "button/blue", {0.5f, 0}, {100, 300}, {170, 96}, "Button_SkipLevelClicked",
                  OnGame(&GameManager::Button_SkipLevelClicked), "icon/skip", "Skip", 30);
}

void BuildPopUpMessage(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel, 0.5f);
    GameObject* card = ui.Card(panel, "Sorry!", {0, 480}, {420, 330});
    ui.Label("PopUpMessageText", card, "No video is available right now. Please try again in a moment.", 27, {0.5f, 0},
             {0, 140}, {350, 120}, kPanelText)
        ->wrap = true;
    ui.MakeButton("PopUpOkButton", card, "button/green", {0.5f, 0}, {0, 262}, {180, 84}, "GUIManager.Back", Back, nullptr,
                  "OK");
}

void BuildRating(UiBuilder& ui, GameObject* panel, const VelaAppSettings& settings) {
    auto* screen = panel->AddComponent<Screen_RatingPopUp>();
    core::Ref<Screen_RatingPopUp> ref(screen);
    screen->starEmpty = Pic("star/empty");
    screen->starFull = Pic("star/filled");
    screen->storeUrl = settings.storeUrl;
    ui.Dim(panel, 0.5f);
    GameObject* card = ui.Card(panel, "Rate us", {0, 480}, {460, 470});
    ui.Label("RatingText", card, "Enjoying the game? Tap a star to rate it!", 27, {0.5f, 0}, {0, 125}, {380, 80},
             kPanelText)
        ->wrap = true;
    for (int i = 1; i <= 5; ++i) {
        core::Image* star = ui.Picture("RateStar" + std::to_string(i), card, "star/empty", {0.5f, 0},
                                       {float(i - 3) * 76, 220}, {70, 70});
        screen->stars.emplace_back(star);
        ui.Bind(star->gameObject(), "Button_StarClicked(" + std::to_string(i) + ")", [ref, i] {
            if (Screen_RatingPopUp* r = ref.Get()) r->Button_StarClicked(i);
        });
    }
    ui.MakeButton("SubmitButton", card, "button/green", {0.5f, 0}, {0, 318}, {220, 84}, "Button_SubmitClicked",
                  On(ref, &Screen_RatingPopUp::Button_SubmitClicked), nullptr, "Submit");
    ui.TextButton("NotNowButton", card, "Not now", {0.5f, 0}, {0, 404}, {200, 44}, "Button_NotNowClicked",
                  On(ref, &Screen_RatingPopUp::Button_NotNowClicked));
}

void BuildLoader(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel, 0.9f);
    ui.Label("LoaderText", panel, "Loading...", 44, {0.5f, 0.5f}, {0, 0}, {400, 80}, kWhite, 3);
}

} // namespace

void GameScene::ApplyCollisionMatrix() {
    core::Physics2D::ResetLayerCollisionMatrix();
    // Items rest on each other (levels stack them). Once a piece has passed the progress zone
    // it falls through every other piece, so whatever reaches the jug lies on the blender itself
    // instead of on a pile, and fresh pieces never bounce off the ones in the jug. Scenery on
    // layer 0 (shelves, the funnel, the blender, the lost zone) holds pieces of both layers.
    core::Physics2D::IgnoreLayerCollision(kItemLayer, kProgressedLayer);
    core::Physics2D::IgnoreLayerCollision(kProgressedLayer, kProgressedLayer);
    // The liquid only meets itself and the jug that holds it.
    for (int layer = 0; layer < core::Physics2D::kLayerCount; ++layer) {
        if (layer != kWaterLayer && layer != kJugLayer) core::Physics2D::IgnoreLayerCollision(kWaterLayer, layer);
        if (layer != kWaterLayer) core::Physics2D::IgnoreLayerCollision(kJugLayer, layer);
    }
}

void GameScene::Build(core::World& w, GameRuntime& runtime) {
    ApplyCollisionMatrix();
    const VelaAppSettings settings = AppSettings();

    // App-lifetime objects (the copies a reload brings remove themselves).
    GameObject* framework = VelaFrameworkObject::Build(w, settings);
    if (GameObject* log = framework->FindChild("VelaLogCanvas")) {
        // The development log sits at the bottom, clear of the HUD.
        if (GameObject* text = log->FindChild("VELALOG")) {
            core::RectTransform* rect = core::RectTransform::Of(text);
            rect->anchorMin = rect->anchorMax = {0.5f, 1};
            rect->anchoredPosition = {0, -core::TestAdsOverlay::kBannerHeight - 22};
            rect->sizeDelta = {520, 36};
            if (auto* t = text->GetComponent<core::Text>()) {
                t->fontSize = 11;
                t->color.a = std::min(t->color.a, 0.6f);
            }
        }
    }
    BuildSoundManager(w, runtime);
    w.CreateObject("VelaVibrationsManager")->AddComponent<VelaVibrationsManager>();
    BuildEffectsManager(w);

    // Camera, knife and stroke.
    GameObject* cameraObject = w.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<core::Camera>();
    camera->orthographicSize = kCameraSize;
    cameraObject->SetPosition({0, kCameraY, 0});
    camera->backgroundColor = {0.55f, 0.78f, 0.95f, 1};

    GameObject* knife = w.CreateObject("Knife");
    knife->SetPosition(Knife::kParkedPosition);
    auto* blade = knife->AddComponent<core::SpriteRenderer>(Pic("knife"));
    blade->size = {0.42f, 1.68f};
    blade->sortingLayer = core::SortingLayer::Foreground;
    blade->orderInLayer = 20;
    knife->AddComponent<Knife>();

    GameObject* strokeObject = w.CreateObject("StrokeController");
    auto* stroke = strokeObject->AddComponent<core::StrokeController>();
    stroke->trail.lineWidth = 0.09f;
    stroke->trail.lineEndWidth = 0.12f;
    stroke->trail.lineEndSize = 0.12f;
    stroke->trail.color = {1, 1, 1, 0.85f};
    stroke->trail.vertexSpacing = 0; // one unbroken line
    strokeObject->AddComponent<SliceHook>();
    // The controller shows its trail through the renderer on its object.
    auto* trail = strokeObject->AddComponent<core::TrailRenderer>();
    trail->sortingLayer = core::SortingLayer::Foreground;

    BuildPlayField(w);
    BuildWater(w);

    // The canvas: the HUD on the game-play screen and one panel for every screen. Pop-ups come
    // after the screens they open over, so they are drawn on top.
    GameObject* canvasObject = w.CreateObject("Canvas");
    canvasObject->AddComponent<core::Canvas>();
    UiBuilder ui(w);
    GameObject* gamePlay = Panel(w, canvasObject, "GamePlayPanel", VelaScreenName::GamePlay, true, true);
    GameObject* levelComplete = Panel(w, canvasObject, "LevelCompletePanel", VelaScreenName::LevelComplete, true);
    GameObject* outOfMoves = Panel(w, canvasObject, "OutOfMovesPanel", VelaScreenName::OutOfMoves, true);
    GameObject* levelFail = Panel(w, canvasObject, "LevelFailPanel", VelaScreenName::LevelFail, true);
    GameObject* settingsPanel = Panel(w, canvasObject, "SettingsPanel", VelaScreenName::Settings, false);
    GameObject* rating = Panel(w, canvasObject, "RatingPopUpPanel", VelaScreenName::RatingPopUp, false);
    GameObject* popUp = Panel(w, canvasObject, "PopUpMessagePanel", VelaScreenName::PopUpMessage, false);
    GameObject* loader = Panel(w, canvasObject, "LoaderPanel", VelaScreenName::Loader, true);

    const Hud hud = BuildHud(ui, gamePlay, settingsPanel);
    BuildLevelComplete(ui, levelComplete);
    BuildOutOfMoves(ui, outOfMoves);
    BuildLevelFail(ui, levelFail);
    BuildSettings(ui, settingsPanel, settings);
    BuildRating(ui, rating, settings);
    BuildPopUpMessage(ui, popUp);
    BuildLoader(ui, loader);
    w.CreateObject("GUIManager")->AddComponent<GUIManager>();

    // The level controller.
    auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
    const LevelLoader::Result& levels = runtime.levels();
    gm->levels = levels.levels;
    gm->bonusLevels = levels.bonusLevels;
    gm->percentageRequiredGameCompletion = 85.0f;
    gm->bonusIncrementValue = 0.25f; // a bonus level every fourth completed level
    gm->text_levelNumber = hud.title;
    gm->text_currentMoves = hud.moves;
    gm->text_requiredStars = hud.requiredStars;
    gm->image_levelProgressBar = hud.bar;
    gm->image_star1 = hud.star1;
    gm->image_star2 = hud.star2;
    gm->image_star3 = hud.star3;
    gm->image_movesCounterContainer = hud.movesBadge;
    gm->sprite_starFilled = Pic("star/filled");
    gm->sprite_starEmpty = Pic("star/empty");
    gm->sprite_normal = Pic("hud/moves_normal");
    gm->sprite_infinite = Pic("hud/moves_infinity");
}
