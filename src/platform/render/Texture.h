#pragma once

struct SDL_Texture;

namespace core {

// A GPU texture owned by a renderer; valid while the frame that returned it is drawn.
struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    // Every pixel fully opaque: drawn with an opaque tint it needs no blending, which SDL's
    // software renderer (the tools' and tests' frames) otherwise pays for on every pixel.
    bool opaque = false;
};

enum class BlendMode { Alpha, Additive, Multiply, None };

} // namespace core
