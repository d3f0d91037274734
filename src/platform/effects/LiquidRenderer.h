#pragma once
#include "core/Component.h"
#include "effects/LiquidField.h"
#include "render/Drawable.h"

namespace core {

// Draws every switched-on WaterParticle of its `liquid` as one body of liquid, metaball style:
// the particles feed a density field on a grid of 1/`resolutionDivisor` of the output resolution
// over the camera's view; where it passes the threshold the liquid shows, in the particles'
// colours blended by weight, with soft edges, a little depth and a glossy highlight. The field is
// uploaded as one texture and stretched over the view in one draw.
//
// Put one on any object of the scene (it draws in world space, whatever its object's transform).
class LiquidRenderer : public Behaviour<LiquidRenderer>, public Drawable {
public:
    int liquid = 0;
    int resolutionDivisor = 4;  // output pixels per grid cell
    float kernelRadius = 0.3f;  // world units; a lone drop shows about 0.45 of it as its radius
    LiquidField::Style style;

    LiquidRenderer() {
        sortingLayer = SortingLayer::Effects;
        orderInLayer = -10; // under the particle effects of the same layer
    }

    void Draw(RenderContext& context) override;
    // The field of the last frame drawn (tests, tools).
    const LiquidField& Field() const { return state.field; }
    // Builds the field for the world rectangle and grid size without drawing (benchmarks,
    // tools); Draw does the same for the camera's view.
    void Build(Vec2 worldMin, Vec2 worldMax, int gridWidth, int gridHeight);

private:
    // Never copied: a copy builds its own field.
    struct State {
        LiquidField field;
        bool shown = false; // the last upload had liquid in it
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    State state;
};

} // namespace core
