#include "effects/LiquidRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/World.h"
#include "effects/WaterParticle.h"
#include "render/RenderContext.h"

namespace core {

void LiquidRenderer::Build(Vec2 worldMin, Vec2 worldMax, int gridWidth, int gridHeight) {
    LiquidField& f = state.field;
    f.Configure(gridWidth, gridHeight, worldMin, worldMax);
    if (f.KernelRadius() != kernelRadius) f.SetKernelRadius(kernelRadius);
    f.Begin();
    const World* own = gameObject() ? &gameObject()->world() : World::Current();
    if (own)
        for (WaterParticle* p : WaterParticle::SwitchedOn(*own))
            if (p->liquid == liquid && p->IsActiveAndEnabled()) f.Add(p->position(), p->color(), p->strength);
    f.Resolve(style);
}

void LiquidRenderer::Draw(RenderContext& context) {
    // The view in world units: the inverse of the camera map at the corners of the content area.
    const Viewport& v = context.viewport();
    const Affine2 toWorld = context.WorldToPixel().Inverse();
    const Vec2 a = toWorld.Apply({v.offsetX, v.offsetY});
    const Vec2 b = toWorld.Apply({v.offsetX + v.ContentWidth(), v.offsetY + v.ContentHeight()});
    const Vec2 worldMin{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 worldMax{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!(worldMax.x > worldMin.x && worldMax.y > worldMin.y)) return;
    const int divisor = std::max(1, resolutionDivisor);
    const int w = std::max(1, static_cast<int>(std::ceil(v.ContentWidth() / divisor)));
    const int h = std::max(1, static_cast<int>(std::ceil(v.ContentHeight() / divisor)));

    Build(worldMin, worldMax, w, h);
    const bool hasLiquid = state.field.HasLiquid();
    if (!hasLiquid && !state.shown) return; // nothing now, nothing left on the texture either
    const uint64_t key = (uint64_t{Id().index} << 32) | Id().generation;
    const Texture* texture = context.UploadImage(key, state.field.Picture(), true);
    state.shown = hasLiquid;
    if (!texture || !hasLiquid) return;

    // Only the part of the view that has liquid, plus a cell of margin for the soft edge.
    int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
    state.field.ShadedCells(x0, y0, x1, y1);
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    const float cw = (worldMax.x - worldMin.x) / w, ch = (worldMax.y - worldMin.y) / h;
    const float left = worldMin.x + x0 * cw, right = worldMin.x + (x1 + 1) * cw;
    const float top = worldMax.y - y0 * ch, bottom = worldMax.y - (y1 + 1) * ch;
    const float u0 = float(x0) / w, u1 = float(x1 + 1) / w, v0 = float(y0) / h, v1 = float(y1 + 1) / h;
    const Color white = Color::White();
    const Vertex quad[4] = {{{left, top}, white, {u0, v0}},
                            {{right, top}, white, {u1, v0}},
                            {{right, bottom}, white, {u1, v1}},
                            {{left, bottom}, white, {u0, v1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    context.DrawGeometry(texture, quad, indices);
}

} // namespace core
