#pragma once
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"

namespace core {

// A control on a canvas: a touch that starts on it belongs to it (nothing under it, and not the
// play field, sees that touch), and lifting the finger inside it runs `onClick`. While held it
// looks pressed (a little smaller and darker, with everything on it); sliding off releases the
// look and lifting outside does nothing. A button that is not interactable, disabled or hidden
// takes no touches at all and is drawn dimmed when not interactable.
//
// One tap, one action: a button that is `oncePerShow` (one that leads somewhere: a video, the
// next level, a screen) runs its action once and ignores further taps (a finger that tapped twice)
// until it is shown again or re-armed (its screen is the current one again).
class Button : public Behaviour<Button> {
public:
    bool interactable = true;
    bool oncePerShow = false;
    std::function<void()> onClick;
    // The name of the operation onClick runs ("Button_RestartClicked"), set by whoever binds it,
    // so tools and traces can name a control by what it does. Empty when nobody said.
    std::string action;
    float pressedScale = 0.94f;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.8f};

    Button() = default;
    explicit Button(std::function<void()> click) : onClick(std::move(click)) {}
    // Copies configure a new button: it is not held down.
    Button(const Button& other)
        : Behaviour<Button>(other), interactable(other.interactable), oncePerShow(other.oncePerShow),
          onClick(other.onClick), action(other.action), pressedScale(other.pressedScale), pressedTint(other.pressedTint),
          disabledTint(other.disabledTint) {}

    // Takes touches now: interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // Held down with the finger on it.
    bool IsPressed() const { return held && inside; }
    // Runs onClick as a tap would (scene controls, tests); nothing when not interactable, or when
    // a oncePerShow button's action already ran since it was last shown or re-armed.
    void Click();
    // Takes taps again (its screen is the current one again).
    void Rearm() { used = false; }
    bool IsUsed() const { return used; }

    void OnEnable() override { used = false; }
    void OnDisable() override { held = inside = false; }

private:
    friend class Canvas;
    bool held = false;
    bool inside = false;
    bool used = false;
};

} // namespace core
