/*
 * Opens one font file at the pixel sizes asked for and turns text requests into finished pictures.
 * Each size is opened on first use and kept in a map, which both measuring and rasterizing go
 * through. Rasterizing renders the glyphs in white, once for the body and once more if an outline
 * is wanted, then tints and stacks these layers on a transparent surface. Font settings such as
 * the outline live on the shared font handles, so a render that changes one has to put it back or
 * set it anew.
 */
#include "render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace core {

namespace {

// Draws `src` (ARGB8888 from SDL_ttf) tinted to `color` onto `dst` at (ox, oy) with the
// "over" operator on straight alpha, so half-covered edges over transparent pixels keep their
// colour instead of turning dark.
void Over(SDL_Surface* dst, SDL_Surface* src, int ox, int oy, const Color& color, bool useSrcColour) {
    SDL_LockSurface(src);
    const float tintA = std::clamp(color.a, 0.0f, 1.0f);
    const float cr = std::clamp(color.r, 0.f, 1.f), cg = std::clamp(color.g, 0.f, 1.f), cb = std::clamp(color.b, 0.f, 1.f);
    for (int y = 0; y < src->h; ++y) {
        const int dy = y + oy;
        // Rows and columns that fall outside the target are skipped one by one, so an offset may
        // be negative or run past the edge.
        if (dy < 0 || dy >= dst->h) continue;
        const Uint32* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        Uint8* drow = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
        for (int x = 0; x < src->w; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint32 sp = s[x];
            float sa = float((sp >> 24) & 0xFF) / 255.0f * tintA;
            if (sa <= 0) continue;
            float sr = cr, sg = cg, sb = cb;
            if (useSrcColour) {
                sr = float((sp >> 16) & 0xFF) / 255.0f * cr;
                sg = float((sp >> 8) & 0xFF) / 255.0f * cg;
                sb = float(sp & 0xFF) / 255.0f * cb;
            }
            Uint8* d = drow + dx * 4; // RGBA32 byte order
            const float da = float(d[3]) / 255.0f;
            // The result alpha is at least `sa`, which is above zero here, so the division in
            // `mix` has a non-zero divisor. Over a transparent pixel with sa = 0.5, oa is 0.5 and
            // the mix gives sc * 0.5 / 0.5 = sc: the full tint colour at half alpha.
            const float oa = sa + da * (1 - sa);
            auto mix = [&](float sc, Uint8 dc) {
                const float v = (sc * sa + float(dc) / 255.0f * da * (1 - sa)) / oa;
                return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            d[0] = mix(sr, d[0]);
            d[1] = mix(sg, d[1]);
            d[2] = mix(sb, d[2]);
            d[3] = Uint8(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    SDL_UnlockSurface(src);
}

} // namespace

FontCache::FontCache() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("text is unavailable: TTF_Init failed: ") + TTF_GetError());
        return;
    }
    ttfStarted = true;
}

FontCache::~FontCache() {
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit(); // reference counted by SDL_ttf
}

void FontCache::SetFontPath(std::string path) {
    // Setting the same path again keeps the open fonts. A new path closes them all, so a TTF_Font
    // pointer obtained earlier must not be used after this call.
    if (path == fontPath) return;
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
    fonts.clear();
    fontPath = std::move(path);
    // Lets a failure to open the new path be logged once as well.
    reportedMissing = false;
}

TTF_Font* FontCache::Font(int pixelSize) {
    if (!ttfStarted) return nullptr;
    // The clamped size is also the map key, so requests for 0 and for 1 share one font.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto it = fonts.find(pixelSize);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!font && !reportedMissing) {
        reportedMissing = true;
        Log::Error("font " + fontPath + " cannot be opened (" + TTF_GetError() +
                   "); texts will not be drawn. Install fonts-dejavu-core or set another font path");
    }
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored too, as nullptr. That size is not tried again until SetFontPath
    // clears the map.
    fonts[pixelSize] = font;
    return font;
}

bool FontCache::Measure(const std::string& text, int pixelSize, int& width, int& height) {
    width = height = 0;
    TTF_Font* font = Font(pixelSize);
    if (!font) return false;
    // The widest line decides.
    size_t start = 0;
    int lines = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // Splits on every newline, so empty lines count towards the height: "a\n\nb" is three
        // lines, and a trailing newline adds one more.
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        width = std::max(width, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    height = TTF_FontLineSkip(font) * lines;
    return true;
}

SDL_Surface* FontCache::Rasterize(const TextRequest& r) {
    if (r.text.empty()) return nullptr;
    TTF_Font* font = Font(r.pixelSize);
    if (!font) return nullptr;

    const int wrapAlign = r.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                          : r.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_CENTER;
    // The alignment stays on the cached font after this call, so it is set for each request.
    TTF_SetFontWrappedAlign(font, wrapAlign);
    const SDL_Color white{255, 255, 255, 255};
    // Renders the text with the given outline width, then sets the outline back to 0 because
    // Measure and later requests use the same font handle. White is only a carrier for the
    // coverage in alpha; the colour comes from Over. The conversion gives Over the 32-bit layout
    // it reads, with alpha in the top byte.
    auto render = [&](int outline) -> SDL_Surface* {
        TTF_SetFontOutline(font, outline);
        // A negative width would become a huge number in the cast to Uint32, so it is raised to 0,
        // with which SDL_ttf breaks lines only at newlines.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white, Uint32(std::max(0, r.wrapWidth)));
        TTF_SetFontOutline(font, 0);
        if (!s) return nullptr;
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        return conv;
    };

    SDL_Surface* fill = render(0);
    if (!fill) return nullptr;
    const int o = std::max(0, r.outlinePixels);
    // If this second render fails, the pointer is null and the text is still made, without its
    // outline.
    SDL_Surface* outline = (o > 0 && r.outlineColor.a > 0) ? render(o) : nullptr;
    const bool shadow = (r.shadowX != 0 || r.shadowY != 0) && r.shadowColor.a > 0;

    // The glyph body sits at (o, o) inside the outline picture; the shadow is the outline (or
    // the body) moved by the offset.
    const int bodyW = outline ? outline->w : fill->w, bodyH = outline ? outline->h : fill->h;
    const int sx = shadow ? r.shadowX : 0, sy = shadow ? r.shadowY : 0;
    const int minX = std::min(0, sx), minY = std::min(0, sy);
    // Room for the body plus the shadow's shift in either direction. A 100 x 20 body with a shadow
    // at (-3, 4) needs 103 x 24: minX is -3, so the body goes to (3, 0) and the shadow to (0, 4).
    const int w = bodyW + std::abs(sx), h = bodyH + std::abs(sy);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        SDL_FreeSurface(fill);
        if (outline) SDL_FreeSurface(outline);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    // Over locks only its source, so the target stays locked here across all the layers.
    SDL_LockSurface(out);
    const int bx = -minX, by = -minY;
    // Back to front: shadow, outline, fill. Each call covers what the ones before it left.
    if (shadow) Over(out, outline ? outline : fill, bx + sx, by + sy, r.shadowColor, false);
    if (outline) Over(out, outline, bx, by, r.outlineColor, false);
    Over(out, fill, bx + (outline ? o : 0), by + (outline ? o : 0), r.color, false);
    SDL_UnlockSurface(out);
    SDL_FreeSurface(fill);
    if (outline) SDL_FreeSurface(outline);
    return out;
}

} // namespace core
