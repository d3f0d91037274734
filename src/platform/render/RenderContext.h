#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/Math.h"
#include "render/Affine2.h"
#include "render/Picture.h"
#include "render/Texture.h"
#include "render/TextStyle.h"
#include "render/Viewport.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace core {

class RenderSystem;

// One vertex of a draw: position (in the space of the call), colour multiplied with the
// texture, texture coordinates (u right, v down, 0..1).
struct Vertex {
    Vec2 position;
    Color color = Color::White();
    Vec2 uv;
};

// What a drawable draws with during one frame. Draw calls with the same texture and blend mode
// in a row are merged into one submission, so drawables that share a picture cost one call.
class RenderContext {
public:
    explicit RenderContext(RenderSystem& system);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // ---- spaces
    const Viewport& viewport() const { return view; }
    // World units to output pixels, through the main camera.
    const Affine2& WorldToPixel() const { return worldToPixel; }
    // Design pixels (UI canvas, touches) to output pixels.
    const Affine2& DesignToPixel() const { return designToPixel; }
    float PixelsPerWorldUnit() const { return pixelsPerUnit; }
    float PixelsPerDesignPixel() const { return view.scale; }

    // ---- textures (valid for this frame)
    // The texture of a picture, uploaded on first use and cached by the renderer.
    const Texture* TextureOf(const Picture& picture);
    // A texture the caller fills from an image it changes (liquid, generated effects). `key`
    // names it (use the caller's object id); pass changed = false when the pixels are the same
    // as last time to skip the upload. Unused keys are freed after a few seconds.
    const Texture* UploadImage(uint64_t key, const art::Image& image, bool changed = true);
    // The rasterized text for a request; `key` names the text element so that a changed string
    // replaces its old texture.
    const Texture* TextTexture(uint64_t key, const TextRequest& request);
    // Width and height of a line of text at that pixel size; false without a font.
    bool MeasureText(const std::string& text, int pixelSize, int& width, int& height);

    // ---- drawing
    // Triangles with positions in output pixels.
    void DrawPixels(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    BlendMode blend = BlendMode::Alpha);
    // Triangles with positions in world units.
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                      BlendMode blend = BlendMode::Alpha);
    // Triangles with positions in design pixels.
    void DrawGeometryScreen(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                            BlendMode blend = BlendMode::Alpha);
    // A picture on a rectangle of `size` world units placed by `localToWorld`; `pivot` is the
    // point of the picture at the local origin ((0,0) bottom left, (0.5,0.5) centre).
    void DrawSprite(const Picture& picture, const Affine2& localToWorld, Vec2 size, Color tint,
                    bool flipX = false, bool flipY = false, Vec2 pivot = {0.5f, 0.5f});
    // A textured quad given by four output-pixel corners (top left, top right, bottom right,
    // bottom left) and the matching texture rectangle.
    void DrawQuadPixels(const Texture* texture, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color tint,
                        BlendMode blend = BlendMode::Alpha);

    // Low-level batching for renderers that build many vertices: returns room for
    // `vertexCount` vertices and `indexCount` indices in the current batch; indices written
    // are relative to the returned vertices (0 is the first reserved vertex).
    struct Reservation {
        SDL_Vertex* vertices;
        int* indices;
        int baseIndex;
    };
    Reservation Reserve(const Texture* texture, BlendMode blend, int vertexCount, int indexCount);

    // Submits what is batched.
    void Flush();

    int DrawCalls() const { return drawCalls; }
    int Triangles() const { return triangles; }
    RenderSystem& system() const { return owner; }

private:
    friend class RenderSystem;
    void BeginFrame(const Viewport& viewport, const Affine2& worldToScreen, float screenPixelsPerUnit);
    void Submit(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                BlendMode blend, const Affine2& toPixel);
    // Fills the batch into the software renderer's frame itself; false where it cannot (no frame
    // in memory, a render target or scale of SDL's own, a texture without its texels).
    bool FillInSoftware(SDL_Renderer* renderer);

    RenderSystem& owner;
    Viewport view;
    Affine2 worldToPixel, designToPixel;
    float pixelsPerUnit = 96;

    SDL_Texture* batchTexture = nullptr;
    const Texture* batchSource = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    std::vector<SDL_Vertex> batchVertices;
    std::vector<int> batchIndices;
    int drawCalls = 0, triangles = 0;
};

} // namespace core
