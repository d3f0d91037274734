// Tiles pictures into one contact sheet, each scaled down and captioned, in reading order:
//
//   slicedrop-sheet OUT.png [--columns N] [--width PIXELS] PICTURE[=CAPTION]...
//
// The level shots (scripts/level-shots) are screenshots the replay tool rendered; this only lays
// them out. Exit status: 0 when the sheet was written, 1 when a picture could not be read or the
// sheet not written, 2 on a wrong command line.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/FontCache.h"

namespace {

struct Entry {
    std::string path, caption;
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

int Usage() {
    std::fprintf(stderr, "usage: slicedrop-sheet OUT.png [--columns N] [--width PIXELS] PICTURE[=CAPTION]...\n");
    return 2;
}

// Accepts only text that is a number to its end: "12px" stops at the p and is refused. Empty text
// parses as 0, which the callers' minimums of 1 and 32 reject. On failure out keeps its value, so
// defaults survive.
bool ParseCount(const char* text, int min, int max, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < min || v > max) return false;
    out = int(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string out = argv[1];
    int columns = 8, cellWidth = 180;
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--columns" && i + 1 < argc) {
            if (!ParseCount(argv[++i], 1, 64, columns)) return Usage();
        } else if (arg == "--width" && i + 1 < argc) {
            if (!ParseCount(argv[++i], 32, 2048, cellWidth)) return Usage();
        } else {
            // Only the first equals sign splits, so "a.png=x=1" gives the path a.png and the
            // caption "x=1". Without one, the whole argument is the path.
            const size_t eq = arg.find('=');
            entries.push_back({arg.substr(0, eq), eq == std::string::npos ? std::string() : arg.substr(eq + 1)});
        }
    }
    if (entries.empty()) return Usage();
    // No SDL subsystem is requested, since the work is done on surfaces in memory and needs no
    // window. IMG_Init returns the formats it has ready, hence the test of the PNG bit.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || !(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG)) {
        std::fprintf(stderr, "slicedrop-sheet: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    // A missing font costs only the captions; the sheet is still made.
    TTF_Font* font = TTF_OpenFont(core::FontCache::kDefaultFont, 15);
    if (!font) std::fprintf(stderr, "slicedrop-sheet: no font (%s); the sheet has no captions\n", TTF_GetError());

    std::vector<Surface> pictures;
    int cellHeight = 0;
    for (const Entry& e : entries) {
        Surface s(IMG_Load(e.path.c_str()), SDL_FreeSurface);
        if (!s) {
            std::fprintf(stderr, "slicedrop-sheet: %s cannot be read: %s\n", e.path.c_str(), IMG_GetError());
            return 1;
        }
        // All cells share the height of the tallest scaled picture. A 1080 by 1920 picture at
        // width 180 needs 1920 * 180 / 1080 = 320. The lower bound of 1 avoids a division by zero.
        cellHeight = std::max(cellHeight, s->h * cellWidth / std::max(1, s->w));
        pictures.push_back(std::move(s));
    }
    constexpr int kGap = 8, kCaption = 22;
    // Rounds up so a partly filled last row gets its space: 10 pictures in 8 columns give (10 + 7)
    // / 8 = 2 rows.
    const int rows = (int(entries.size()) + columns - 1) / columns;
    const int width = kGap + columns * (cellWidth + kGap), height = kGap + rows * (cellHeight + kCaption + kGap);
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 38, 40, 52, 255));
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The remainder picks the column and the quotient the row. With the defaults and cells 320
        // high, picture 9 lands in column 1 of row 1, at x = 8 + 188 = 196 and y = 8 + 350 = 358.
        const int x = kGap + int(i % size_t(columns)) * (cellWidth + kGap);
        const int y = kGap + int(i / size_t(columns)) * (cellHeight + kCaption + kGap);
        SDL_Surface* p = pictures[i].get();
        SDL_Rect to{x, y, cellWidth, p->h * cellWidth / std::max(1, p->w)};
        SDL_BlitScaled(p, nullptr, sheet.get(), &to);
        if (font && !entries[i].caption.empty()) {
            Surface text(TTF_RenderUTF8_Blended(font, entries[i].caption.c_str(), SDL_Color{235, 235, 240, 255}), SDL_FreeSurface);
            if (text) {
                // Placed below the full cell height rather than below the picture, so captions in
                // a row line up. Text wider than the cell is cropped on the right by the source
                // rectangle, not squeezed.
                SDL_Rect at{x, y + cellHeight + 3, std::min(text->w, cellWidth), text->h};
                SDL_Rect from{0, 0, at.w, text->h};
                SDL_BlitSurface(text.get(), &from, sheet.get(), &at);
            }
        }
    }
    const bool written = IMG_SavePNG(sheet.get(), out.c_str()) == 0;
    if (!written) std::fprintf(stderr, "slicedrop-sheet: %s could not be written: %s\n", out.c_str(), IMG_GetError());
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return written ? 0 : 1;
}
