#pragma once
#include <cstdint>
#include <vector>

#include "art/Image.h"
#include "core/Math.h"

namespace core {

// The metaball field behind the liquid look: every particle adds a smooth bump of density (and of
// colour weighted by density) to a coarse grid laid over a world rectangle; where the summed
// density passes a threshold the grid shows liquid, so nearby particles melt into one body whose
// colour blends by weight. Resolve() turns the field into a straight-alpha picture with soft
// edges, a little depth shading and a highlight, ready to be stretched over the same rectangle.
//
// Cost stays proportional to the particles: each one touches only the cells under its bump (its
// stamp of squared distances is computed once per particle and reused by every row), and only the
// cells touched this frame or last frame are cleared and shaded (with waves, a few rows more).
// Nothing is allocated per frame once the grid is configured.
class LiquidField {
public:
    struct Style {
        float threshold = 0.5f; // density where the surface sits; one lone particle peaks at 1
        float softness = 0.18f; // half width of the edge band, as a share of the threshold
        float highlight = 0.55f; // strength of the glossy highlight
        float depthShade = 0.22f; // how much darker the liquid is at its rim than deep inside
        float opacity = 0.96f;
        // Waves: every column of the field is moved up and down by two travelling sines, so the
        // top of a pool rolls. World units; no waves while the amplitude is 0. Only what lies
        // below waveBelowY moves (the liquid in its jug, not the drops falling in), fading over
        // the 0.3 units above it.
        float waveAmplitude = 0.0f;
        float waveLength = 1.2f;
        float wavePhase = 0.0f;   // radians; advance it to make the waves travel
        float waveBelowY = 1e9f;
    };

    // A grid of width x height cells over the world rectangle [worldMin, worldMax]. Picture row 0
    // is the top of the rectangle (largest y). Resizing clears everything.
    void Configure(int width, int height, Vec2 worldMin, Vec2 worldMax);
    // Influence radius of one particle in world units. A lone particle shows as a drop of about
    // 0.45 of this radius; two particles merge while they are closer than about 1.2 radii.
    void SetKernelRadius(float worldRadius);
    float KernelRadius() const { return kernelRadius; }

    // Starts a frame: forgets the previous frame's particles.
    void Begin();
    // Adds one particle at a world position with its colour (alpha ignored).
    void Add(Vec2 world, Color color, float strength = 1.0f);
    // Writes the picture for everything added since Begin.
    void Resolve(const Style& style);

    const art::Image& Picture() const { return image; }
    int Width() const { return width; }
    int Height() const { return height; }
    Vec2 WorldMin() const { return worldMin; }
    Vec2 WorldMax() const { return worldMax; }
    float Density(int x, int y) const;
    // Cell of a world point (may lie outside the grid).
    Vec2 CellOf(Vec2 world) const;
    // True when the last Resolve left any visible liquid.
    bool HasLiquid() const { return shaded.Valid(); }
    // The cells the last Resolve wrote (inclusive); false when it wrote none. Drawing only this
    // part of the picture saves filling the whole view.
    bool ShadedCells(int& x0, int& y0, int& x1, int& y1) const {
        if (!shaded.Valid()) return false;
        x0 = shaded.x0, y0 = shaded.y0, x1 = shaded.x1, y1 = shaded.y1;
        return true;
    }

private:
    struct Cell {
        float w = 0, r = 0, g = 0, b = 0;
    };
    struct Rect {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive; empty when x1 < x0
        bool Valid() const { return x1 >= x0 && y1 >= y0; }
        void Include(int ax0, int ay0, int ax1, int ay1);
    };
    int width = 0, height = 0;
    Vec2 worldMin, worldMax;
    float cellW = 1, cellH = 1;
    float kernelRadius = 0.25f;
    std::vector<Cell> cells;
    std::vector<float> columnD2; // scratch: squared x distance per column of one particle
    std::vector<float> heights;  // scratch: surface height per cell, for the shading slopes
    std::vector<float> shift;    // scratch: how far the waves move each column, in cells (down +)
    art::Image image;
    Rect touched; // cells written since Begin
    Rect shaded;  // pixels written by the last Resolve
};

} // namespace core
