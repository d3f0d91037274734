#pragma once
#include <string>

#include "render/RenderSystem.h"

struct SDL_Window;

namespace core {

struct WindowOptions {
    std::string title = "Slice";
    int width = 540, height = 960; // window size in screen points (portrait 9:16)
    bool vsync = true;
    int maxFrames = 0;             // stop after this many frames (0: until quit); smoke runs
    std::string screenshotPath;    // saved after the last frame when maxFrames is set
};

// A resizable desktop window that keeps the game's portrait aspect with letterbox bars and
// draws at the display's full pixel density.
class WindowRenderer : public RenderSystem {
public:
    WindowRenderer(World& world, const WindowOptions& options);
    ~WindowRenderer() override;

    bool IsOpen() const { return window != nullptr && IsReady(); }
    bool HasVsync() const { return vsync; }
    SDL_Window* sdlWindow() const { return window; }
    // A mouse position in window points to the design space (the letterbox removed).
    Vec2 WindowToDesign(Vec2 windowPoint) const;
    // The same for any window: `windowSize` in points, the viewport in output pixels.
    static Vec2 WindowToDesign(Vec2 windowPoint, Vec2 windowSize, const Viewport& viewport);

protected:
    void Present() override;

private:
    SDL_Window* window = nullptr;
    bool vsync = false;
    bool ownsVideo = false;
};

} // namespace core
