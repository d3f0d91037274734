/*
 * Turns the switched-on particles of one liquid into a textured quad each frame. Draw derives the
 * world rectangle and grid size from the camera, then Build fills the field: Mix first updates
 * drop ages, common colour and wave state, and the particles are then added with colours that
 * depend on them. The resolved picture is uploaded and only its occupied part is drawn. State
 * carries over between frames, so each Build advances the animation by one time step.
 */
#include "effects/LiquidRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/WaterParticle.h"
#include "render/RenderContext.h"

namespace core {

void LiquidRenderer::Mix(std::span<WaterParticle* const> on, float seconds) {
    // Every drop's age, by its place in the list (drops are switched on in order and stay on).
    if (state.drops.size() != on.size()) state.drops.resize(on.size());
    float r = 0, g = 0, b = 0;
    size_t count = 0;
    for (size_t i = 0; i < on.size(); ++i) {
        State::Drop& d = state.drops[i];
        // A different id at this place means another drop has taken it, so its age restarts at 0.
        // Drops of other liquids are aged too, because Build looks ages up by the same index into
        // the whole list.
        if (!(d.id == on[i]->Id())) d = {on[i]->Id(), 0.0f};
        else d.age += seconds;
        if (on[i]->liquid != liquid || !on[i]->IsActiveAndEnabled()) continue;
        const Color c = on[i]->color();
        r += c.r, g += c.g, b += c.b;
        ++count;
    }
    if (count > 0) {
        // The mean of bright juices is greyer than any of them: a drink keeps more of their colour.
        Color mean{r / float(count), g / float(count), b / float(count), 1};
        const float l = 0.3f * mean.r + 0.59f * mean.g + 0.11f * mean.b;
        // Pushes each channel away from the brightness l by half as much again. A mean of (0.6,
        // 0.4, 0.2) has l = 0.438, so red rises to about 0.68 and blue falls to about 0.08.
        auto richer = [l](float v) { return std::clamp(l + (v - l) * 1.5f, 0.0f, 1.0f); };
        mean = {richer(mean.r), richer(mean.g), richer(mean.b), 1};
        // The first mix takes the mean at once instead of fading in from an unset colour. The cap
        // at 1 keeps a long frame from overshooting the mean.
        const float follow = state.mixed ? std::min(1.0f, seconds / std::max(1e-3f, smoothieSeconds)) : 1.0f;
        state.smoothie = {state.smoothie.r + (mean.r - state.smoothie.r) * follow,
                          state.smoothie.g + (mean.g - state.smoothie.g) * follow,
                          state.smoothie.b + (mean.b - state.smoothie.b) * follow, 1};
        state.mixed = true;
    }
    // Drops coming in stir the surface; it calms down over a second or two.
    if (count > state.count) state.stir = 1.0f;
    // Exponential decay makes the calming independent of frame rate: about 37% of the stir is left
    // after 1.2 seconds.
    state.stir *= std::exp(-seconds / 1.2f);
    state.count = count;
    state.phase = std::fmod(state.phase + waveSpeed * seconds, 6.2831853f * 16.0f);
}

void LiquidRenderer::Build(Vec2 worldMin, Vec2 worldMax, int gridWidth, int gridHeight) {
    LiquidField& f = state.field;
    f.Configure(gridWidth, gridHeight, worldMin, worldMax);
    if (f.KernelRadius() != kernelRadius) f.SetKernelRadius(kernelRadius);
    f.Begin();
    const World* own = gameObject() ? &gameObject()->world() : World::Current();
    if (own) {
        const std::span<WaterParticle* const> on = WaterParticle::SwitchedOn(*own);
        // Must run before the loop below, which reads the ages and common colour it updates.
        Mix(on, Time::deltaTime());
        for (size_t i = 0; i < on.size(); ++i) {
            WaterParticle* p = on[i];
            if (p->liquid != liquid || !p->IsActiveAndEnabled()) continue;
            Color c = p->color();
            if (mixSeconds > 0 && state.mixed) {
                // A new drop has age 0 and so t = 0, its own colour; at age mixSeconds it is about
                // 63% of the way to the common one.
                const float t = 1.0f - std::exp(-state.drops[i].age / mixSeconds);
                c = {c.r + (state.smoothie.r - c.r) * t, c.g + (state.smoothie.g - c.g) * t, c.b + (state.smoothie.b - c.b) * t, c.a};
            }
            f.Add(p->position(), c, p->strength);
        }
    }
    // Works on a copy, so phase and stir never pile up in the configured style. With stirredWaves
    // at 2, a full stir triples the wave height.
    LiquidField::Style s = style;
    s.wavePhase += state.phase;
    s.waveAmplitude *= 1.0f + stirredWaves * state.stir;
    f.Resolve(s);
}

void LiquidRenderer::Draw(RenderContext& context) {
    // The view in world units: the inverse of the camera map at the corners of the content area.
    const Viewport& v = context.viewport();
    const Affine2 toWorld = context.WorldToPixel().Inverse();
    const Vec2 a = toWorld.Apply({v.offsetX, v.offsetY});
    const Vec2 b = toWorld.Apply({v.offsetX + v.ContentWidth(), v.offsetY + v.ContentHeight()});
    // The camera map may flip an axis, so the corners are sorted before use.
    const Vec2 worldMin{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 worldMax{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!(worldMax.x > worldMin.x && worldMax.y > worldMin.y)) return;
    const int divisor = std::max(1, resolutionDivisor);
    const int w = std::max(1, static_cast<int>(std::ceil(v.ContentWidth() / divisor)));
    const int h = std::max(1, static_cast<int>(std::ceil(v.ContentHeight() / divisor)));

    Build(worldMin, worldMax, w, h);
    const bool hasLiquid = state.field.HasLiquid();
    // When the liquid vanishes, one more upload replaces the old picture with the wiped one; after
    // that, empty frames stop here.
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
    // The cell range is inclusive, hence the + 1 on the far edges. On a grid 100 wide, cells 10 to
    // 20 widen to 9 to 21 and span u from 0.09 to 0.22.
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
