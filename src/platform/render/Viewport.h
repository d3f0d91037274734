#pragma once
#include "core/Math.h"

namespace core {

// Where the game's portrait design space sits in the output: scaled uniformly to fit and centred,
// with bars on the sides or at top and bottom (letterbox). Design and output coordinates both
// have their origin at the top left with y down.
struct Viewport {
    // Edges of the output that the screen's notch or rounded corners may cover, in output pixels.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
    };

    int designWidth = 540, designHeight = 960;
    int outputWidth = 540, outputHeight = 960; // pixels of the drawable (high-DPI aware)
    float scale = 1;                            // output pixels per design pixel
    float offsetX = 0, offsetY = 0;             // output pixel of the design space's top left
    // Where the UI lays itself out, in design pixels: the design space, unless Extend placed it.
    Vec2 safeMin{0, 0}, safeMax{540, 960};
    bool extended = false; // the world is drawn over the whole output, not only the design space

    static Viewport Fit(int designWidth, int designHeight, int outputWidth, int outputHeight);
    // A phone's screen is taller than the design (19.5:9 against 16:9): the design space is as
    // wide as the output and stands on its bottom, above the bottom inset, so the play field
    // shows more of itself above; the UI spans the output from the top inset to the bottom one,
    // its top-anchored parts at the top and its bottom-anchored parts at the bottom. An output
    // that is not taller letterboxes as Fit does, the UI kept clear of the insets.
    static Viewport Extend(int designWidth, int designHeight, int outputWidth, int outputHeight, const Insets& insets);

    Vec2 OutputToDesign(Vec2 output) const { return {(output.x - offsetX) / scale, (output.y - offsetY) / scale}; }
    Vec2 DesignToOutput(Vec2 design) const { return {design.x * scale + offsetX, design.y * scale + offsetY}; }
    // Size of the design space in output pixels.
    float ContentWidth() const { return float(designWidth) * scale; }
    float ContentHeight() const { return float(designHeight) * scale; }
};

} // namespace core
