/*
 * Hands the picture to the render context at its object's world transform, unless nothing would
 * show.
 */
#include "render/SpriteRenderer.h"

#include "render/LocalToWorld.h"
#include "render/RenderContext.h"

namespace core {

Vec2 SpriteRenderer::DrawnSize() const {
    // Only (0, 0) means native: (2, 0) is returned unchanged, while a 200x50 picture gives 2 by
    // 0.5.
    if (size.x != 0 || size.y != 0) return size;
    return {float(picture.width()) / kPixelsPerUnit, float(picture.height()) / kPixelsPerUnit};
}

void SpriteRenderer::Draw(RenderContext& context) {
    if (picture.IsEmpty() || color.a <= 0) return;
    context.DrawSprite(picture, LocalToWorld(*gameObject()), DrawnSize(), color, flipX, flipY, pivot);
}

} // namespace core
