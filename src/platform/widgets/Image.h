#pragma once
#include <vector>

#include "render/Picture.h"
#include "widgets/Graphic.h"

namespace core {

// A picture in a UI rectangle, tinted by `color`.
//
// Types: Simple stretches the picture over the rectangle; Sliced keeps the picture's
// nine-slice borders at their pixel size and stretches the middle (buttons, panels, bars);
// Filled draws only `fillAmount` of it (progress bars, the bonus item, radial timers). A
// filled picture that has nine-slice borders is sliced as well, then cut to the fill.
class Image : public Behaviour<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left or Right. Vertical: Bottom or Top. Radial: where the sweep starts.
    enum class FillOrigin { Left, Right, Bottom, Top };

    Picture picture;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    bool preserveAspect = false; // Simple and Filled: fit the picture inside the rectangle

    Image() = default;
    explicit Image(Picture p, Color tint = Color::White()) : picture(std::move(p)) { color = tint; }

    float fillAmount() const { return fill; }
    // Clamped to 0..1 (a value that is not a number reads as 0).
    void SetFillAmount(float amount);

    // Sizes the rectangle to the picture's pixel size.
    void SetNativeSize();

    void DrawUi(RenderContext& context, const UiRect& rect) override;

private:
    struct Quad {
        Vec2 min, max, uvMin, uvMax;
    };
    void BuildQuads(const UiRect& rect, std::vector<Quad>& out) const;
    void DrawRadial(RenderContext& context, const UiRect& rect, Vec2 min, Vec2 max, Color tint);

    float fill = 1;
    std::vector<Quad> quads;
};

} // namespace core
