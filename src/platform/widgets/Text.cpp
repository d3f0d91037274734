/*
 * Draws a string as one textured quad. The font size times the on-screen scale gives a pixel size,
 * which shrinks if the text would overflow; the context then supplies a texture for that request,
 * and alignment places it in the rectangle. Placement works in local units and rasterizing in
 * output pixels, with `scale` converting between them. `fit` and `request` persist between frames,
 * so they must stay in step with the text and its look.
 */
#include "widgets/Text.h"

#include <algorithm>
#include <cmath>

#include "render/RenderContext.h"

namespace core {

void Text::DrawUi(RenderContext& context, const UiRect& rect) {
    const Color tint{color.r * rect.tint.r, color.g * rect.tint.g, color.b * rect.tint.b, color.a * rect.tint.a};
    if (text.empty() || tint.a <= 0 || fontSize <= 0) return;

    const Affine2 m = context.DesignToPixel() * rect.toCanvas;
    // Output pixels per local unit (the object's scale times the screen's).
    const float scale = std::sqrt(std::fabs(m.Determinant()));
    // The texture size is divided by the scale further down, so a collapsed object stops here.
    if (scale <= 1e-4f) return;
    const Vec2 size = rect.Size();
    const float outline = std::max(0.0f, outlineWidth);

    int pixelSize = std::max(1, int(std::lround(fontSize * scale)));
    if (shrinkToFit && !wrap && size.x > 0) {
        // Room for the bare letters in output pixels, as MeasureText reports them: the outline
        // takes both sides, the shadow only one.
        const float room = (size.x - 2 * outline - std::fabs(shadowOffset.x)) * scale;
        const float roomH = (size.y - 2 * outline - std::fabs(shadowOffset.y)) * scale;
        if (fit.pixelSize != pixelSize || fit.room != room || fit.roomH != roomH || fit.text != text) {
            fit.text = text;
            fit.pixelSize = pixelSize;
            fit.room = room;
            fit.roomH = roomH;
            fit.fitted = pixelSize;
            int w = 0, h = 0;
            if (context.MeasureText(text, pixelSize, w, h) && w > 0) {
                float k = 1;
                if (float(w) > room && room > 0) k = std::min(k, room / float(w));
                if (float(h) > roomH && roomH > 0) k = std::min(k, roomH / float(h));
                // Rounds down so the result does not exceed the room: 40 px text measuring 300 in
                // a room of 200 gives 26. The floor of 6 wins over fitting, so a very long text
                // can still spill.
                if (k < 1) fit.fitted = std::max(6, int(std::floor(float(pixelSize) * k)));
            }
        }
        pixelSize = fit.fitted;
    }

    if (request.text != text) request.text = text;
    request.pixelSize = pixelSize;
    request.outlinePixels = int(std::lround(outline * scale));
    request.outlineColor = outlineColor;
    request.shadowX = int(std::lround(shadowOffset.x * scale));
    request.shadowY = int(std::lround(shadowOffset.y * scale));
    request.shadowColor = shadowColor;
    // At least 1, because 0 stands for no wrapping.
    request.wrapWidth = wrap ? std::max(1, int(size.x * scale)) : 0;
    // Relies on Anchor listing its values row by row, three to a row: LowerCenter is 7, so column
    // 1, row 2.
    const int column = int(alignment) % 3, row = int(alignment) / 3;
    request.align = column == 0 ? TextAlign::Left : column == 2 ? TextAlign::Right : TextAlign::Center;
    // The picture carries all three colours; alpha (fades) and button states tint it at draw
    // time, so a fading text keeps its texture.
    request.color = {color.r, color.g, color.b, 1};
    const Color drawTint{rect.tint.r, rect.tint.g, rect.tint.b, color.a * rect.tint.a};

    // Both halves of the id go into the key, so objects that share an index but differ in
    // generation get separate keys.
    const uint64_t key = (uint64_t(Id().index) << 32) | Id().generation;
    const Texture* texture = context.TextTexture(key, request);
    if (!texture) return;

    const float tw = float(texture->width) / scale, th = float(texture->height) / scale;
    // A shadow down-right should not push the letters off centre.
    const float sx = shadowOffset.x * 0.5f;
    const float sy = shadowOffset.y * 0.5f;
    const float x = column == 0 ? rect.min.x : column == 2 ? rect.max.x - tw : (rect.min.x + rect.max.x - tw) * 0.5f + sx;
    const float y = row == 0 ? rect.min.y : row == 2 ? rect.max.y - th : (rect.min.y + rect.max.y - th) * 0.5f + sy;

    Vec2 corners[4] = {m.Apply({x, y}), m.Apply({x + tw, y}), m.Apply({x + tw, y + th}), m.Apply({x, y + th})};
    // Unrotated, unscaled text lands on whole pixels: one texel per pixel, no blur.
    if (std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f && m.a > 0 && m.d > 0) {
        // Only the first corner is rounded; the rest follow from the texture's pixel size, since
        // rounding each alone could stretch the quad by a pixel.
        const Vec2 snap{std::round(corners[0].x) - corners[0].x, std::round(corners[0].y) - corners[0].y};
        const float pw = float(texture->width), ph = float(texture->height);
        corners[0] = corners[0] + snap;
        corners[1] = {corners[0].x + pw, corners[0].y};
        corners[2] = {corners[0].x + pw, corners[0].y + ph};
        corners[3] = {corners[0].x, corners[0].y + ph};
    }
    context.DrawQuadPixels(texture, corners, {0, 0}, {1, 1}, drawTint);
}

} // namespace core
