#pragma once
#include <memory>

#include "render/WindowRenderer.h"

namespace core {

class World;

// The game in a window, one frame at a time: opens the window and its renderer, turns the mouse
// (and the first finger, which SDL reports as the mouse) into the finger (touches in design
// pixels), forwards going to the background and coming back (minimize / restore and the mobile
// app events) as application pause and steps the world with the real frame time. The desktop
// loop (RunWindowed) and the browser, which calls Frame once per display refresh, drive the
// same frame.
class WindowLoop {
public:
    WindowLoop(World& world, const WindowOptions& options);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    bool IsOpen() const;
    // Handles the pending events and, unless paused, steps the world once. False when the loop
    // is over: quit, or the last of options.maxFrames frames ran (its screenshot saved then).
    bool Frame();
    // Going to the background and coming back, from wherever the platform reports it.
    void SetPaused(bool paused);
    bool IsPaused() const;
    // The exit status once the loop is over: 0, or 1 when the screenshot could not be written.
    int Result() const { return result; }
    WindowRenderer& window();

private:
    struct State;
    std::unique_ptr<State> state;
    int result = 0;
};

// Runs the game in a desktop window until it is closed (or the world asks to quit, or
// options.maxFrames frames have run), keeping to Application::targetFrameRate. Returns 0 after
// a normal quit, 1 when no window could be opened or the screenshot could not be written.
int RunWindowed(World& world, const WindowOptions& options = {});

} // namespace core
