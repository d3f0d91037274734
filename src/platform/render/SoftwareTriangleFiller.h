#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "render/Texture.h"

struct SDL_Vertex;

namespace core {

// Fills SDL_RenderGeometry's triangles straight into a 32-bit RGBA frame in memory, the way
// SDL's software renderer fills them, for the offscreen frames of tools and tests. SDL's own
// filler spends two 64-bit divisions per pixel on the texture coordinate (four more on a
// varying colour) and decodes and encodes every pixel's format; this one walks each row of the
// triangle once, with the same coverage (pixel centres, top-left rule on vertices cut to whole
// pixels) and the same texels and colours (exact integer steps instead of divisions, SDL's
// integer blend arithmetic).
//
// Pixels are packed as art::Image packs them (0xAABBGGRR: SDL_PIXELFORMAT_RGBA32 on this
// little-endian target), for both the frame and the texels.
class SoftwareTriangleFiller {
public:
    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        int pitch = 0; // pixels from one row to the next
        // Pixels outside [clipX0, clipX1) x [clipY0, clipY1) are never written.
        int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
        // Added to every vertex (the renderer's viewport origin), in whole pixels.
        int originX = 0, originY = 0;
    };
    // Texels of the drawn texture; texels == nullptr draws the vertex colours alone.
    struct Source {
        const uint32_t* texels = nullptr;
        int width = 0, height = 0;
    };

    // One triangle. BlendMode::Alpha: dst = src*a + dst*(1-a) on colour, a + dstA*(1-a) on
    // alpha; None copies; Additive adds src*a to the colour; Multiply multiplies the colour.
    // Texels are modulated by the vertex colour first. A triangle of no area writes nothing.
    static void Fill(const Target& target, const Source& source, BlendMode blend, const SDL_Vertex& a,
                     const SDL_Vertex& b, const SDL_Vertex& c);

    // A batch as SDL_RenderGeometry takes it (every three indices a triangle). Two triangles in a
    // row that SDL's software renderer takes for an upright rectangle of one colour (and so
    // copies as a picture, filtered) are handed to `rectangle` as their six indices, in their
    // place in the order, for SDL to draw; everything else is filled here.
    static void FillBatch(const Target& target, const Source& source, BlendMode blend,
                          std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                          const std::function<void(std::span<const int>)>& rectangle);
};

} // namespace core
