#pragma once
#include <string>

#include "core/Math.h"

namespace core {

enum class TextAlign { Left, Center, Right };

// Everything that decides how a string looks once rasterized, in output pixels.
struct TextRequest {
    std::string text;
    int pixelSize = 32;
    Color color = Color::White();
    int outlinePixels = 0;
    Color outlineColor = Color::Black();
    int shadowX = 0, shadowY = 0; // shadow offset in pixels, y down
    Color shadowColor{0, 0, 0, 0.5f};
    int wrapWidth = 0;            // pixels; 0 breaks lines only at '\n'
    TextAlign align = TextAlign::Center;

    bool operator==(const TextRequest&) const = default;
};

} // namespace core
