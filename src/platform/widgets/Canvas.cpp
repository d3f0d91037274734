/*
 * Lays out, draws and hit-tests a UI hierarchy through one shared traversal. Walk computes each
 * active object's rectangle from its parent's, and Draw, RectOf and HitAt supply the visitor. A
 * touch that starts on a button is remembered in `pressed`; later moves update that button's look,
 * and the release clicks it if the finger is still inside. Release clears this state on every way
 * out.
 */
#include "widgets/Canvas.h"

#include "core/GameObject.h"
#include "core/World.h"
#include "render/RenderContext.h"
#include "render/Screen.h"
#include "widgets/Button.h"
#include "widgets/Graphic.h"
#include "widgets/RectTransform.h"

namespace core {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Anchors mark a span of the parent, and sizeDelta is added to it: with a parent 540 wide, anchors
// 0 to 1 and a sizeDelta of -40, the child is 500 wide. Without a RectTransform the child fills
// the parent. The result is in the child's own space with the pivot at the origin, so rotation and
// scale turn around the pivot.
UiRect ChildRect(const UiRect& parent, const GameObject& object, bool pressedLook) {
    const Vec2 psize = parent.Size();
    Vec2 size = psize, pivot{0.5f, 0.5f}, at;
    if (const auto* r = object.GetComponent<RectTransform>()) {
        const Vec2 amin{parent.min.x + r->anchorMin.x * psize.x, parent.min.y + r->anchorMin.y * psize.y};
        const Vec2 amax{parent.min.x + r->anchorMax.x * psize.x, parent.min.y + r->anchorMax.y * psize.y};
        size = (amax - amin) + r->sizeDelta;
        pivot = r->pivot;
        at = {amin.x + (amax.x - amin.x) * r->pivot.x + r->anchoredPosition.x,
              amin.y + (amax.y - amin.y) * r->pivot.y + r->anchoredPosition.y};
    } else {
        at = (parent.min + parent.max) * 0.5f;
    }
    size = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    Vec2 scale = object.localScale().XY();
    // The tint is inherited, so a button's dimming reaches everything beneath it.
    Color tint = parent.tint;
    if (const auto* b = object.GetComponent<Button>(); b && b->IsEnabled()) {
        if (!b->interactable) {
            tint = Multiply(tint, b->disabledTint);
        } else if (pressedLook && b->IsPressed()) {
            scale = scale * b->pressedScale;
            tint = Multiply(tint, b->pressedTint);
        }
    }
    UiRect rect;
    // The canvas's y points down, so a counter-clockwise turn is a negative angle in it.
    rect.toCanvas = parent.toCanvas * Affine2::TRS(at, -object.localRotation(), scale);
    rect.min = {-pivot.x * size.x, -pivot.y * size.y};
    rect.max = {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y};
    rect.tint = tint;
    return rect;
}

// Skipping an inactive or dying child skips its whole subtree. The child is used again after
// `visit`, so a visitor must not delete it.
void WalkChildren(const GameObject& object, const UiRect& rect, bool pressedLook,
                  const std::function<void(GameObject*, const UiRect&)>& visit) {
    for (GameObject* child : object.children()) {
        if (!child->activeSelf() || child->IsMarkedForDestroy()) continue;
        const UiRect r = ChildRect(rect, *child, pressedLook);
        visit(child, r);
        WalkChildren(*child, r, pressedLook, visit);
    }
}

} // namespace

Canvas::~Canvas() {
    // Still set only if OnDisable did not run; without this the world would keep a dangling
    // handler.
    if (registeredWith) registeredWith->RemoveTouchHandler(this);
}

void Canvas::OnEnable() {
    World& w = gameObject()->world();
    w.AddTouchHandler(this);
    registeredWith = &w;
}

void Canvas::OnDisable() {
    // Lets go of the held button, so it does not stay pressed while the canvas is off.
    Release();
    if (registeredWith) registeredWith->RemoveTouchHandler(this);
    registeredWith = nullptr;
}

void Canvas::Walk(const std::function<void(GameObject*, const UiRect&)>& visit, bool pressedLook) const {
    const GameObject* o = gameObject();
    if (!o) return;
    // The screen less its notch and corners: the design space itself unless the screen is a
    // phone's taller one (Viewport::Extend).
    UiRect root;
    root.min = Screen::viewport().safeMin;
    root.max = Screen::viewport().safeMax;
    // The walk starts at the children: the canvas's own object is never visited, so graphics or
    // buttons on it are neither drawn nor hit.
    WalkChildren(*o, root, pressedLook, visit);
}

bool Canvas::RectOf(const GameObject* object, UiRect& rect) const {
    bool found = false;
    Walk([&](GameObject* o, const UiRect& r) {
        if (!found && o == object) {
            rect = r;
            found = true;
        }
    });
    return found;
}

Canvas* Canvas::Of(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::Draw(RenderContext& context) {
    Walk(
        [&](GameObject* o, const UiRect& rect) {
            for (const auto& c : o->Components()) {
                if (!c->IsEnabled()) continue;
                if (auto* g = dynamic_cast<Graphic*>(c.get())) g->DrawUi(context, rect);
            }
        },
        true);
}

Canvas::Hit Canvas::HitAt(Vec2 point) const {
    // The last hit in drawing order is the one on top. A touch-blocking graphic inside a button
    // presses that button; one elsewhere covers whatever is under it.
    Hit hit;
    // Each match overwrites the one before, which leaves the topmost. The walk runs without the
    // pressed look, so a held button's touch area does not shrink with its picture.
    Walk([&](GameObject* o, const UiRect& rect) {
        auto* b = o->GetComponent<Button>();
        const bool isButton = b && b->IsInteractable();
        bool blocks = false;
        for (const auto& c : o->Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsEnabled() && g->blocksTouches) blocks = true;
        if ((!isButton && !blocks) || !rect.Contains(point)) return;
        if (isButton) {
            hit = {b, false};
            return;
        }
        Button* owner = nullptr;
        // The nearest interactable button above the graphic takes the touch; buttons that are not
        // interactable are passed over, and with no owner the touch is blocked.
        for (const GameObject* p = o->parent(); p && p != gameObject(); p = p->parent())
            if (auto* pb = p->GetComponent<Button>(); pb && pb->IsInteractable()) {
                owner = pb;
                break;
            }
        hit = {owner, owner == nullptr};
    });
    return hit;
}

Button* Canvas::ButtonAt(Vec2 point) const { return HitAt(point).button; }

bool Canvas::OnTouchBegan(Vec2 screen) {
    Release();
    const Hit hit = HitAt(screen);
    if (hit.button) {
        pressed = hit.button;
        hit.button->held = true;
        hit.button->inside = true;
        return true;
    }
    blocking = hit.blocked;
    return hit.blocked;
}

void Canvas::OnTouchMoved(Vec2 screen) {
    Button* b = pressed.Get();
    if (!b) return;
    UiRect rect;
    // Sliding back onto the button sets `inside` again, so the press resumes.
    b->inside = b->IsInteractable() && RectOf(b->gameObject(), rect) && rect.Contains(screen);
}

void Canvas::OnTouchEnded(Vec2 screen) {
    // Fetched before Release, which resets `pressed`.
    Button* b = pressed.Get();
    Release();
    blocking = false;
    if (!b || !b->IsInteractable()) return;
    UiRect rect;
    if (!RectOf(b->gameObject(), rect) || !rect.Contains(screen)) return;
    // Must stay last: the handler may destroy the button or this canvas, so no member is touched
    // afterwards.
    b->Click();
}

void Canvas::Release() {
    if (Button* b = pressed.Get()) b->held = b->inside = false;
    pressed.Reset();
    blocking = false;
}

} // namespace core
