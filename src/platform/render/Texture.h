#pragma once

struct SDL_Texture;

namespace core {

// A GPU texture owned by a renderer; valid while the frame that returned it is drawn.
struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
};

enum class BlendMode { Alpha, Additive, Multiply, None };

} // namespace core
