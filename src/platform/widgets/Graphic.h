#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "widgets/UiRect.h"

namespace core {

class RenderContext;

// A UI element that draws into its rectangle (images, texts).
class Graphic : public Component {
public:
    Color color = Color::White();
    // Swallows touches that start on it, so nothing under it (buttons below, the play field)
    // gets them: set it on the dimmed background of a pop-up. Buttons take touches without it.
    bool blocksTouches = false;

    virtual void DrawUi(RenderContext& context, const UiRect& rect) = 0;
};

} // namespace core
