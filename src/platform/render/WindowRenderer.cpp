/*
 * Opens an SDL window with a renderer for RenderSystem to draw through, and maps window points to
 * design pixels. The constructor returns early at the first failure, leaving the members set so
 * far for the destructor to release. Callers therefore check IsOpen before using the window.
 */
#include "render/WindowRenderer.h"

#include <SDL.h>

#include "core/Log.h"
#include <algorithm>

namespace core {

WindowRenderer::WindowRenderer(World& world, const WindowOptions& options) : RenderSystem(world) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot open the game window: SDL video failed to start: ") + SDL_GetError() +
                   " (is a display available? headless runs use the offscreen renderer)");
        return;
    }
    // Set only after the init succeeded, so the destructor gives back exactly the one reference
    // SDL counted for this object.
    ownsVideo = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, options.width), std::max(1, options.height),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("cannot open the game window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        Log::Error(std::string("cannot draw into the game window: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    // Vsync is read back from the renderer, since the request may not be honoured and the software
    // fallback does not ask for it; RunWindowed paces frames by this value.
    if (SDL_GetRendererInfo(r, &info) == 0) vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Attach(r);
}

WindowRenderer::~WindowRenderer() {
    // Detach goes first, while the window that the renderer was created for still exists; the
    // video subsystem goes last.
    Detach();
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 WindowRenderer::WindowToDesign(Vec2 windowPoint) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    OutputSize(ow, oh);
    return WindowToDesign(windowPoint, {float(ww), float(wh)}, Place(ow, oh));
}

// With a 540-point window and a 1080-pixel output, x = 100 becomes pixel 200 before the viewport's
// offset and scale are undone. The window size is clamped to 1 to avoid dividing by zero.
Vec2 WindowRenderer::WindowToDesign(Vec2 windowPoint, Vec2 windowSize, const Viewport& viewport) {
    // On high-DPI displays the drawable has more pixels than the window has points.
    const Vec2 pixel{windowPoint.x * float(viewport.outputWidth) / std::max(1.0f, windowSize.x),
                     windowPoint.y * float(viewport.outputHeight) / std::max(1.0f, windowSize.y)};
    return viewport.OutputToDesign(pixel);
}

void WindowRenderer::Present() {
    if (sdl()) SDL_RenderPresent(sdl());
}

} // namespace core
