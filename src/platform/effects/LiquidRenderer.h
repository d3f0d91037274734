#pragma once
#include <span>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "effects/LiquidField.h"
#include "render/Drawable.h"

namespace core {

class WaterParticle;

// Draws every switched-on WaterParticle of its `liquid` as one body of liquid, metaball style:
// the particles feed a density field on a grid of 1/`resolutionDivisor` of the output resolution
// over the camera's view; where it passes the threshold the liquid shows, in the particles'
// colours blended by weight, with soft edges, a little depth and a glossy highlight. The field is
// uploaded as one texture and stretched over the view in one draw.
//
// With `mixSeconds` above 0 the drops blend into one drink: each drop shows its own colour when
// it comes in and takes on the liquid's common colour (the mean of every drop's colour, a little
// richer, itself following new drops over `smoothieSeconds`) over about `mixSeconds`. With waves in the style
// the surface rolls, `waveSpeed` radians a second, higher for a while after drops come in.
//
// Put one on any object of the scene (it draws in world space, whatever its object's transform).
class LiquidRenderer : public Behaviour<LiquidRenderer>, public Drawable {
public:
    int liquid = 0;
    int resolutionDivisor = 4;  // output pixels per grid cell
    float kernelRadius = 0.3f;  // world units; a lone drop shows about 0.45 of it as its radius
    LiquidField::Style style;
    float mixSeconds = 0;        // 0: every drop keeps its own colour
    float smoothieSeconds = 1.5f;
    float waveSpeed = 2.2f;      // radians a second
    float stirredWaves = 2.0f;   // waves grow by this share of their height while drops come in

    // The liquid's common colour now (valid once a drop has been seen).
    Color Smoothie() const { return state.smoothie; }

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
        struct Drop {
            ObjectId id;
            float age = 0; // seconds since it was switched on
        };
        std::vector<Drop> drops; // by place in the world's switched-on list
        Color smoothie;
        bool mixed = false;      // `smoothie` has been set
        size_t count = 0;        // drops of this liquid last frame
        float phase = 0, stir = 0;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    State state;

    // Ages the drops, moves the common colour, and advances the waves by `seconds`.
    void Mix(std::span<WaterParticle* const> drops, float seconds);
};

} // namespace core
