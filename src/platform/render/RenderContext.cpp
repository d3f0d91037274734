/*
 * Collects a frame's triangles into batches and sends them to SDL or to the software filler.
 * BeginFrame sets the maps to output pixels and empties the batch. The draw methods convert their
 * input to pixel vertices and append them through Reserve, which flushes whenever the texture or
 * the blend mode changes, so the order of the draws is kept. The last batch has no change after it
 * and needs a Flush of its own before the frame is shown. Textures, text and fonts come from the
 * owning render system.
 */
#include "render/RenderContext.h"

#include <SDL.h>

#include <algorithm>

#include "render/RenderSystem.h"
#include "render/SoftwareTriangleFiller.h"

namespace core {

namespace {

Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Alpha leaves the switch and takes the return below, as would a value that none of the cases
// names.
SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// The software renderer samples outside the texture; keep every coordinate on it.
float ClampUv(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

RenderContext::RenderContext(RenderSystem& system) : owner(system) {
    batchVertices.reserve(4096);
    batchIndices.reserve(8192);
}

RenderContext::~RenderContext() = default;

void RenderContext::BeginFrame(const Viewport& viewport, const Affine2& worldToScreen, float screenPixelsPerUnit) {
    view = viewport;
    // Design space to output pixels: with scale 0.5 and offset (0, 60), design point (100, 200)
    // lands on (50, 160). The world map is put in front of it on the next line.
    designToPixel = Affine2{view.scale, 0, 0, view.scale, view.offsetX, view.offsetY};
    worldToPixel = designToPixel * worldToScreen;
    pixelsPerUnit = screenPixelsPerUnit * view.scale;
    // Whatever was still batched is dropped here, not drawn. The vectors keep their capacity, so
    // later frames rarely need to allocate.
    batchVertices.clear();
    batchIndices.clear();
    batchTexture = nullptr;
    batchSource = nullptr;
    batchBlend = BlendMode::Alpha;
    drawCalls = triangles = 0;
}

const Texture* RenderContext::TextureOf(const Picture& picture) { return owner.PictureTexture(picture); }

const Texture* RenderContext::UploadImage(uint64_t key, const art::Image& image, bool changed) {
    return owner.StreamTexture(key, image, changed);
}

const Texture* RenderContext::TextTexture(uint64_t key, const TextRequest& request) { return owner.Text(key, request); }

bool RenderContext::MeasureText(const std::string& text, int pixelSize, int& width, int& height) {
    return owner.fonts.Measure(text, pixelSize, width, height);
}

// Appends room for a mesh and returns pointers straight into the batch. They hold only until the
// next Reserve or Flush, as growing the vectors can move them. The caller fills in every vertex
// and index it asked for and adds `baseIndex` to its own indices: with 4 vertices already batched,
// its vertex 0 is number 4.
RenderContext::Reservation RenderContext::Reserve(const Texture* texture, BlendMode blend, int vertexCount,
                                                  int indexCount) {
    SDL_Texture* t = texture ? texture->sdl : nullptr;
    if (t != batchTexture || blend != batchBlend) {
        // Has to come before the new state is stored, because Flush draws the old batch with the
        // members as they stand.
        Flush();
        batchTexture = t;
        batchSource = t ? texture : nullptr;
        batchBlend = blend;
    }
    const size_t v0 = batchVertices.size(), i0 = batchIndices.size();
    batchVertices.resize(v0 + size_t(std::max(0, vertexCount)));
    batchIndices.resize(i0 + size_t(std::max(0, indexCount)));
    return {batchVertices.data() + v0, batchIndices.data() + i0, int(v0)};
}

void RenderContext::Submit(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                           BlendMode blend, const Affine2& toPixel) {
    if (vertices.empty()) return;
    const bool indexed = !indices.empty();
    // Without indices, every three vertices make a triangle and a remainder is ignored: 8 vertices
    // give 6 indices.
    const int count = indexed ? int(indices.size()) : int(vertices.size()) / 3 * 3;
    if (count == 0) return;
    // Bad indices would read outside the caller's vertices: draw nothing rather than garbage.
    if (indexed)
        for (int i : indices)
            if (i < 0 || size_t(i) >= vertices.size()) return;
    Reservation r = Reserve(texture, blend, int(vertices.size()), count);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        const Vec2 p = toPixel.Apply(v.position);
        SDL_Vertex& o = r.vertices[i];
        o.position = {p.x, p.y};
        o.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        o.tex_coord = {ClampUv(v.uv.x), ClampUv(v.uv.y)};
    }
    for (int i = 0; i < count; ++i) r.indices[i] = r.baseIndex + (indexed ? indices[size_t(i)] : i);
}

void RenderContext::DrawPixels(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                               BlendMode blend) {
    Submit(texture, vertices, indices, blend, Affine2::Identity());
}

void RenderContext::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                 std::span<const int> indices, BlendMode blend) {
    Submit(texture, vertices, indices, blend, worldToPixel);
}

void RenderContext::DrawGeometryScreen(const Texture* texture, std::span<const Vertex> vertices,
                                       std::span<const int> indices, BlendMode blend) {
    Submit(texture, vertices, indices, blend, designToPixel);
}

void RenderContext::DrawQuadPixels(const Texture* texture, const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax,
                                   Color tint, BlendMode blend) {
    // Alpha 0 means invisible only for the Alpha blend. None still overwrites the target, and
    // SDL's modulate blend does not look at the source alpha.
    if (tint.a <= 0 && blend == BlendMode::Alpha) return;
    Reservation r = Reserve(texture, blend, 4, 6);
    // Paired with the corners in order: top left, top right, bottom right, bottom left.
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    const SDL_Color c{ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), ToByte(tint.a)};
    for (int i = 0; i < 4; ++i) {
        r.vertices[i].position = {corners[i].x, corners[i].y};
        r.vertices[i].color = c;
        r.vertices[i].tex_coord = {ClampUv(uvs[i].x), ClampUv(uvs[i].y)};
    }
    const int q[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) r.indices[i] = r.baseIndex + q[i];
}

void RenderContext::DrawSprite(const Picture& picture, const Affine2& localToWorld, Vec2 size, Color tint,
                               bool flipX, bool flipY, Vec2 pivot) {
    const Texture* texture = TextureOf(picture);
    if (!texture || tint.a <= 0) return;
    const Affine2 m = worldToPixel * localToWorld;
    // The pivot is a fraction of the size that lands on the local origin. Size (2, 4) with pivot
    // (0.5, 0) spans x from -1 to 1 and y from 0 to 4.
    const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
    const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    // Top left, top right, bottom right, bottom left of the picture (local y up).
    const Vec2 corners[4] = {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})};
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    // Flipping swaps texture coordinates and leaves the corners alone, so the sprite covers the
    // same area.
    if (flipX) std::swap(uvMin.x, uvMax.x);
    if (flipY) std::swap(uvMin.y, uvMax.y);
    // An opaque picture with an opaque tint covers what is under it whatever the blend.
    const bool opaque = texture->opaque && ToByte(tint.a) == 255;
    DrawQuadPixels(texture, corners, uvMin, uvMax, tint, opaque ? BlendMode::None : BlendMode::Alpha);
}

// Draws the batch and empties it. Without a renderer the triangles are discarded and the counters
// stay as they were. Vertices that no index refers to are dropped as well.
void RenderContext::Flush() {
    if (batchIndices.empty()) {
        batchVertices.clear();
        return;
    }
    SDL_Renderer* r = owner.sdl();
    if (r) {
        if (batchTexture) {
            // SDL takes the blend mode for textured geometry from the texture and for plain
            // geometry from the renderer's draw state.
            SDL_SetTextureBlendMode(batchTexture, ToSdl(batchBlend));
        } else {
            SDL_SetRenderDrawBlendMode(r, ToSdl(batchBlend));
        }
        if (!FillInSoftware(r))
            SDL_RenderGeometry(r, batchTexture, batchVertices.data(), int(batchVertices.size()), batchIndices.data(),
                               int(batchIndices.size()));
        ++drawCalls;
        triangles += int(batchIndices.size() / 3);
    }
    batchVertices.clear();
    batchIndices.clear();
}

// Fills the batch directly into the frame's pixels, or returns false to have Flush pass it to SDL.
// The tests that can refuse come before anything is drawn, so a batch is not drawn twice.
bool RenderContext::FillInSoftware(SDL_Renderer* r) {
    SDL_Surface* frame = owner.SoftwareFrame();
    // Pixels are written as 32-bit words in one fixed format, without locking. With a render
    // target set, the drawing belongs in that texture and not in the frame.
    if (!frame || frame->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(frame) || SDL_GetRenderTarget(r))
        return false;
    // A textured batch needs a copy of the texture's pixels in memory to sample from.
    if (batchTexture && (!batchSource || !batchSource->texels)) return false;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;
    // What SDL has queued (the clear, the background, rectangles) lands first, so the order of
    // the draws is kept.
    SDL_RenderFlush(r);
    // SDL's own state: the viewport moves and bounds the drawing, the clip rectangle within it.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(r, &viewport);
    SDL_Rect clip = viewport;
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(r, &c);
        // SDL gives the clip rectangle relative to the viewport, while the filler works in frame
        // pixels. With the viewport at (0, 60), a clip at (10, 10) starts at (10, 70).
        c.x += viewport.x;
        c.y += viewport.y;
        // If the two do not overlap, an empty rectangle is used so that nothing is filled.
        if (!SDL_IntersectRect(&viewport, &c, &clip)) clip = {viewport.x, viewport.y, 0, 0};
    }
    SoftwareTriangleFiller::Target target;
    target.pixels = static_cast<uint32_t*>(frame->pixels);
    target.width = frame->w;
    target.height = frame->h;
    // SDL counts the pitch in bytes, the filler in pixels of 4 bytes: 2160 becomes 540.
    target.pitch = frame->pitch / 4;
    target.clipX0 = clip.x;
    target.clipY0 = clip.y;
    // The end bounds are one past the last column and row.
    target.clipX1 = clip.x + clip.w;
    target.clipY1 = clip.y + clip.h;
    target.originX = viewport.x;
    target.originY = viewport.y;
    SoftwareTriangleFiller::Source source;
    if (batchTexture) source = {batchSource->texels, batchSource->width, batchSource->height};
    SoftwareTriangleFiller::FillBatch(target, source, batchBlend, batchVertices, batchIndices,
                                      [&](std::span<const int> rectangle) {
                                          // SDL copies these as a picture, filtered: its pixels stay SDL's.
                                          SDL_RenderGeometry(r, batchTexture, batchVertices.data(),
                                                             int(batchVertices.size()), rectangle.data(),
                                                             int(rectangle.size()));
                                          // SDL may queue the rectangle, so it is flushed at once;
                                          // triangles the filler writes afterwards then land on
                                          // top of it.
                                          SDL_RenderFlush(r);
                                      });
    return true;
}

} // namespace core
