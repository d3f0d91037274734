#include "scene/PlayField.h"

#include <cmath>
#include <string>
#include <vector>

#include "art/ItemBaker.h"
#include "art/PictureLibrary.h"
#include "art/SceneryBaker.h"

#include "core/GameObject.h"
#include "core/World.h"
#include "effects/LiquidRenderer.h"
#include "effects/WaterParticle.h"
#include "feedback/BlenderBlades.h"
#include "feedback/WaterManager.h"
#include "game/CutPoint.h"
#include "game/Destroyer.h"
#include "game/LostPercentageDetector.h"
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "geometry/Polygon.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collider2D.h"
#include "physics/PolygonCollider2D.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "levels/FieldNames.h"
#include "levels/ShapePresets.h"
#include "scene/GameScene.h"
#include "scene/SlipperyFrame.h"
#include "scene/UiBuilder.h"

using core::Color;
using core::GameObject;
using core::Vec2;
using palette::kWhite;

namespace {

// The field's frame (side walls and chute) is glazed tiles, light enough for every background.
constexpr core::Color kRail{0.93f, 0.95f, 0.98f, 1};
constexpr core::Color kRailEdge{0.36f, 0.47f, 0.66f, 1};
constexpr float kPixelsPerUnit = 120;
constexpr int kMaxSide = 512;

geom::Polygon Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return {{{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}}, {}}; }

// The frame's pictures are painted once per run for `painted` (the library keeps them under
// `name`), on first draw, with the finish of the scenery kind `kind`; the renderer draws the part
// of it inside its own outline (a post of a wall shows no edge where it meets the next).
void Finish(core::PolygonRenderer& r, const std::string& name, const char* kind, const geom::Polygon& painted,
            core::Color color, core::Color edge) {
    art::PictureLibrary* library = core::Picture::Library();
    std::vector<art::Vec2> outer;
    for (const geom::Vec2& p : painted.outer) outer.push_back({p.x, p.y});
    const art::ItemLayout layout = art::ItemBaker::Layout(outer, kPixelsPerUnit, kMaxSide);
    if (!library || !layout.valid) {
        // Without pictures the frame still shows, flat.
        r.color = color;
        r.outlineWidth = 0.05f;
        r.outlineColor = edge;
        return;
    }
    if (!library->Contains(name)) {
        const art::Color c{color.r, color.g, color.b, color.a}, e{edge.r, edge.g, edge.b, edge.a};
        const std::string k = kind;
        library->Register(name, [outer, c, e, k](art::PictureLibrary& lib) {
            return art::SceneryBaker::Bake(lib, k, outer, {}, c, e, kPixelsPerUnit, kMaxSide).image;
        });
    }
    r.picture = core::Picture::FromLibrary(*library, name);
    r.uvTransform = core::PolygonRenderer::RectMapping(
        {layout.minX, layout.minY}, {float(layout.width) * layout.unitsPerPixel, float(layout.height) * layout.unitsPerPixel});
}

GameObject* StaticShape(core::World& w, GameObject* parent, const std::string& name, const geom::Polygon& outline,
                        float friction) {
    GameObject* o = w.CreateObject(name, parent);
    o->layer = 0;
    o->AddComponent<core::PolygonCollider2D>(outline)->SetFriction(friction);
    return o;
}

core::PolygonRenderer* Drawn(GameObject* o, const geom::Polygon& outline, int orderInLayer) {
    auto* r = o->AddComponent<core::PolygonRenderer>();
    r->SetOutline(outline);
    // Behind the scenery and the items: what touches the frame is always seen in front of it.
    r->sortingLayer = core::SortingLayer::Items - 2;
    r->orderInLayer = orderInLayer;
    return r;
}

// The right half of the chute (mirrored for the left): a slab whose top runs straight from
// behind the side wall down to the jug's mouth, where a rounded lip turns it into the jug's wall.
// Counter-clockwise.
geom::Ring ChuteRight() {
    const float jug = GameScene::kJugHalfWidth, rim = GameScene::kBlenderRimY;
    const float wallX = GameScene::kWallInnerX, topY = GameScene::kChuteTopY;
    const float outer = wallX + 0.6f, drop = 0.4f, lip = 0.12f;
    // The top's upward normal, and the lip's centre a lip radius inside both faces.
    Vec2 along{wallX - jug, topY - rim};
    along = along * (1.0f / along.Length());
    const Vec2 up{-along.y, along.x};
    const Vec2 centre{jug + lip, rim + (-lip - lip * up.x) / up.y};
    const float outerTop = topY + (outer - wallX) * along.y / along.x;
    geom::Ring ring{{jug, rim - drop}, {outer, outerTop - drop}, {outer, outerTop}};
    // The lip, from the top face round to the jug's wall.
    const float from = std::atan2(up.y, up.x), to = 3.14159265f;
    for (int i = 0; i <= 6; ++i) {
        const float a = from + (to - from) * float(i) / 6.0f;
        ring.push_back({centre.x + std::cos(a) * lip, centre.y + std::sin(a) * lip});
    }
    return ring;
}

geom::Ring Mirrored(const geom::Ring& ring) {
    geom::Ring out;
    for (auto it = ring.rbegin(); it != ring.rend(); ++it) out.push_back({-it->x, it->y});
    return out;
}

} // namespace

void PlayField::Build(core::World& w) {
    GameObject* field = w.CreateObject(field::kPlayField);
    auto* frame = field->AddComponent<SlipperyFrame>();
    auto framePart = [frame](GameObject* o) { frame->parts.emplace_back(o->GetComponent<core::Collider2D>()); };
    const float halfWidth = GameScene::kCameraSize * 9.0f / 16.0f;

    auto* background = w.CreateObject(field::kBackground, field)->AddComponent<core::SpriteRenderer>(Pic("bg/playfield"));
    background->size = {halfWidth * 2 + 0.1f, GameScene::kCameraSize * 2 + 0.1f};
    background->gameObject()->SetPosition({0, GameScene::kCameraY, 0});
    background->sortingLayer = core::SortingLayer::Background;
    background->orderInLayer = -100;
    // A phone's taller screen shows the field past its top and bottom (Viewport::Extend): the
    // background goes on there mirrored, so its pattern and gradient meet it without a seam.
    for (float side : {-1.0f, 1.0f}) {
        auto* mirror = w.CreateObject(field::kBackgroundMirror, field)->AddComponent<core::SpriteRenderer>(Pic("bg/playfield"));
        mirror->size = background->size;
        mirror->flipY = true;
        mirror->gameObject()->SetPosition({0, GameScene::kCameraY + side * (GameScene::kCameraSize * 2 + 0.1f), 0});
        mirror->sortingLayer = core::SortingLayer::Background;
        mirror->orderInLayer = -100;
    }

    // Side walls at the screen's edges, high enough that nothing is thrown over them. Their faces
    // are glazed (no friction): a piece leaning on one slides down it instead of hanging there.
    const float wallX = GameScene::kWallInnerX;
    const geom::Polygon segment{ShapePresets::Box(0.4f, 3.2f), {}}, paintedSegment{ShapePresets::Box(0.4f, 4.0f), {}};
    for (float side : {-1.0f, 1.0f}) {
        const float in = side * wallX, out = side * (wallX + 0.6f);
        GameObject* wall = StaticShape(w, field, side < 0 ? field::kWallLeft : field::kWallRight,
                                       side < 0 ? Quad({out, -6}, {in, -6}, {in, 14}, {out, 14}) : Quad({in, -6}, {out, -6}, {out, 14}, {in, 14}), 0);
        framePart(wall);
        // Drawn as stacked tiled posts from behind the chute up past the top of a tall phone.
        for (int i = 0; i < 4; ++i) {
            GameObject* post = w.CreateObject("WallPost", wall);
            post->SetPosition({side * (wallX + 0.2f), GameScene::kChuteTopY + 1.4f + 3.2f * float(i), 0});
            Finish(*Drawn(post, segment, 0), "field/wall", "rail", paintedSegment, kRail, kRailEdge);
        }
    }

    // The chute: a steep glazed slide from each wall into the jug, its lip rounded so nothing
    // catches on the mouth. No friction: nothing rests on it. Below the lip the jug's walls keep
    // the pieces over the blender (drawn by the jug's glass).
    for (float side : {-1.0f, 1.0f}) {
        const geom::Polygon chute{side > 0 ? ChuteRight() : Mirrored(ChuteRight()), {}};
        GameObject* o = StaticShape(w, field, side < 0 ? field::kChuteLeft : field::kChuteRight, chute, 0);
        Finish(*Drawn(o, chute, 1), side < 0 ? "field/chute/left" : "field/chute/right", "rail", chute, kRail, kRailEdge);
        framePart(o);
        const float x = side * (GameScene::kJugHalfWidth + 0.06f), rim = GameScene::kBlenderRimY;
        // Its top comes to a point: where a pit takes the chute away, a flat top would be a ledge
        // that pieces come to rest on, between the jug and the pit.
        const float bottom = GameScene::kBlenderFloorY - 0.4f, top = rim - 0.3f;
        const geom::Polygon jugWall{{{x - 0.06f, bottom}, {x + 0.06f, bottom}, {x + 0.06f, top}, {x, top + 0.14f}, {x - 0.06f, top}}, {}};
        framePart(StaticShape(w, field, field::kJugWall, jugWall, 0));
    }

    // The progress zone: pieces falling into the funnel pass from the item layer to the
    // progressed layer.
    GameObject* zone = w.CreateObject("ProgressZone", field);
    const float zoneBottom = GameScene::kBlenderFloorY;
    zone->SetPosition({0, (GameScene::kProgressZoneTopY + zoneBottom) / 2, 0});
    zone->AddComponent<core::BoxCollider2D>(Vec2{halfWidth * 2 + 1, GameScene::kProgressZoneTopY - zoneBottom})->SetTrigger(true);
    zone->AddComponent<ProgressDetector>();

    // The blender: the collider its contacts are judged by, and the jug drawn over the pieces.
    const float rim = GameScene::kBlenderRimY, jug = GameScene::kJugHalfWidth;
    GameObject* blender = w.CreateObject("Blender", field);
    blender->SetPosition({0, GameScene::kBlenderFloorY - 0.2f, 0});
    blender->AddComponent<core::BoxCollider2D>(Vec2{jug * 2 + 0.3f, 0.4f});
    blender->AddComponent<Destroyer>();
    GameObject* jugObject = w.CreateObject("BlenderJug", field);
    auto* jugSprite = jugObject->AddComponent<core::SpriteRenderer>(Pic("bg/blender"));
    // The picture spans x -2.2..2.2 from a little above the rim down past the screen's bottom.
    jugSprite->size = {4.4f, 4.4f * 192.0f / 352.0f};
    jugSprite->pivot = {0.5f, 1.0f};
    jugObject->SetPosition({0, rim + 0.12f, 0});
    jugSprite->sortingLayer = core::SortingLayer::Foreground;
    jugSprite->orderInLayer = -10;
    BuildBlades(w, field);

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

void PlayField::BuildBlades(core::World& w, GameObject* field) {
    // The blades turn at the bottom of the jug, under the liquid: four blades round a hub, seen
    // from the side, and a blur that shows when they spin fast.
    GameObject* blades = w.CreateObject("BlenderBlades", field);
    blades->SetPosition({0, GameScene::kWaterFloorY + 0.12f, 0});
    auto* spin = blades->AddComponent<BlenderBlades>();
    auto sprite = [&](const char* name, const char* picture, int order) {
        GameObject* o = w.CreateObject(name, blades);
        auto* s = o->AddComponent<core::SpriteRenderer>(Pic(picture));
        s->sortingLayer = core::SortingLayer::Effects;
        s->orderInLayer = order;
        return s;
    };
    core::SpriteRenderer* blur = sprite("BladeBlur", "blender/blur", -22);
    blur->size = {spin->length * 2.3f, 0.3f};
    spin->blur = blur;
    for (int i = 0; i < BlenderBlades::kBlades; ++i) {
        core::SpriteRenderer* b = sprite("Blade", "blender/blade", -21);
        b->pivot = {0.0f, 0.5f};
        spin->blades.emplace_back(b);
    }
    core::SpriteRenderer* hub = sprite("BladeHub", "blender/hub", -20);
    hub->size = {0.26f, 0.26f};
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
    // One smoothie: each piece's juice comes in in its own colours and blends into the drink.
    liquid->mixSeconds = 2.5f;
    // Its surface rolls in the jug; the drops still falling in do not.
    liquid->style.waveAmplitude = 0.035f;
    liquid->style.waveLength = 1.3f;
    liquid->style.waveBelowY = GameScene::kBlenderRimY + 0.1f;
}
