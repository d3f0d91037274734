#pragma once
#include <string>

#include "render/TextStyle.h"

#include "widgets/Graphic.h"

namespace core {

// A line (or lines) of text in a UI rectangle, in DejaVu Sans Bold. Sizes are design pixels;
// the text is rasterized at the screen's real pixel size so it stays sharp, and kept until the
// string or its look changes. By default a text too wide for its rectangle is drawn smaller
// rather than spilling out.
class Text : public Behaviour<Text, Graphic> {
public:
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

    std::string text;
    float fontSize = 36;
    Anchor alignment = Anchor::MiddleCenter;
    bool wrap = false;             // break lines at the rectangle's width
    bool shrinkToFit = true;
    float outlineWidth = 0;        // design pixels
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    Vec2 shadowOffset;             // design pixels, y down; zero for no shadow
    Color shadowColor{0, 0, 0, 0.45f};

    Text() = default;
    explicit Text(std::string s, float size = 36, Color c = Color::White()) : text(std::move(s)), fontSize(size) { color = c; }

    void SetText(std::string value) { text = std::move(value); }

    void DrawUi(RenderContext& context, const UiRect& rect) override;

private:
    // What the last frame measured and asked for: an unchanged text is neither measured nor
    // copied again, so a steady HUD costs no text shaping and no allocation per frame.
    struct Fit {
        std::string text;
        int pixelSize = -1;
        float room = 0, roomH = 0;
        int fitted = 0;
    } fit;
    TextRequest request;
};

} // namespace core
