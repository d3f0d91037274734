/*
 * Fills a world with a fixed, repeatable scene for rendering: camera, backdrop, cut item pieces, a
 * canvas with the HUD and, on request, a pop-up over it. The helpers at the top each create one
 * kind of UI object or add one component to it, and return it so that the caller can nest further
 * objects under it or override a setting. Build runs once from top to bottom and keeps no pointers
 * afterwards; what it creates is reached through the world. The numbers shown (moves, stars,
 * percentages) are constants placed by hand, not computed from a game state.
 */
#include "MockPlayField.h"

#include <random>
#include <string>

#include "art/ItemArt.h"
#include "render/Camera.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

using namespace core;

namespace {

// Keeps the part of a ring on the left of the directed line a -> b.
geom::Ring ClipLeft(const geom::Ring& ring, geom::Vec2 a, geom::Vec2 b) {
    geom::Ring out;
    // Twice the signed area of the triangle a, b, p: positive when p lies left of a -> b, zero on
    // the line. Points on the line count as kept.
    auto side = [&](geom::Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (size_t i = 0; i < ring.size(); ++i) {
        const geom::Vec2 p = ring[i], q = ring[(i + 1) % ring.size()];
        const float sp = side(p), sq = side(q);
        if (sp >= 0) out.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            // The two ends are on different sides here, so sp - sq cannot be zero. With sp = 2 and
            // sq = -1, t is 2/3, and the new point lies two thirds of the way from p to q.
            const float t = sp / (sp - sq);
            out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    return out;
}

GameObject* UiObject(World& world, const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<RectTransform>(anchor, position, size, pivot);
    return o;
}

Image* AddImage(GameObject* o, art::PictureLibrary& lib, const char* picture, Image::Type type = Image::Type::Simple) {
    auto* image = o->AddComponent<Image>(Picture::FromLibrary(lib, picture));
    image->type = type;
    return image;
}

Text* AddText(GameObject* o, const std::string& s, float size, Color colour = Color::White()) {
    auto* t = o->AddComponent<Text>(s, size, colour);
    // Defaults shared by the scene's texts; the text is returned so that a caller can change them,
    // as the "Required Stars" line does with its thinner outline.
    t->outlineWidth = 3;
    t->outlineColor = {0.16f, 0.12f, 0.3f, 1};
    t->shadowOffset = {0, 3};
    return t;
}

GameObject* AddButton(World& world, art::PictureLibrary& lib, GameObject* parent, const char* name, const char* face,
                      const char* icon, const char* label, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* b = UiObject(world, name, parent, anchor, position, size);
    AddImage(b, lib, face, Image::Type::Sliced);
    b->AddComponent<Button>([] {});
    if (icon) {
        // The layout depends on which of icon and label are given, and either may be null. An icon
        // alone sits in the centre; beside a label it moves to 48 from the left edge, and the
        // label shifts 24 to the right and loses 80 of its width instead of 30. A 300 x 92 button
        // with both gets an icon about 57 square and a label 220 wide.
        GameObject* i = UiObject(world, "Icon", b, {label ? 0.0f : 0.5f, 0.5f}, {label ? 48.0f : 0.0f, -2}, {size.y * 0.62f, size.y * 0.62f});
        AddImage(i, lib, icon);
    }
    if (label) {
        GameObject* t = UiObject(world, "Label", b, {0.5f, 0.5f}, {icon ? 24.0f : 0.0f, -3}, {size.x - (icon ? 80 : 30), size.y * 0.6f});
        AddText(t, label, 34);
    }
    return b;
}

} // namespace

void MockPlayField::Build(World& world, art::PictureLibrary& lib, int pieces, bool levelComplete) {
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = {0.93f, 0.86f, 0.76f, 1};

    auto* bg = world.CreateObject("Background")->AddComponent<SpriteRenderer>(Picture::FromLibrary(lib, "bg/playfield"));
    bg->size = {5.625f, 10};
    bg->sortingLayer = SortingLayer::Background;
    GameObject* blenderObject = world.CreateObject("Blender");
    blenderObject->SetPosition({0, -3.75f, 0});
    auto* blender = blenderObject->AddComponent<SpriteRenderer>(Picture::FromLibrary(lib, "bg/blender"));
    blender->size = {4.4f, 3.52f};
    blender->sortingLayer = SortingLayer::Foreground;

    // Pieces of items: parts of each kind's outline, cut by one or two random lines.
    std::mt19937 rng(7);
    // The fixed seed makes each run build the same pieces. Each draw advances the one generator,
    // so adding, removing or reordering a draw in the loop changes the pieces that follow, and
    // with them the measured scene.
    std::uniform_real_distribution<float> u(0, 1);
    const auto& styles = art::ItemArt::Styles();
    GameObject* level = world.CreateObject("Level");
    for (int i = 0; i < pieces; ++i) {
        const std::string kind(styles[size_t(i) % styles.size()].kind);
        const float s = 1.3f + 0.4f * u(rng);
        geom::Ring ring;
        for (const art::Vec2& p : art::ItemArt::CanonicalOutline(kind, 48)) ring.push_back({p.x * s, p.y * s});
        // More than three pieces are cut, even indices once and odd ones twice. Up to three stay
        // whole, as exhibits of complete items.
        const int cuts = pieces > 3 ? 1 + i % 2 : 0;
        for (int c = 0; c < cuts; ++c) {
            const float angle = u(rng) * 6.2831853f, offset = (u(rng) - 0.5f) * 0.5f * s;
            const geom::Vec2 n{std::cos(angle), std::sin(angle)};
            // Two points on the line with normal n at distance offset from the origin, ordered so
            // that the left side is the one n points to. For n = (1, 0) and offset 0.1 they are
            // (0.1, 1) and (0.1, -1), and ClipLeft keeps x >= 0.1. The offset stays within a
            // quarter of s either way, so cuts pass near the middle of the item.
            const geom::Vec2 a{n.x * offset - n.y, n.y * offset + n.x}, b{n.x * offset + n.y, n.y * offset - n.x};
            geom::Ring clipped = ClipLeft(ring, a, b);
            // A cut that leaves fewer than three points is dropped and the ring stays as it was,
            // so a missed cut cannot empty the piece.
            if (clipped.size() >= 3) ring = clipped;
        }
        GameObject* piece = world.CreateObject(kind + " piece", level);
        const float x = (u(rng) - 0.5f) * 4.6f;
        // Many pieces scatter over x from -2.3 to 2.3 and y from -1.8 to 3.6. Three or fewer stand
        // on a diagonal instead: (-1.7, 1.6), (0, -0.6), (1.7, -2.8).
        const float y = pieces > 3 ? -1.8f + u(rng) * 5.4f : 1.6f - float(i) * 2.2f;
        piece->SetPosition({pieces > 3 ? x : (i - 1) * 1.7f, y, 0});
        piece->SetRotation(u(rng) * 360);
        auto* pr = piece->AddComponent<PolygonRenderer>();
        pr->picture = Picture::FromLibrary(lib, "item/" + kind);
        // Takes the same s that scaled the outline; the two must change together to keep the
        // picture matched to the shape.
        pr->uvTransform = PolygonRenderer::ItemSquareMapping(s);
        pr->SetOutline({ring, {}});
        pr->orderInLayer = i % 7;
    }

    // HUD.
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* hud = world.CreateObject("GamePlay", canvas);
    GameObject* title = UiObject(world, "LevelNumber", hud, {0.5f, 0}, {0, 52}, {300, 56});
    AddText(title, "Level 12", 44);
    GameObject* moves = UiObject(world, "MovesCounter", hud, {0, 0}, {72, 78}, {108, 108});
    AddImage(moves, lib, "hud/moves_normal");
    AddText(UiObject(world, "Moves", moves, {0.5f, 0.5f}, {0, -2}, {80, 60}), "7", 46);
    GameObject* bar = UiObject(world, "ProgressBar", hud, {0.5f, 0}, {0, 118}, {290, 38});
    AddImage(bar, lib, "hud/progress_back", Image::Type::Sliced);
    GameObject* fill = UiObject(world, "Fill", bar, {0.5f, 0.5f}, {0, 0}, {290, 38});
    auto* fillImage = AddImage(fill, lib, "hud/progress_fill", Image::Type::Filled);
    // The fill of 0.62 lies past the stars at 0.2 and 0.5 but short of the one at 0.8, which is
    // why only the third star is empty.
    fillImage->SetFillAmount(0.62f);
    const char* stars[3] = {"star/filled", "star/filled", "star/empty"};
    const float at[3] = {0.2f, 0.5f, 0.8f};
    for (int i = 0; i < 3; ++i) AddImage(UiObject(world, "Star", bar, {at[i], 0.5f}, {0, -2}, {50, 50}), lib, stars[i]);
    GameObject* required = UiObject(world, "RequiredStars", hud, {0.5f, 0}, {0, 162}, {300, 34});
    AddText(required, "Required Stars: 2", 24)->outlineWidth = 2;
    AddButton(world, lib, hud, "Settings", "button/blue", "icon/settings", nullptr, {1, 0}, {-62, 78}, {84, 84});

    if (!levelComplete) return;
    GameObject* popup = world.CreateObject("LevelComplete", canvas);
    auto* dim = AddImage(popup, lib, "panel/dim");
    dim->blocksTouches = true;
    GameObject* panel = UiObject(world, "Panel", popup, {0.5f, 0.5f}, {0, 10}, {450, 560});
    AddImage(panel, lib, "panel/background", Image::Type::Sliced);
    GameObject* ribbon = UiObject(world, "Ribbon", panel, {0.5f, 0}, {0, 0}, {470, 110});
    AddImage(ribbon, lib, "panel/ribbon", Image::Type::Sliced);
    AddText(UiObject(world, "Title", ribbon, {0.5f, 0.5f}, {0, -8}, {340, 60}), "Level Complete!", 38);
    const float sx[3] = {-120, 0, 120};
    const float sy[3] = {118, 100, 118};
    for (int i = 0; i < 3; ++i) {
        GameObject* star = UiObject(world, "Star", panel, {0.5f, 0}, {sx[i], sy[i]}, {i == 1 ? 120.0f : 100.0f, i == 1 ? 120.0f : 100.0f});
        AddImage(star, lib, i < 2 ? "star/filled" : "star/empty");
        // The outer stars are smaller, sit at a different offset and tilt by 12 degrees in
        // opposite directions, which makes the row an arc.
        star->SetLocalRotation(i == 0 ? 12.0f : i == 2 ? -12.0f : 0.0f);
    }
    GameObject* bonus = UiObject(world, "BonusItem", panel, {0.5f, 0}, {0, 270}, {170, 170});
    AddImage(UiObject(world, "Background", bonus, {0.5f, 0.5f}, {0, 0}, {170, 170}), lib, "bonus/1/background");
    auto* bonusFill = AddImage(UiObject(world, "Fill", bonus, {0.5f, 0.5f}, {0, 0}, {170, 170}), lib, "bonus/1/fill", Image::Type::Filled);
    bonusFill->fillMethod = Image::FillMethod::Vertical;
    bonusFill->fillOrigin = Image::FillOrigin::Bottom;
    // Must agree with the "40%" text below, which is a separate constant.
    bonusFill->SetFillAmount(0.4f);
    bonusFill->color = {1.0f, 0.55f, 0.7f, 1};
    AddImage(UiObject(world, "Main", bonus, {0.5f, 0.5f}, {0, 0}, {170, 170}), lib, "bonus/1/main");
    AddText(UiObject(world, "Percent", panel, {0.5f, 0}, {0, 372}, {200, 44}), "40%", 36);
    AddButton(world, lib, panel, "Next", "button/green", "icon/play", "Next", {0.5f, 1}, {0, -112}, {300, 92});
    AddButton(world, lib, panel, "Restart", "button/yellow", "icon/restart", nullptr, {0.5f, 1}, {0, -30}, {76, 76})
        ->SetLocalPosition({0, 0, 0});
}
