/*
 * Turns a world into frames and owns the SDL textures this takes. RenderFrame places the design
 * space in the output, publishes that placement to the world's Screen, collects and sorts the
 * drawables and lets them draw into one RenderContext, flushed after the world part and again
 * after the screen part. Picture, stream and text textures are made on first request, looked up by
 * image address or caller's key, and dropped in EndFrame. Attach has to supply a renderer first:
 * until then the lookups return null and a frame updates the placement only.
 */
#include "render/RenderSystem.h"

#include <SDL.h>
#ifndef SLICE_NO_PNG_WRITER
#include <SDL_image.h>
#endif

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/Screen.h"

namespace core {

namespace {

// Caches untouched for this many frames are freed (texts of hidden panels, finished effects).
constexpr uint64_t kTextKeepFrames = 600;
constexpr uint64_t kStreamKeepFrames = 240;

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The clamp
// keeps values above 1 at 255 instead of overflowing the byte.
Uint8 ToByte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

// The view starts as the design space in an output of its own size, so that viewport() has a
// placement before the first frame.
RenderSystem::RenderSystem(World& world) : drawnWorld(world), context(std::make_unique<RenderContext>(*this)) {
    view = Viewport::Fit(designWidth, designHeight, designWidth, designHeight);
    world.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    drawnWorld.RemoveSystem(this);
    Detach();
}

void RenderSystem::Attach(SDL_Renderer* sdlRenderer) {
    renderer = sdlRenderer;
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// SDL_DestroyRenderer also frees the renderer's textures, so the caches are emptied first;
// afterwards their pointers would dangle. Clearing the pointer lets a later call, such as the
// destructor's, find nothing left to destroy.
void RenderSystem::Detach() {
    ClearTextureCache();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

// The insets go to Extend alone: safeInsets has no effect while extendTallScreens is false.
Viewport RenderSystem::Place(int outputWidth, int outputHeight) const {
    return extendTallScreens ? Viewport::Extend(designWidth, designHeight, outputWidth, outputHeight, safeInsets)
                             : Viewport::Fit(designWidth, designHeight, outputWidth, outputHeight);
}

// The view is not recomputed here; the new size shows from the next RenderFrame on. Zero and
// negative sizes become 1.
void RenderSystem::SetDesignSize(int width, int height) {
    designWidth = std::max(1, width);
    designHeight = std::max(1, height);
}

// Without a renderer the output counts as large as the design space, which places it 1:1.
void RenderSystem::OutputSize(int& width, int& height) const {
    width = designWidth;
    height = designHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &width, &height);
}

// Null and repeated drawables are ignored, so none is drawn twice. Only the pointer is kept: the
// caller has to remove a drawable before destroying it, as Collect reads through it every frame.
void RenderSystem::AddDrawable(Drawable* drawable) {
    if (drawable && std::find(registered.begin(), registered.end(), drawable) == registered.end())
        registered.push_back(drawable);
}

void RenderSystem::RemoveDrawable(Drawable* drawable) { std::erase(registered, drawable); }

void RenderSystem::Render() { RenderFrame(); }

Camera* RenderSystem::FindCamera() const { return Camera::MainOf(drawnWorld); }

void RenderSystem::Collect() {
    worldEntries.clear();
    screenEntries.clear();
    // Drawables with equal layer and order are grouped by what they draw with, in the order
    // each group first appears, so that their draws merge and the result stays deterministic.
    auto& groups = collectGroups; // kept between frames: a steady frame allocates nothing
    groups.clear();
    int sequence = 0;
    auto add = [&](Drawable* d) {
        // Screen drawables are not grouped by what they draw with; equal orders keep the walk's
        // order, at the price of fewer merged draws.
        if (d->Space() == DrawSpace::Screen) {
            screenEntries.push_back({d, 0, d->orderInLayer, 0, sequence++});
            return;
        }
        const void* key = d->BatchKey();
        // A frame has a few dozen distinct pictures at most: a flat list beats a hash map and
        // keeps its memory from frame to frame.
        auto it = std::find_if(groups.begin(), groups.end(), [key](const auto& g) { return g.first == key; });
        // The number is the list's length before the insertion: keys A, B, A get groups 0, 1, 0,
        // and at equal layer and order sort as A, A, B.
        if (it == groups.end()) it = groups.insert(groups.end(), {key, int(groups.size())});
        worldEntries.push_back({d, d->sortingLayer, d->orderInLayer, it->second, sequence++});
    };
    auto& stack = collectStack;
    // The stack hands back the last entry first, so roots, and children further down, are pushed
    // in reverse. With children X and Y, X and its whole subtree are visited before Y, and a
    // parent's components before both.
    stack.assign(drawnWorld.Roots().rbegin(), drawnWorld.Roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Children are pushed below, so skipping an object here leaves out its whole subtree. That
        // is why testing activeSelf is enough: an inactive ancestor has already ended the walk.
        if (!o->activeSelf() || o->IsMarkedForDestroy()) continue;
        for (const auto& c : o->Components()) {
            if (!c->IsEnabled()) continue;
            if (auto* d = dynamic_cast<Drawable*>(c.get())) add(d);
        }
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // Registered drawables get the highest sequence numbers and so paint over components that tie
    // with them in everything else.
    for (Drawable* d : registered) add(d);
    // Sequence numbers are unique, so two entries never compare equal and the result does not
    // depend on how std::sort treats ties.
    std::sort(worldEntries.begin(), worldEntries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.group != b.group) return a.group < b.group;
        return a.sequence < b.sequence;
    });
    // In order, keeping collection order among equals (what a stable sort gives, without the
    // stable sort's temporary buffer every frame).
    std::sort(screenEntries.begin(), screenEntries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
}

void RenderSystem::RenderFrame() {
    ++frame;
    int outW = 0, outH = 0;
    OutputSize(outW, outH);
    view = Place(outW, outH);
    // Stored before the renderer check, so that code reading Screen gets the current placement
    // even when nothing can be drawn.
    Screen::Of(drawnWorld) = view;
    if (!renderer) return;

    Camera* camera = FindCamera();
    Affine2 worldToScreen;
    float screenPixelsPerUnit = float(designHeight) / 10.0f;
    Color background{0.16f, 0.18f, 0.24f, 1};
    if (camera) {
        worldToScreen = camera->WorldToScreenMatrix();
        screenPixelsPerUnit = worldToScreen.a;
        background = camera->backgroundColor;
    } else {
        // No camera: the default view of 10 units high centred on the origin.
        worldToScreen = {screenPixelsPerUnit, 0, 0, -screenPixelsPerUnit, designWidth * 0.5f, designHeight * 0.5f};
    }
    context->BeginFrame(view, worldToScreen, screenPixelsPerUnit);

    // The previous frame's clip rectangle is still set and would cut the background fill below if
    // the content area has changed.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, ToByte(letterboxColor.r), ToByte(letterboxColor.g), ToByte(letterboxColor.b), 255);
    SDL_RenderClear(renderer);
    // Extended, the world is drawn past the design space to the output's edges.
    const SDL_Rect content = view.extended ? SDL_Rect{0, 0, view.outputWidth, view.outputHeight}
                                           : SDL_Rect{int(view.offsetX), int(view.offsetY), int(std::lround(view.ContentWidth())),
                                                      int(std::lround(view.ContentHeight()))};
    SDL_SetRenderDrawColor(renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_RenderFillRect(renderer, &content);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Keeps drawables that reach past the content from painting over the letterbox bars.
    SDL_RenderSetClipRect(renderer, &content);

    Collect();
    for (const Entry& e : worldEntries) e.drawable->Draw(*context);
    context->Flush();
    for (const Entry& e : screenEntries) e.drawable->Draw(*context);
    // The last batch waits in the context until this flush, which therefore comes before the
    // counters are read and the frame is presented.
    context->Flush();

    stats.drawables = int(worldEntries.size() + screenEntries.size());
    stats.drawCalls = context->DrawCalls();
    stats.triangles = context->Triangles();
    Present();
}

void RenderSystem::EndFrame() {
    // Owned pictures that are gone, texts and streamed textures nobody drew for a while.
    for (auto it = pictureTextures.begin(); it != pictureTextures.end();) {
        // Checked every frame and regardless of lastUsed. A picture without an owner gives no sign
        // of its end and stays until ClearTextureCache.
        if (it->second.owned && it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture.sdl);
            it = pictureTextures.erase(it);
        } else {
            ++it;
        }
    }
    // Texts and streams are checked on every 60th frame, so they can outlive their limit a little:
    // a stream last used in frame 60 survives the check at 300 (240 is not more than 240) and goes
    // at 360.
    if (frame % 60 != 0) return;
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second.lastUsed > kTextKeepFrames) {
            if (it->second.texture.sdl) SDL_DestroyTexture(it->second.texture.sdl);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = streamed.begin(); it != streamed.end();) {
        if (frame - it->second.lastUsed > kStreamKeepFrames) {
            if (it->second.texture.sdl) SDL_DestroyTexture(it->second.texture.sdl);
            it = streamed.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// A surface's pixels packed as art::Image packs them; empty when it cannot be converted (the
// texture is then drawn by SDL).
std::vector<uint32_t> TexelsOf(SDL_Surface* surface) {
    std::vector<uint32_t> texels;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return texels;
    if (SDL_LockSurface(rgba) == 0) {
        texels.resize(size_t(rgba->w) * size_t(rgba->h));
        // Copied row by row because SDL may pad rows: pitch can exceed width * 4, while the packed
        // result has no gaps.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(texels.data() + size_t(y) * size_t(rgba->w), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return texels;
}

// An image without pixels would count as opaque; MakeTexture and StreamTexture turn empty images
// away before asking.
bool AllOpaque(const art::Image& image) {
    for (uint32_t p : image.pixels)
        if (art::AlphaOf(p) != 255) return false;
    return true;
}

} // namespace

// Failure is reported as a Texture whose sdl is null, which the callers test for.
Texture RenderSystem::MakeTexture(const art::Image& image, bool streaming) {
    Texture t;
    if (!renderer || image.Empty()) return t;
    t.sdl = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                              streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, image.width,
                              image.height);
    if (!t.sdl) {
        Log::Error("cannot make a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                   " texture: " + SDL_GetError());
        return t;
    }
    SDL_UpdateTexture(t.sdl, nullptr, image.pixels.data(), image.width * 4);
    // This points into the image's own pixels, not at a copy: the image has to keep them in place
    // for as long as the texture is drawn.
    if (SoftwareFrame()) t.texels = image.pixels.data();
    SDL_SetTextureBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.sdl, SDL_ScaleModeLinear);
    t.width = image.width;
    t.height = image.height;
    t.opaque = AllOpaque(image);
    return t;
}

const Texture* RenderSystem::PictureTexture(const Picture& picture) {
    const art::Image* image = picture.image();
    if (!image || image->Empty() || !renderer) return nullptr;
    auto it = pictureTextures.find(image);
    if (it != pictureTextures.end()) {
        CachedTexture& c = it->second;
        // An owned picture whose pixels died and whose address was reused is a different picture.
        const bool stale = c.owned && c.owner.expired();
        if (!stale) {
            c.lastUsed = frame;
            // A failed upload stays cached as well, so it is not tried and logged again on each
            // request.
            return c.texture.sdl ? &c.texture : nullptr;
        }
        if (c.texture.sdl) SDL_DestroyTexture(c.texture.sdl);
        pictureTextures.erase(it);
    }
    CachedTexture c;
    c.texture = MakeTexture(*image, false);
    c.owner = picture.Owner();
    // An empty weak_ptr counts as expired from the start. This flag records whether there was an
    // owner at all, so that an unowned picture is not taken for a dead one.
    c.owned = !c.owner.expired();
    c.lastUsed = frame;
    auto [pos, inserted] = pictureTextures.emplace(image, std::move(c));
    // The pointer leads into the map's own node, which a rehash does not move; it holds until the
    // entry is erased.
    return pos->second.texture.sdl ? &pos->second.texture : nullptr;
}

const Texture* RenderSystem::StreamTexture(uint64_t key, const art::Image& image, bool changed) {
    if (!renderer || image.Empty()) return nullptr;
    Streamed& s = streamed[key];
    s.lastUsed = frame;
    // An SDL texture cannot change its size, so a resized image gets a new one, uploaded even when
    // the caller passes changed = false.
    if (s.texture.sdl && (s.texture.width != image.width || s.texture.height != image.height)) {
        SDL_DestroyTexture(s.texture.sdl);
        s.texture = {};
    }
    if (!s.texture.sdl) {
        s.texture = MakeTexture(image, true);
    } else if (changed) {
        SDL_UpdateTexture(s.texture.sdl, nullptr, image.pixels.data(), image.width * 4);
        s.texture.opaque = AllOpaque(image);
    }
    // The image may have moved its pixels since the last frame; they are drawn from where they are.
    if (s.texture.sdl && SoftwareFrame()) s.texture.texels = image.pixels.data();
    return s.texture.sdl ? &s.texture : nullptr;
}

const Texture* RenderSystem::Text(uint64_t key, const TextRequest& request) {
    if (!renderer) return nullptr;
    CachedText& c = texts[key];
    c.lastUsed = frame;
    // The key finds the element's entry and the request decides whether its texture still fits.
    // After a failed attempt there is no texture, so the next call rasterizes again.
    if (c.texture.sdl && c.request == request) return &c.texture;
    if (c.texture.sdl) SDL_DestroyTexture(c.texture.sdl);
    c.texture = {};
    c.request = request;
    SDL_Surface* surface = fonts.Rasterize(request);
    if (!surface) return nullptr;
    c.texture.sdl = SDL_CreateTextureFromSurface(renderer, surface);
    if (c.texture.sdl) {
        c.texture.width = surface->w;
        c.texture.height = surface->h;
        SDL_SetTextureBlendMode(c.texture.sdl, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.texture.sdl, SDL_ScaleModeLinear);
        if (SoftwareFrame()) {
            // The surface is freed below, so the texels need a copy of their own, kept in the
            // cache entry next to the pointer to them.
            c.texture.texelCopy = TexelsOf(surface);
            c.texture.texels = c.texture.texelCopy.empty() ? nullptr : c.texture.texelCopy.data();
        }
    }
    SDL_FreeSurface(surface);
    return c.texture.sdl ? &c.texture : nullptr;
}

// Texture pointers handed out earlier are dead after this, so no batch that still uses them may be
// waiting.
void RenderSystem::ClearTextureCache() {
    for (auto& [k, c] : pictureTextures)
        if (c.texture.sdl) SDL_DestroyTexture(c.texture.sdl);
    for (auto& [k, c] : texts)
        if (c.texture.sdl) SDL_DestroyTexture(c.texture.sdl);
    for (auto& [k, c] : streamed)
        if (c.texture.sdl) SDL_DestroyTexture(c.texture.sdl);
    pictureTextures.clear();
    texts.clear();
    streamed.clear();
}

// Counts entries, including those whose texture could not be made.
size_t RenderSystem::CachedTextureCount() const { return pictureTextures.size() + texts.size() + streamed.size(); }

art::Image RenderSystem::ReadPixels() const {
    art::Image image;
    if (!renderer) return image;
    int w = 0, h = 0;
    OutputSize(w, h);
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * size_t(h), 0);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), w * 4) != 0) {
        Log::Error(std::string("reading the frame back failed: ") + SDL_GetError());
        return {};
    }
    return image;
}

// 0 also comes back without a renderer or when the read fails, so it cannot be told from a
// transparent black pixel.
uint32_t RenderSystem::ReadPixel(int x, int y) const {
    if (!renderer) return 0;
    int w = 0, h = 0;
    OutputSize(w, h);
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    uint32_t pixel = 0;
    const SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, &pixel, 4) != 0) return 0;
    return pixel;
}

bool RenderSystem::SavePng(const std::string& path) const {
    art::Image image = ReadPixels();
    if (image.Empty()) {
        Log::Error("cannot save " + path + ": there is no frame to save");
        return false;
    }
#ifdef SLICE_NO_PNG_WRITER
    Log::Error("cannot save " + path + ": this build has no PNG writer");
    return false;
#else
    // The surface borrows the image's pixels, so the image has to outlive it; freeing the surface
    // leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error("cannot save " + path + ": " + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Error("cannot save " + path + ": " + IMG_GetError() + " (does the folder exist and is it writable?)");
        return false;
    }
    return true;
#endif
}

} // namespace core
