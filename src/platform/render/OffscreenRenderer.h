#pragma once
#include "render/RenderSystem.h"

struct SDL_Surface;

namespace core {

// Draws into a surface in memory with SDL's software renderer: no window, no display, no GPU
// (works with SDL_VIDEODRIVER=dummy); the batches' triangles are filled into that surface by
// SoftwareTriangleFiller, as SDL would fill them. Tests and the replay tool read its pixels or
// save PNGs.
// The output is `width` x `height` pixels; the design space is letterboxed into it as on a
// device of that size.
class OffscreenRenderer : public RenderSystem {
public:
    explicit OffscreenRenderer(World& world, int width = 540, int height = 960);
    ~OffscreenRenderer() override;

    // Changes the output size (a rotated or resized device); the next frame uses it.
    void Resize(int width, int height);

protected:
    void OutputSize(int& width, int& height) const override;
    SDL_Surface* SoftwareFrame() const override { return surface; }

private:
    void Create(int width, int height);
    SDL_Surface* surface = nullptr;
};

} // namespace core
