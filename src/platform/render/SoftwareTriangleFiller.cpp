#include "render/SoftwareTriangleFiller.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace core {

namespace {

using i64 = int64_t;

// Vertices and pixel centres in half pixels: a vertex cut to a whole pixel lies on even
// coordinates, a pixel's centre on odd ones, so that every edge test is exact.
struct HalfPoint {
    i64 x = 0, y = 0;
};

// SDL cuts a vertex to a whole pixel (toward zero) before it fills. Vertices further than a
// million pixels off the frame are held there, where the products below stay within 64 bits
// (nothing is drawn that far out).
i64 WholePixel(float v) {
    if (!(v == v)) return 0;
    return i64(int(std::clamp(v, -1048576.0f, 1048576.0f)));
}

// The texel column or row SDL takes for a coordinate (0..1 over the texture).
i64 TexelOf(float uv, int size) {
    if (!(uv == uv)) uv = 0;
    return i64(int(std::clamp(uv, 0.0f, 1.0f) * float(size)));
}

i64 Cross(const HalfPoint& a, const HalfPoint& b, i64 px, i64 py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// The top-left rule: a pixel centre exactly on an edge belongs to the triangle only when the
// edge is a top or a left one, so that two triangles sharing an edge never both fill (or both
// leave) the pixels along it.
bool IsTopLeft(const HalfPoint& a, const HalfPoint& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// -1 where a < b, else 0. The carries and bounds below go either way about as often, which a
// branch would mispredict at every other pixel or row; masks cost a few operations.
inline i64 LessMask(i64 a, i64 b) { return (a - b) >> 63; }
inline i64 Max(i64 a, i64 b) { return a + ((b - a) & ~LessMask(b, a)); }
inline i64 Min(i64 a, i64 b) { return a + ((b - a) & LessMask(b, a)); }

// A quotient and its remainder (0 <= r < divisor).
struct Step {
    i64 q = 0, r = 0;
};

// Floor division by one divisor many times over: a multiplication by its reciprocal, then the
// one or two corrections that make the quotient exact. An integer division for every row and
// every triangle would cost more than most rows' pixels.
struct Divider {
    i64 d = 1;
    double inverse = 1;
    explicit Divider(i64 divisor) : d(divisor), inverse(1.0 / double(divisor)) {}
    Step Of(i64 n) const {
        i64 q = i64(double(n) * inverse);
        i64 r = n - q * d;
        // The usual one correction without branches; the loops after it are for a rare second.
        const i64 under = LessMask(r, 0);
        q += under;
        r += d & under;
        const i64 within = LessMask(r, d);
        q += 1 + within;
        r -= d & ~within;
        while (r < 0) {
            --q;
            r += d;
        }
        while (r >= d) {
            ++q;
            r -= d;
        }
        return {q, r};
    }
};

// floor(n / divisor) for an n that grows by a fixed integer each step: what SDL divides for at
// every pixel, here one addition and one comparison per step.
struct Walk {
    i64 q, r; // left unset: a row's walks are set before they are read
    void Advance(const Step& s, i64 divisor) {
        q += s.q;
        r += s.r;
        const i64 within = LessMask(r, divisor);
        r -= divisor & ~within;
        q += 1 + within;
    }
};

// Moves a walk `delta` pixels along the row.
inline void Shift(Walk& w, i64 delta, const Step& perPixel, const Divider& by) {
    w.q += delta * perPixel.q;
    w.r += delta * perPixel.r;
    const Step s = by.Of(w.r);
    w.q += s.q;
    w.r = s.r;
}

// One quantity that grows by a fixed integer from row to row, floor-divided: where an edge
// bounds the row, or a texel coordinate or colour at one column of the row.
struct RowWalk {
    Walk at{0, 0};
    Step step;
    i64 divisor = 1;
    void Start(i64 n, i64 perRow, const Divider& by) {
        divisor = by.d;
        const Step s = by.Of(n);
        at = {s.q, s.r};
        step = by.Of(perRow);
    }
    void Advance() { at.Advance(step, divisor); }
};

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// One pixel, with SDL's integer arithmetic: the colour (already modulated) is multiplied by its
// alpha for blending and adding, never for copying.
template <BlendMode Mode>
inline void Put(uint32_t& d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    if constexpr (Mode == BlendMode::None) {
        d = Pack(sr, sg, sb, sa);
    } else if constexpr (Mode == BlendMode::Alpha) {
        if (sa == 0) return;
        if (sa == 255) {
            d = Pack(sr, sg, sb, 255);
            return;
        }
        const uint32_t inv = 255 - sa;
        const uint32_t dst = d;
        d = Pack(sr * sa / 255 + inv * (dst & 0xff) / 255, sg * sa / 255 + inv * ((dst >> 8) & 0xff) / 255,
                 sb * sa / 255 + inv * ((dst >> 16) & 0xff) / 255, sa + inv * (dst >> 24) / 255);
    } else if constexpr (Mode == BlendMode::Additive) {
        if (sa < 255) {
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        const uint32_t dst = d;
        d = Pack(std::min(255u, sr + (dst & 0xff)), std::min(255u, sg + ((dst >> 8) & 0xff)),
                 std::min(255u, sb + ((dst >> 16) & 0xff)), dst >> 24);
    } else {
        const uint32_t dst = d;
        d = Pack(sr * (dst & 0xff) / 255, sg * ((dst >> 8) & 0xff) / 255, sb * ((dst >> 16) & 0xff) / 255, dst >> 24);
    }
}

// Which of the vertex colours' channels differ across a triangle.
enum class Shade { Uniform, AlphaOnly, Varying };

// What a triangle's rows need, set up once per triangle.
struct Setup {
    const SoftwareTriangleFiller::Target* target;
    const SoftwareTriangleFiller::Source* source;
    i64 area;
    Divider byArea{1};
    int x0, x1, y0, y1;                        // the pixels to test, clipped
    i64 edge[3], stepX[3], stepY[3], bias[3];  // edge functions at (x0, y0), per pixel right and down
    i64 s[3], t[3];                            // texel column and row of each vertex
    i64 colour[3][4];                          // r, g, b, a of each vertex
    Step uStep, vStep, colourStep[4];          // per pixel to the right
    bool plain;                                // one colour, opaque white: the texels as they are
};

// The pixels [0, count) of one row run. Kept apart from the row set-up so that its few values
// stay in registers.
template <bool Textured, Shade Colour, BlendMode Mode>
inline void FillRun(uint32_t* d, i64 count, const uint32_t* texels, i64 texWidth, i64 index, i64 indexStep, i64 uRem,
                    i64 uRemStep, i64 vRem, i64 vRemStep, i64 area, bool plain, const uint32_t uniform[4], Walk* col,
                    const Step* colourStep) {
    constexpr int firstWalked = Colour == Shade::AlphaOnly ? 3 : 0;
    for (i64 x = 0; x < count; ++x, ++d) {
        uint32_t mr = uniform[0], mg = uniform[1], mb = uniform[2], ma = uniform[3];
        if constexpr (Colour == Shade::Varying) {
            mr = uint32_t(col[0].q);
            mg = uint32_t(col[1].q);
            mb = uint32_t(col[2].q);
        }
        if constexpr (Colour != Shade::Uniform) {
            ma = uint32_t(col[3].q);
            for (int k = firstWalked; k < 4; ++k) col[k].Advance(colourStep[k], area);
        }
        uint32_t sr = mr, sg = mg, sb = mb, sa = ma;
        if constexpr (Textured) {
            const uint32_t texel = texels[index];
            index += indexStep;
            uRem += uRemStep;
            const i64 uWithin = LessMask(uRem, area);
            uRem -= area & ~uWithin;
            index += 1 + uWithin;
            vRem += vRemStep;
            const i64 vWithin = LessMask(vRem, area);
            vRem -= area & ~vWithin;
            index += texWidth & ~vWithin;
            if (Colour == Shade::Uniform && plain) {
                sa = texel >> 24;
                if constexpr (Mode == BlendMode::Alpha || Mode == BlendMode::None) {
                    if (sa == 255 || Mode == BlendMode::None) {
                        *d = texel;
                        continue;
                    }
                    if (sa == 0) continue;
                }
                sr = texel & 0xff;
                sg = (texel >> 8) & 0xff;
                sb = (texel >> 16) & 0xff;
            } else {
                sa = (texel >> 24) * ma / 255;
                // Nothing to blend: the colour would be multiplied away.
                if (Mode == BlendMode::Alpha && sa == 0) continue;
                sr = (texel & 0xff) * mr / 255;
                sg = ((texel >> 8) & 0xff) * mg / 255;
                sb = ((texel >> 16) & 0xff) * mb / 255;
            }
        }
        Put<Mode>(*d, sr, sg, sb, sa);
    }
}

template <bool Textured, Shade Colour, BlendMode Mode>
void FillRows(const Setup& st) {
    const SoftwareTriangleFiller::Target& tg = *st.target;
    const i64 area = st.area;
    const Divider& byArea = st.byArea;
    const i64 columns = st.x1 - st.x0;
    const uint32_t* texels = Textured ? st.source->texels : nullptr;
    const i64 texWidth = Textured ? st.source->width : 0;
    // The texel index moves by whole columns and rows each pixel, and by one more column or row
    // when the column's or the row's remainder carries.
    const i64 indexStep = st.uStep.q + st.vStep.q * texWidth;
    const uint32_t uniform[4] = {uint32_t(st.colour[0][0]), uint32_t(st.colour[0][1]), uint32_t(st.colour[0][2]),
                                 uint32_t(st.colour[0][3])};
    constexpr int firstWalked = Colour == Shade::AlphaOnly ? 3 : 0;

    // Where each edge bounds the rows: an edge leaning one way gives the first pixel inside
    // (x >= ceil(-c / sx)), the other way the last one (x <= floor(c / -sx)); c is the edge's
    // function (with its bias) at the row's first column. A level edge holds whole rows or
    // none: it narrows the rows instead. At most two of each kind (the edges' steps add up to
    // nothing); a missing one bounds nothing, as a loop over as many as there are would
    // mispredict on every short triangle.
    RowWalk lower[2], upper[2];
    int lowers = 0, uppers = 0;
    constexpr i64 kFar = i64(1) << 40;
    for (RowWalk* w : {&lower[0], &lower[1]}) w->at = {-kFar, 0};
    for (RowWalk* w : {&upper[0], &upper[1]}) w->at = {kFar, 0};
    int y0 = st.y0, y1 = st.y1;
    for (int i = 0; i < 3; ++i) {
        const i64 c = st.edge[i] + st.bias[i], sx = st.stepX[i], sy = st.stepY[i];
        if (sx > 0 && lowers < 2) {
            lower[lowers++].Start(-c + sx - 1, -sy, Divider(sx));
        } else if (sx < 0 && uppers < 2) {
            upper[uppers++].Start(c, sy, Divider(-sx));
        } else if (sy > 0) {
            // c + k * sy >= 0 from row k = ceil(-c / sy) on.
            if (c < 0) y0 = int(std::min<i64>(y1, st.y0 + (-c + sy - 1) / sy));
        } else if (sy < 0) {
            // ... up to row k = floor(c / -sy).
            y1 = c < 0 ? y0 : int(std::min<i64>(y1, st.y0 + c / -sy + 1));
        } else if (c < 0) {
            return;
        }
    }
    if (y0 >= y1) return;
    const i64 skipped = y0 - st.y0;
    // Texel coordinates and colours down the rows, at column `at` of each (from x0; it follows
    // the first pixel of the rows).
    RowWalk uRow, vRow, colourRow[4];
    auto startRow = [&](RowWalk& w, i64 n, i64 perRow) { w.Start(n + skipped * perRow, perRow, byArea); };
    for (int i = 0; i < lowers; ++i)
        for (i64 k = 0; k < skipped; ++k) lower[i].Advance();
    for (int i = 0; i < uppers; ++i)
        for (i64 k = 0; k < skipped; ++k) upper[i].Advance();
    if constexpr (Textured) {
        startRow(uRow, st.edge[0] * (st.s[0] - st.s[2]) + st.edge[1] * (st.s[1] - st.s[2]) + st.s[2] * area,
                 st.stepY[0] * (st.s[0] - st.s[2]) + st.stepY[1] * (st.s[1] - st.s[2]));
        startRow(vRow, st.edge[0] * (st.t[0] - st.t[2]) + st.edge[1] * (st.t[1] - st.t[2]) + st.t[2] * area,
                 st.stepY[0] * (st.t[0] - st.t[2]) + st.stepY[1] * (st.t[1] - st.t[2]));
    }
    if constexpr (Colour != Shade::Uniform) {
        for (int k = firstWalked; k < 4; ++k)
            startRow(colourRow[k],
                     st.edge[0] * st.colour[0][k] + st.edge[1] * st.colour[1][k] + st.edge[2] * st.colour[2][k],
                     st.stepY[0] * st.colour[0][k] + st.stepY[1] * st.colour[1][k] + st.stepY[2] * st.colour[2][k]);
    }

    i64 at = 0;
    uint32_t* rowPixels = tg.pixels + i64(y0) * tg.pitch + st.x0;
    for (int y = y0; y < y1; ++y, rowPixels += tg.pitch) {
        const i64 lo = Max(0, Max(lower[0].at.q, lower[1].at.q));
        const i64 hi = Min(columns, Min(upper[0].at.q, upper[1].at.q) + 1);
        lower[0].Advance();
        lower[1].Advance();
        upper[0].Advance();
        upper[1].Advance();
        if (lo < hi) {
            const i64 delta = lo - at;
            at = lo;
            i64 index = 0;
            if constexpr (Textured) {
                Shift(uRow.at, delta, st.uStep, byArea);
                Shift(vRow.at, delta, st.vStep, byArea);
                index = vRow.at.q * texWidth + uRow.at.q;
            }
            Walk col[4];
            if constexpr (Colour != Shade::Uniform) {
                for (int k = firstWalked; k < 4; ++k) {
                    Shift(colourRow[k].at, delta, st.colourStep[k], byArea);
                    col[k] = colourRow[k].at;
                }
            }
            FillRun<Textured, Colour, Mode>(rowPixels + lo, hi - lo, texels, texWidth, index, indexStep, uRow.at.r,
                                            st.uStep.r, vRow.at.r, st.vStep.r, area, st.plain, uniform, col,
                                            st.colourStep);
        }
        if constexpr (Textured) {
            uRow.Advance();
            vRow.Advance();
        }
        if constexpr (Colour != Shade::Uniform)
            for (int k = firstWalked; k < 4; ++k) colourRow[k].Advance();
    }
}

template <bool Textured, Shade Colour>
void FillRowsIn(const Setup& st, BlendMode blend) {
    switch (blend) {
    case BlendMode::None: FillRows<Textured, Colour, BlendMode::None>(st); break;
    case BlendMode::Additive: FillRows<Textured, Colour, BlendMode::Additive>(st); break;
    case BlendMode::Multiply: FillRows<Textured, Colour, BlendMode::Multiply>(st); break;
    case BlendMode::Alpha: FillRows<Textured, Colour, BlendMode::Alpha>(st); break;
    }
}

template <bool Textured>
void FillRowsShaded(const Setup& st, Shade shade, BlendMode blend) {
    switch (shade) {
    case Shade::Uniform: FillRowsIn<Textured, Shade::Uniform>(st, blend); break;
    case Shade::AlphaOnly: FillRowsIn<Textured, Shade::AlphaOnly>(st, blend); break;
    case Shade::Varying: FillRowsIn<Textured, Shade::Varying>(st, blend); break;
    }
}

bool SameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether SDL's software renderer takes triangle k, after triangle prev, for the second half of
// an upright rectangle of one colour: they share exactly two corners, the corners' top-left and
// bottom-right are opposite ones and the other two sit on a rectangle's corners.
bool IsRectangle(const int prev[3], const int k[3], std::span<const SDL_Vertex> v) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2]) ++shared;
    if (shared != 2) return false;
    auto x = [&](int i) { return v[size_t(i)].position.x; };
    auto y = [&](int i) { return v[size_t(i)].position.y; };
    int a, b, c = k[2], c2 = prev[2];
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
        a = (x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2])) ? k[0] : k[2];
    else
        a = (x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2])) ? k[1] : k[2];
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
        b = (x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2])) ? k[0] : k[2];
    else
        b = (x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2])) ? k[1] : k[2];
    if (k[0] != a && k[0] != b) c = k[0];
    else if (k[1] != a && k[1] != b) c = k[1];
    if (prev[0] != a && prev[0] != b) c2 = prev[0];
    else if (prev[1] != a && prev[1] != b) c2 = prev[1];
    auto corner = [&](int p) { return (x(a) == x(p) && y(b) == y(p)) || (y(a) == y(p) && x(b) == x(p)); };
    if (!corner(c) || !corner(c2)) return false;
    const SDL_Color& colour = v[size_t(a)].color;
    return SameColour(colour, v[size_t(b)].color) && SameColour(colour, v[size_t(c)].color) &&
           SameColour(colour, v[size_t(c2)].color);
}

} // namespace

void SoftwareTriangleFiller::Fill(const Target& target, const Source& source, BlendMode blend, const SDL_Vertex& a,
                                  const SDL_Vertex& b, const SDL_Vertex& c) {
    if (!target.pixels) return;
    const bool textured = source.texels && source.width > 0 && source.height > 0;
    const SDL_Vertex* vs[3] = {&a, &b, &c};
    HalfPoint d[3];
    for (int i = 0; i < 3; ++i) {
        d[i].x = (WholePixel(vs[i]->position.x) + target.originX) * 2;
        d[i].y = (WholePixel(vs[i]->position.y) + target.originY) * 2;
    }
    i64 area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    area = std::abs(area);

    Setup st{};
    st.target = &target;
    st.source = &source;
    st.area = area;
    const i64 minX = std::min({d[0].x, d[1].x, d[2].x}) / 2, maxX = std::max({d[0].x, d[1].x, d[2].x}) / 2;
    const i64 minY = std::min({d[0].y, d[1].y, d[2].y}) / 2, maxY = std::max({d[0].y, d[1].y, d[2].y}) / 2;
    st.x0 = int(std::max<i64>({minX, target.clipX0, 0}));
    st.x1 = int(std::min<i64>({maxX, target.clipX1, target.width}));
    st.y0 = int(std::max<i64>({minY, target.clipY0, 0}));
    st.y1 = int(std::min<i64>({maxY, target.clipY1, target.height}));
    if (st.x0 >= st.x1 || st.y0 >= st.y1) return;

    const i64 sign = clockwise ? 1 : -1;
    const i64 px = 2 * i64(st.x0) + 1, py = 2 * i64(st.y0) + 1;
    for (int i = 0; i < 3; ++i) {
        // Edge i is the one facing vertex i; its function is vertex i's barycentric weight.
        const HalfPoint& p = d[(i + 1) % 3];
        const HalfPoint& q = d[(i + 2) % 3];
        st.edge[i] = sign * Cross(p, q, px, py);
        st.stepX[i] = sign * (p.y - q.y) * 2;
        st.stepY[i] = sign * (q.x - p.x) * 2;
        st.bias[i] = IsTopLeft(p, q, clockwise) ? 0 : -1;
    }

    if (textured) {
        for (int i = 0; i < 3; ++i) {
            st.s[i] = TexelOf(vs[i]->tex_coord.x, source.width);
            st.t[i] = TexelOf(vs[i]->tex_coord.y, source.height);
        }
        // The corners' largest column and row are taken one in, as SDL takes them: the texels
        // run up to and including the largest corner's, which would be past the picture's
        // edge at a coordinate of 1.
        for (i64* axis : {st.s, st.t}) {
            const i64 lo = std::min({axis[0], axis[1], axis[2]}), hi = std::max({axis[0], axis[1], axis[2]});
            if (hi > lo)
                for (int i = 0; i < 3; ++i)
                    if (axis[i] == hi) --axis[i];
        }
        for (int i = 0; i < 3; ++i) {
            st.s[i] = std::min<i64>(st.s[i], source.width - 1);
            st.t[i] = std::min<i64>(st.t[i], source.height - 1);
        }
    }
    for (int i = 0; i < 3; ++i) {
        st.colour[i][0] = vs[i]->color.r;
        st.colour[i][1] = vs[i]->color.g;
        st.colour[i][2] = vs[i]->color.b;
        st.colour[i][3] = vs[i]->color.a;
    }
    bool differs[4];
    st.byArea = Divider(area);
    for (int k = 0; k < 4; ++k) {
        differs[k] = st.colour[0][k] != st.colour[1][k] || st.colour[0][k] != st.colour[2][k];
        if (differs[k])
            st.colourStep[k] = st.byArea.Of(st.stepX[0] * st.colour[0][k] + st.stepX[1] * st.colour[1][k] +
                                            st.stepX[2] * st.colour[2][k]);
    }
    const Shade shade = (differs[0] || differs[1] || differs[2]) ? Shade::Varying
                        : differs[3]                            ? Shade::AlphaOnly
                                                                : Shade::Uniform;
    st.plain = shade == Shade::Uniform && a.color.r == 255 && a.color.g == 255 && a.color.b == 255 && a.color.a == 255;
    if (textured) {
        st.uStep = st.byArea.Of(st.stepX[0] * (st.s[0] - st.s[2]) + st.stepX[1] * (st.s[1] - st.s[2]));
        st.vStep = st.byArea.Of(st.stepX[0] * (st.t[0] - st.t[2]) + st.stepX[1] * (st.t[1] - st.t[2]));
        FillRowsShaded<true>(st, shade, blend);
    } else {
        FillRowsShaded<false>(st, shade, blend);
    }
}

void SoftwareTriangleFiller::FillBatch(const Target& target, const Source& source, BlendMode blend,
                                       std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                       const std::function<void(std::span<const int>)>& rectangle) {
    // SDL refuses the whole call for a count that is not whole triangles or an index off the
    // vertices; so does this.
    if (indices.size() % 3 != 0) return;
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) return;
    int prev[3] = {-1, -1, -1};
    auto fillPrevious = [&] {
        Fill(target, source, blend, vertices[size_t(prev[0])], vertices[size_t(prev[1])], vertices[size_t(prev[2])]);
    };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        if (IsRectangle(prev, k, vertices)) {
            const int six[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
            if (rectangle) rectangle(six);
            prev[0] = -1;
        } else {
            fillPrevious();
            std::copy(k, k + 3, prev);
        }
    }
    if (prev[0] != -1) fillPrevious();
}

} // namespace core
