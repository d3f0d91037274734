/*
 * Provides the frame surface and the software renderer that the base render system draws with.
 * Create makes both and hands the renderer to Attach; Resize tears the pair down and builds a new
 * one.
 */
#include "render/OffscreenRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "core/Log.h"

namespace core {

OffscreenRenderer::OffscreenRenderer(World& world, int width, int height) : RenderSystem(world) {
    Create(width, height);
}

OffscreenRenderer::~OffscreenRenderer() {
    // The renderer draws into `surface`, so it is detached before the surface is freed; Resize
    // keeps the same order.
    Detach();
    if (surface) SDL_FreeSurface(surface);
}

void OffscreenRenderer::Create(int width, int height) {
    // A size of zero or less becomes 1 pixel.
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("offscreen renderer: cannot make a frame surface: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) Log::Error(std::string("offscreen renderer: cannot make a software renderer: ") + SDL_GetError());
    Attach(r);
}

void OffscreenRenderer::Resize(int width, int height) {
    Detach();
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    Create(width, height);
}

void OffscreenRenderer::OutputSize(int& width, int& height) const {
    width = surface ? surface->w : 0;
    height = surface ? surface->h : 0;
}

} // namespace core
