#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/Image.h"
#include "core/System.h"
#include "render/Drawable.h"
#include "render/FontCache.h"
#include "render/RenderContext.h"
#include "render/Viewport.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace core {

class World;
class Camera;
class GameObject;

// Draws a world every frame: the main camera's background, every enabled drawable of active
// objects in sorting-layer / order-in-layer order, then the screen-space drawables (UI
// canvases). A System: it registers with the world it draws and renders in the Render phase.
// Backends (window, offscreen) supply the SDL renderer and present the result.
//
// Lifetime: create it after the world and the picture library, destroy it before them.
class RenderSystem : public System {
public:
    struct Stats {
        int drawables = 0;
        int drawCalls = 0;
        int triangles = 0;
    };

    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    ~RenderSystem() override;

    // System hooks
    void Render() override;
    void EndFrame() override;

    // Draws the world now and presents it (the Render hook calls this).
    void RenderFrame();

    // Drawables that are not components (registered ones are drawn every frame until removed).
    void AddDrawable(Drawable* drawable);
    void RemoveDrawable(Drawable* drawable);

    // The portrait design space (540 x 960 unless changed).
    void SetDesignSize(int width, int height);
    Color letterboxColor{0.06f, 0.06f, 0.08f, 1};
    // A phone's tall screen is filled rather than letterboxed (Viewport::Extend), the UI kept
    // clear of `safeInsets` (output pixels). The desktop window keeps its letterbox.
    bool extendTallScreens = false;
    Viewport::Insets safeInsets;
    // Where the design space goes in an output of this size, as the next frame will place it.
    Viewport Place(int outputWidth, int outputHeight) const;

    const Viewport& viewport() const { return view; }
    const Stats& LastFrame() const { return stats; }
    World& world() const { return drawnWorld; }
    SDL_Renderer* sdl() const { return renderer; }
    FontCache& Fonts() { return fonts; }
    bool IsReady() const { return renderer != nullptr; }

    // The pixels of the last drawn frame (straight RGBA, top row first).
    art::Image ReadPixels() const;
    // One pixel of the last frame, packed like art::Image (0xAABBGGRR); 0 outside.
    uint32_t ReadPixel(int x, int y) const;
    // Writes the last frame as a PNG; false (and a log line naming the path) on failure.
    [[nodiscard]] bool SavePng(const std::string& path) const;

    // Frees every cached texture (pictures are uploaded again on next use).
    void ClearTextureCache();
    size_t CachedTextureCount() const;

protected:
    explicit RenderSystem(World& world);
    // Backends hand over their SDL renderer (owned from then on) once they have made it.
    void Attach(SDL_Renderer* sdlRenderer);
    void Detach();
    virtual void Present() {}
    virtual void OutputSize(int& width, int& height) const;
    // The frame in memory that SDL's software renderer draws into, where there is one: the
    // batches' triangles are then filled straight into it (SoftwareTriangleFiller).
    virtual SDL_Surface* SoftwareFrame() const { return nullptr; }

private:
    friend class RenderContext;
    struct CachedTexture {
        Texture texture;
        std::weak_ptr<const art::Image> owner;
        bool owned = false;
        uint64_t lastUsed = 0;
    };
    struct CachedText {
        TextRequest request;
        Texture texture;
        uint64_t lastUsed = 0;
    };
    struct Streamed {
        Texture texture;
        uint64_t lastUsed = 0;
    };
    struct Entry {
        Drawable* drawable;
        int layer, order, group, sequence;
    };

    const Texture* PictureTexture(const Picture& picture);
    const Texture* StreamTexture(uint64_t key, const art::Image& image, bool changed);
    const Texture* Text(uint64_t key, const TextRequest& request);
    Texture MakeTexture(const art::Image& image, bool streaming);
    void Collect();
    Camera* FindCamera() const;

    World& drawnWorld;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<RenderContext> context;
    FontCache fonts;
    Viewport view;
    int designWidth = 540, designHeight = 960;
    Stats stats;
    uint64_t frame = 0;
    std::vector<Drawable*> registered;
    std::vector<Entry> worldEntries, screenEntries;
    std::vector<std::pair<const void*, int>> collectGroups; // batch key, group
    std::vector<GameObject*> collectStack;
    std::unordered_map<const art::Image*, CachedTexture> pictureTextures;
    std::unordered_map<uint64_t, CachedText> texts;
    std::unordered_map<uint64_t, Streamed> streamed;
};

} // namespace core
