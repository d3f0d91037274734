#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "render/Drawable.h"
#include "render/Picture.h"

namespace core {

// A picture on a rectangle in the world, centred on its object (by default), tinted.
class SpriteRenderer : public Behaviour<SpriteRenderer>, public Drawable {
public:
    static constexpr float kPixelsPerUnit = 100; // picture pixels per world unit at native size

    Picture picture;
    Color color = Color::White();
    Vec2 size;                 // world units; zero means the picture's native size
    Vec2 pivot{0.5f, 0.5f};    // point of the picture at the object's origin, (0,0) bottom left
    bool flipX = false, flipY = false;

    SpriteRenderer() = default;
    explicit SpriteRenderer(Picture p) : picture(std::move(p)) {}

    // The size drawn: `size`, or the native size when it is zero.
    Vec2 DrawnSize() const;
    void SetNativeSize() { size = {float(picture.width()) / kPixelsPerUnit, float(picture.height()) / kPixelsPerUnit}; }

    void Draw(RenderContext& context) override;
    const void* BatchKey() const override { return picture.image(); }
};

} // namespace core
