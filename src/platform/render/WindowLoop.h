#pragma once
#include "render/WindowRenderer.h"

namespace core {

class World;

// Runs the game in a desktop window until it is closed (or the world asks to quit, or
// options.maxFrames frames have run): opens the window and its renderer, turns the mouse into
// the finger (touches in design pixels), forwards going to the background and coming back
// (minimize / restore and the mobile app events) as application pause, steps the world with
// the real frame time and keeps to Application::targetFrameRate. Returns 0 after a normal
// quit, 1 when no window could be opened.
int RunWindowed(World& world, const WindowOptions& options = {});

} // namespace core
