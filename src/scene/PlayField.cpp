#include "scene/PlayField.h"

#include <string>

#include "core/GameObject.h"
#include "core/World.h"
#include "effects/LiquidRenderer.h"
#include "effects/WaterParticle.h"
#include "feedback/WaterManager.h"
#include "game/CutPoint.h"
#include "game/Destroyer.h"
#include "game/LostPercentageDetector.h"
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "geometry/Polygon.h"
#include "physics/BoxCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "levels/FieldNames.h"
#include "scene/GameScene.h"
#include "scene/UiBuilder.h"

using core::Color;
using core::GameObject;
using core::Vec2;
using palette::kWhite;

namespace {

constexpr Color kFunnel{0.93f, 0.96f, 1.0f, 1};
constexpr Color kFunnelEdge{0.36f, 0.47f, 0.66f, 1};

geom::Polygon Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return {{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}}, {}}; }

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

} // namespace

void PlayField::Build(core::World& w) {
    GameObject* field = w.CreateObject(field::kPlayField);
    const float halfWidth = GameScene::kCameraSize * 9.0f / 16.0f;

    auto* background = w.CreateObject(field::kBackground, field)->AddComponent<core::SpriteRenderer>(Pic("bg/playfield"));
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
        StaticShape(w, field, side < 0 ? field::kWallLeft : field::kWallRight,
                    Quad({x - 0.25f, -6}, {x + 0.25f, -6}, {x + 0.25f, 14}, {x - 0.25f, 14}), 0, false);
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
        GameObject* o = StaticShape(w, field, side < 0 ? field::kChuteLeft : field::kChuteRight, slide, 0, true);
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

void PlayField::BuildWater(core::World& w) {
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
