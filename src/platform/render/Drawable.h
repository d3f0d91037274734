#pragma once

namespace core {

class RenderContext;

// Named sorting layers; any int works, lower layers are drawn first.
namespace SortingLayer {
constexpr int Background = -100;
constexpr int Default = 0;
constexpr int Items = 10;
constexpr int Effects = 20;
constexpr int Foreground = 30;
} // namespace SortingLayer

// Where a drawable's positions live.
enum class DrawSpace {
    World,  // world units through the main camera, sorted by sorting layer and order in layer
    Screen, // design pixels over the world (UI canvases), drawn after everything in World
};

// Anything the renderer draws. A component that also derives from Drawable is found and drawn
// while it is enabled and its object active (particles, liquid, custom effects):
//   class ParticleRenderer : public core::Behaviour<ParticleRenderer>, public core::Drawable {
//       void Draw(core::RenderContext& ctx) override { ctx.DrawGeometry(...); }
//   };
// Objects that are not components register with RenderSystem::AddDrawable.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Draw(RenderContext& context) = 0;
    virtual DrawSpace Space() const { return DrawSpace::World; }
    // A key that groups drawables with equal layer and order so that their draws batch (the
    // texture they use, usually). Drawables with different keys never change their order by it
    // across layers or orders.
    virtual const void* BatchKey() const { return nullptr; }

    int sortingLayer = SortingLayer::Default;
    int orderInLayer = 0; // within a layer, lower first; for Screen space: canvas sort order
};

} // namespace core
