/*
 * Fits a design space of fixed size into an output by one uniform scale and an offset. Fit centres
 * it; Extend starts from Fit's result and replaces the placement only for taller outputs. The safe
 * area comes last because OutputToDesign reads the final scale and offsets.
 */
#include "render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace core {

Viewport Viewport::Fit(int designWidth, int designHeight, int outputWidth, int outputHeight) {
    Viewport v;
    v.designWidth = std::max(1, designWidth);
    v.designHeight = std::max(1, designHeight);
    v.outputWidth = std::max(1, outputWidth);
    v.outputHeight = std::max(1, outputHeight);
    v.scale = std::min(float(v.outputWidth) / float(v.designWidth), float(v.outputHeight) / float(v.designHeight));
    // Whole-pixel offsets keep pictures and text crisp.
    v.offsetX = std::floor((float(v.outputWidth) - v.ContentWidth()) * 0.5f);
    v.offsetY = std::floor((float(v.outputHeight) - v.ContentHeight()) * 0.5f);
    v.safeMax = {float(v.designWidth), float(v.designHeight)};
    return v;
}

Viewport Viewport::Extend(int designWidth, int designHeight, int outputWidth, int outputHeight, const Insets& insets) {
    Viewport v = Fit(designWidth, designHeight, outputWidth, outputHeight);
    const float usable = float(v.outputHeight) - std::max(0.0f, insets.bottom);
    // Compares aspect ratios by cross-multiplying. Design 540x960 in 1080x2340 with a bottom inset
    // of 100: usable is 2240, 1209600 > 1036800, so scale is 2 and offsetY 320.
    if (usable * float(v.designWidth) > float(v.designHeight) * float(v.outputWidth)) {
        v.scale = float(v.outputWidth) / float(v.designWidth);
        v.offsetX = 0;
        v.offsetY = std::floor(usable - v.ContentHeight());
        v.extended = true;
    }
    // The output less its insets, in design pixels; letterboxed, the UI stays in the design space.
    const Vec2 low = v.OutputToDesign({std::max(0.0f, insets.left), std::max(0.0f, insets.top)});
    const Vec2 high = v.OutputToDesign({float(v.outputWidth) - std::max(0.0f, insets.right), usable});
    const Vec2 size{float(v.designWidth), float(v.designHeight)};
    // When extended, low.y may be negative, above the design space: a top inset of 90 there gives
    // (90 - 320) / 2 = -115.
    v.safeMin = v.extended ? low : Vec2{std::max(0.0f, low.x), std::max(0.0f, low.y)};
    v.safeMax = {std::min(size.x, high.x), std::min(size.y, high.y)};
    return v;
}

} // namespace core
