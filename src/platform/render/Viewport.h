#pragma once
#include "core/Math.h"

namespace core {

// Where the game's portrait design space sits in the output: scaled uniformly to fit and centred,
// with bars on the sides or at top and bottom (letterbox). Design and output coordinates both
// have their origin at the top left with y down.
struct Viewport {
    int designWidth = 540, designHeight = 960;
    int outputWidth = 540, outputHeight = 960; // pixels of the drawable (high-DPI aware)
    float scale = 1;                            // output pixels per design pixel
    float offsetX = 0, offsetY = 0;             // output pixel of the design space's top left

    static Viewport Fit(int designWidth, int designHeight, int outputWidth, int outputHeight);

    Vec2 OutputToDesign(Vec2 output) const { return {(output.x - offsetX) / scale, (output.y - offsetY) / scale}; }
    Vec2 DesignToOutput(Vec2 design) const { return {design.x * scale + offsetX, design.y * scale + offsetY}; }
    // Size of the design space in output pixels.
    float ContentWidth() const { return float(designWidth) * scale; }
    float ContentHeight() const { return float(designHeight) * scale; }
};

} // namespace core
