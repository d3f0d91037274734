#pragma once
#include "core/Math.h"

namespace core {

enum class TouchPhase { Began, Moved, Ended };

// One touch event in screen pixels (origin top-left, y down). On desktop the mouse is the finger.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    Vec2 screen;
};

// Something that takes touches: UI canvases before the stroke controller. The handler that
// claims a press receives that touch's moves and its release; nobody else does.
class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    // Higher priorities are asked first.
    virtual int TouchPriority() const { return 0; }
    // Return true to claim the touch.
    virtual bool OnTouchBegan(Vec2 screen) = 0;
    virtual void OnTouchMoved(Vec2 /*screen*/) {}
    virtual void OnTouchEnded(Vec2 /*screen*/) {}
    // The touch this handler holds is taken away (a screen opened over it): it ends without its
    // action, and no Ended follows.
    virtual void OnTouchCancelled() {}
};

} // namespace core
