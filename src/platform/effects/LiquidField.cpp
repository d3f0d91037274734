#include "effects/LiquidField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace core {

namespace {
uint8_t ToByte(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
} // namespace

void LiquidField::Rect::Include(int ax0, int ay0, int ax1, int ay1) {
    if (!Valid()) {
        *this = {ax0, ay0, ax1, ay1};
        return;
    }
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
}

void LiquidField::Configure(int w, int h, Vec2 min, Vec2 max) {
    w = std::max(1, w);
    h = std::max(1, h);
    worldMin = min;
    worldMax = max;
    cellW = (max.x - min.x) / static_cast<float>(w);
    cellH = (max.y - min.y) / static_cast<float>(h);
    if (!(cellW > 0.0f)) cellW = 1.0f;
    if (!(cellH > 0.0f)) cellH = 1.0f;
    if (w != width || h != height) {
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, Cell{});
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<size_t>(w) * h, 0u);
        heights.assign(static_cast<size_t>(w) * h, 0.0f);
        shift.assign(static_cast<size_t>(w), 0.0f);
        touched = {};
        shaded = {};
    }
    SetKernelRadius(kernelRadius);
}

void LiquidField::SetKernelRadius(float worldRadius) {
    kernelRadius = worldRadius > 1e-6f ? worldRadius : 1e-6f;
    const int span = static_cast<int>(std::ceil(2.0f * kernelRadius / cellW)) + 2;
    if (static_cast<int>(columnD2.size()) < span) columnD2.resize(static_cast<size_t>(span));
}

void LiquidField::Begin() {
    if (!touched.Valid()) return;
    for (int y = touched.y0; y <= touched.y1; ++y) {
        Cell* row = &cells[static_cast<size_t>(y) * width];
        std::fill(row + touched.x0, row + touched.x1 + 1, Cell{});
    }
    touched = {};
}

Vec2 LiquidField::CellOf(Vec2 world) const {
    return {(world.x - worldMin.x) / cellW - 0.5f, (worldMax.y - world.y) / cellH - 0.5f};
}

void LiquidField::Add(Vec2 world, Color color, float strength) {
    if (width == 0 || !(strength > 0.0f)) return;
    const Vec2 c = CellOf(world);
    if (!(std::isfinite(c.x) && std::isfinite(c.y))) return;
    const float rx = kernelRadius / cellW, ry = kernelRadius / cellH;
    const int x0 = std::max(0, static_cast<int>(std::ceil(c.x - rx)));
    const int x1 = std::min(width - 1, static_cast<int>(std::floor(c.x + rx)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(c.y - ry)));
    const int y1 = std::min(height - 1, static_cast<int>(std::floor(c.y + ry)));
    if (x1 < x0 || y1 < y0) return;
    const int cols = x1 - x0 + 1;
    if (static_cast<int>(columnD2.size()) < cols) columnD2.resize(static_cast<size_t>(cols)); // radius grew
    const float invRx = 1.0f / rx, invRy = 1.0f / ry;
    // The particle's stamp: squared distances per column, computed once and reused by every row,
    // exact to the particle's sub-cell position so that slow motion glides instead of stepping.
    for (int i = 0; i < cols; ++i) {
        const float dx = (static_cast<float>(x0 + i) - c.x) * invRx;
        columnD2[static_cast<size_t>(i)] = dx * dx;
    }
    const float cr = color.r * strength, cg = color.g * strength, cb = color.b * strength;
    for (int y = y0; y <= y1; ++y) {
        const float dy = (static_cast<float>(y) - c.y) * invRy;
        const float rest = 1.0f - dy * dy;
        if (rest <= 0.0f) continue;
        // Only the columns inside the circle on this row.
        const float half = std::sqrt(rest) * rx;
        const int a = std::max(x0, static_cast<int>(std::ceil(c.x - half))) - x0;
        const int b = std::min(x1, static_cast<int>(std::floor(c.x + half))) - x0;
        Cell* row = &cells[static_cast<size_t>(y) * width + x0];
        const float* d2 = columnD2.data();
        for (int i = a; i <= b; ++i) {
            // (1 - d^2/R^2)^3: smooth, zero slope at the rim, so bumps blend without creases.
            float q = rest - d2[i];
            q = q > 0.0f ? q : 0.0f;
            const float k = q * q * q;
            Cell& cell = row[i];
            cell.w += k * strength;
            cell.r += k * cr;
            cell.g += k * cg;
            cell.b += k * cb;
        }
    }
    touched.Include(x0, y0, x1, y1);
}

float LiquidField::Density(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return cells[static_cast<size_t>(y) * width + x].w;
}

void LiquidField::Resolve(const Style& style) {
    // Wipe what the last frame drew, then shade what this frame touched.
    if (shaded.Valid()) {
        for (int y = shaded.y0; y <= shaded.y1; ++y) {
            uint32_t* row = &image.pixels[static_cast<size_t>(y) * width];
            std::fill(row + shaded.x0, row + shaded.x1 + 1, 0u);
        }
    }
    shaded = {};
    if (!touched.Valid()) return;

    const float t = std::max(1e-4f, style.threshold);
    const float lo = t * (1.0f - style.softness), hi = t * (1.0f + style.softness);
    const float invEdge = 1.0f / (hi - lo);
    // The surface height: 0 outside, rising through the edge band and a little further, then flat
    // deep inside, so the gloss sits along the rim rather than following every particle inside.
    const float heightTop = hi + t * 1.2f, invHeight = 1.0f / (heightTop - lo);
    const float depthLo = t, invDepth = 1.0f / (t * 3.0f);
    // Light from the upper left, towards the viewer; picture y grows downwards.
    const float lx = -0.45f, ly = -0.62f, lz = 0.64f;
    // Half vector between the light and the view direction (0, 0, 1).
    float hx = lx, hy = ly, hz = lz + 1.0f;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    const float bumpScale = 1.6f; // how steep the surface looks at its rim
    auto smooth01 = [](float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return v * v * (3.0f - 2.0f * v);
    };
    auto specular = [&](float nx, float ny, float nz) {
        float sp = std::max(0.0f, nx * hx + ny * hy + nz * hz);
        sp *= sp; // ^2
        sp *= sp; // ^4
        sp *= sp; // ^8
        sp *= sp; // ^16
        sp *= sp; // ^32
        return sp * style.highlight;
    };
    const float flatDiffuse = 0.88f + 0.18f * lz;
    const float flatSpec = specular(0.0f, 0.0f, 1.0f);

    // The waves: how far each column is moved (in cells, down positive in the picture), and the
    // rows the moved liquid can reach beyond what the particles touched.
    Rect r = touched;
    const bool waving = style.waveAmplitude > 0.0f && style.waveLength > 0.0f;
    if (waving) {
        const float amplitude = style.waveAmplitude / cellH, k = 6.2831853f / style.waveLength;
        for (int x = r.x0; x <= r.x1; ++x) {
            const float wx = worldMin.x + (static_cast<float>(x) + 0.5f) * cellW;
            shift[static_cast<size_t>(x)] =
                amplitude * (0.7f * std::sin(k * wx + style.wavePhase) + 0.3f * std::sin(1.9f * k * wx - 1.6f * style.wavePhase + 1.3f));
        }
        const int reach = static_cast<int>(std::ceil(amplitude)) + 1;
        r.y0 = std::max(0, r.y0 - reach);
        r.y1 = std::min(height - 1, r.y1 + reach);
    }
    // Below waveBelowY the columns move fully, fading out over the 0.3 units above it: per row,
    // the share of its column's shift it takes (0: the field as it is).
    const float calmRow = (worldMax.y - style.waveBelowY) / cellH, fadeRows = 0.3f / cellH;
    auto rowShare = [&](int y) {
        return waving ? std::clamp((static_cast<float>(y) - (calmRow - fadeRows)) / fadeRows, 0.0f, 1.0f) : 0.0f;
    };
    // The cell shown at (x, y) in a row moved by `share` of its column's shift: blended between the
    // two rows of the field it falls between.
    auto sample = [&](int x, int y, float share) -> Cell {
        if (share <= 0.0f) return cells[static_cast<size_t>(y) * width + x];
        const float sy = static_cast<float>(y) - shift[static_cast<size_t>(x)] * share;
        const int y0 = static_cast<int>(std::floor(sy));
        const float f = sy - static_cast<float>(y0);
        const Cell a = y0 >= 0 && y0 < height ? cells[static_cast<size_t>(y0) * width + x] : Cell{};
        const Cell b = y0 + 1 >= 0 && y0 + 1 < height ? cells[static_cast<size_t>(y0 + 1) * width + x] : Cell{};
        return {a.w + (b.w - a.w) * f, a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    };

    // Heights over the shaded cells and a one-cell ring (zero there) for the slopes.
    const int hx0 = std::max(0, r.x0 - 1), hx1 = std::min(width - 1, r.x1 + 1);
    const int hy0 = std::max(0, r.y0 - 1), hy1 = std::min(height - 1, r.y1 + 1);
    for (int y = hy0; y <= hy1; ++y) {
        float* h = &heights[static_cast<size_t>(y) * width];
        const float share = rowShare(y);
        if (share <= 0.0f) {
            const Cell* row = &cells[static_cast<size_t>(y) * width];
            for (int x = hx0; x <= hx1; ++x) h[x] = smooth01((row[x].w - lo) * invHeight);
            continue;
        }
        // The columns outside the touched ones are empty whatever the waves do.
        for (int x = hx0; x <= hx1; ++x)
            h[x] = x >= r.x0 && x <= r.x1 ? smooth01((sample(x, y, share).w - lo) * invHeight) : 0.0f;
    }

    for (int y = r.y0; y <= r.y1; ++y) {
        const float* h = &heights[static_cast<size_t>(y) * width];
        const float* hUp = y > 0 ? h - width : h;
        const float* hDown = y + 1 < height ? h + width : h;
        uint32_t* out = &image.pixels[static_cast<size_t>(y) * width];
        const float share = rowShare(y);
        const Cell* row = &cells[static_cast<size_t>(y) * width];
        for (int x = r.x0; x <= r.x1; ++x) {
            const Cell cell = share <= 0.0f ? row[x] : sample(x, y, share);
            if (cell.w <= 0.0f) continue;
            const float inv = 1.0f / cell.w;
            float cr = cell.r * inv, cg = cell.g * inv, cb = cell.b * inv;
            if (cell.w <= lo) {
                // Invisible, but carries the liquid's colour so that stretching the picture
                // with bilinear filtering shows no dark fringe along the edge.
                out[x] = art::PackRgba(ToByte(cr), ToByte(cg), ToByte(cb), 0);
                continue;
            }
            const float alpha = smooth01((cell.w - lo) * invEdge) * style.opacity;
            // Depth: the thin rim is a little darker and richer than the deep middle.
            const float shade = 1.0f - style.depthShade * (1.0f - smooth01((cell.w - depthLo) * invDepth));

            const float left = x > 0 ? h[x - 1] : h[x];
            const float right = x + 1 < width ? h[x + 1] : h[x];
            const float nx0 = -(right - left) * bumpScale;
            const float ny0 = -(hDown[x] - hUp[x]) * bumpScale;
            float diffuse = flatDiffuse, spec = flatSpec;
            if (nx0 != 0.0f || ny0 != 0.0f) {
                // A pseudo normal from the slope of the height.
                const float nl = 1.0f / std::sqrt(nx0 * nx0 + ny0 * ny0 + 1.0f);
                const float nx = nx0 * nl, ny = ny0 * nl, nz = nl;
                diffuse = 0.88f + 0.18f * (nx * lx + ny * ly + nz * lz);
                spec = specular(nx, ny, nz);
            }
            const float k = shade * diffuse;
            out[x] = art::PackRgba(ToByte(cr * k + spec), ToByte(cg * k + spec), ToByte(cb * k + spec), ToByte(alpha));
        }
    }
    shaded = r;
}

} // namespace core
