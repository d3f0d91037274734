#pragma once
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace core {

// A GPU texture owned by a renderer; valid while the frame that returned it is drawn.
struct Texture {
    SDL_Texture* sdl = nullptr;
    int width = 0, height = 0;
    // Every pixel fully opaque: drawn with an opaque tint it needs no blending, which SDL's
    // software renderer (the tools' and tests' frames) otherwise pays for on every pixel.
    bool opaque = false;
    // The pixels (packed as art::Image packs them), only where our own triangle filler draws
    // the frame (the offscreen renderer): SDL keeps its copy out of reach. A picture's or a
    // streamed image's texture points at that image's pixels, which live while it is drawn (a
    // copy would double every cached picture); a text's points at `texelCopy`.
    const uint32_t* texels = nullptr;
    std::vector<uint32_t> texelCopy;
};

enum class BlendMode { Alpha, Additive, Multiply, None };

} // namespace core
