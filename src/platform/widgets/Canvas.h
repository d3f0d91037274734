#pragma once
#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Input.h"
#include "render/Drawable.h"
#include "widgets/UiRect.h"

namespace core {

class Button;
class GameObject;
class World;

// The root of a UI: its rectangle is the whole design space (540 x 960 design pixels,
// letterboxed with the screen; on a phone's taller screen the screen's whole height less its
// notch, Viewport::Extend), and the objects directly under it are its panels. It draws its
// active hierarchy over the world, children after parents in child order; canvases with a
// higher orderInLayer are drawn later.
//
// Touches: the canvas is asked before the play field. It claims a touch that starts on an
// interactable button (the topmost one under the finger) or on a graphic that blocks touches;
// every other touch is left to the play field.
class Canvas : public Behaviour<Canvas>, public Drawable, public TouchHandler {
public:
    static constexpr int kTouchPriority = 100;

    Canvas() = default;
    Canvas(const Canvas& other) : Behaviour<Canvas>(other), Drawable(other) {}
    ~Canvas() override;

    DrawSpace Space() const override { return DrawSpace::Screen; }
    void Draw(RenderContext& context) override;

    int TouchPriority() const override { return kTouchPriority + orderInLayer; }
    bool OnTouchBegan(Vec2 screen) override;
    void OnTouchMoved(Vec2 screen) override;
    void OnTouchEnded(Vec2 screen) override;
    void OnTouchCancelled() override { Release(); }

    void OnEnable() override;
    void OnDisable() override;

    // Walks the active UI hierarchy in drawing order with each object's rectangle.
    void Walk(const std::function<void(GameObject*, const UiRect&)>& visit, bool pressedLook = false) const;
    // The rectangle of an object under this canvas; false when it is not under it or hidden.
    bool RectOf(const GameObject* object, UiRect& rect) const;
    // The interactable button a touch at this point would press, if any.
    Button* ButtonAt(Vec2 canvasPoint) const;
    // The canvas an object belongs to (its nearest canvas ancestor).
    static Canvas* Of(const GameObject* object);

private:
    struct Hit {
        Button* button = nullptr;
        bool blocked = false;
    };
    Hit HitAt(Vec2 point) const;
    void Release();

    Ref<Button> pressed;
    bool blocking = false;     // holding a touch that started on a touch-blocking graphic
    World* registeredWith = nullptr;
};

} // namespace core
