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
    return v;
}

} // namespace core
