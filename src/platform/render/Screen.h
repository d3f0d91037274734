#pragma once
#include "render/Viewport.h"

namespace core {

// The game's screen: the portrait design space (540 x 960 by default) that touches, the camera
// and the UI canvases use. The renderer in use keeps its letterbox placement up to date; without
// a renderer (headless logic tests) it is the design space drawn 1:1.
class Screen {
public:
    static int width() { return current.designWidth; }
    static int height() { return current.designHeight; }
    static float aspect() { return float(current.designWidth) / float(current.designHeight); }
    static const Viewport& viewport() { return current; }
    static void SetViewport(const Viewport& viewport) { current = viewport; }

private:
    static inline Viewport current{};
};

} // namespace core
