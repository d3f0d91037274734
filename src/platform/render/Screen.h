#pragma once
#include "render/Viewport.h"

namespace core {

class World;

// The game's screen: the portrait design space (540 x 960 by default) that touches, the camera
// and the UI canvases use, of the current world. The renderer in use keeps its letterbox
// placement up to date; without a renderer (headless logic tests) it is the design space drawn
// 1:1.
class Screen {
public:
    static int width() { return viewport().designWidth; }
    static int height() { return viewport().designHeight; }
    static float aspect() { return float(width()) / float(height()); }
    static const Viewport& viewport();
    static void SetViewport(const Viewport& viewport);
    // The placement of one world's design space.
    static Viewport& Of(World& world);
};

} // namespace core
