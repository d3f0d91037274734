// Writes the generated art out for people to look at:
//   artsheet [--sheet FILE.png] [--mock FILE.png] [--wav DIR] [--kinds FILE.png]
//            [--detail FILE.png --name PICTURE...]
// The sheet shows every picture of the library on mid-grey and on a checker board, labelled
// with its name; the mock composes a play field and a level-complete screen from them; the
// kinds picture shows every item kind whole and cut at play size.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "art/Canvas.h"
#include "art/ItemArt.h"
#include "art/ItemBaker.h"
#include "art/PictureLibrary.h"
#include "art/SoundLibrary.h"

using namespace art;

namespace {

// ------------------------------------------------------------ a tiny 5x7 font for labels
struct Glyph {
    // Lower-case letter, digit or sign that this glyph stands for. FindGlyph folds its argument to
    // lower case before comparing, so an upper-case entry here would never match.
    char c;
    // Seven rows from top to bottom, five characters each, where '#' is a set dot. Text reads
    // columns 0 to 4 of each row without looking at the string's length, so a new glyph needs full
    // rows.
    const char* rows[7];
};
// The space has no entry. Text leaves a gap of one letter for a character it can't find, which is
// how "level 7" gets its space.
const Glyph kFont[] = {
    {'a', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'b', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'c', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'d', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'e', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'f', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'g', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'h', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'i', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'l', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'m', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'n', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'o', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'p', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'r', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'s', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'t', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'u', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'v', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
};

// Searches the table from the start and returns a pointer into it, or null when the character has
// no glyph.
const Glyph* FindGlyph(char c) {
    // The cast matters because std::tolower is undefined for negative values, and a plain char may
    // be negative for bytes above 127.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;
}

// Text drawn from rounded dots so it stays smooth when scaled up.
void Text(Canvas& canvas, float x, float y, const std::string& s, float scale, Color color,
          bool outline = false) {
    // Draws the whole string once, each dot widened by `grow` on all four sides. The pen starts
    // again at x on every call, so two passes land exactly on top of each other.
    auto dots = [&](float grow, Color c) {
        float cx = x;
        for (char ch : s) {
            if (const Glyph* g = FindGlyph(ch))
                for (int r = 0; r < 7; ++r)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[r][col] == '#')
                            canvas.Fill(shape::RoundRect{cx + float(col) * scale - grow, y + float(r) * scale - grow,
                                                         cx + float(col + 1) * scale + grow,
                                                         y + float(r + 1) * scale + grow, scale * 0.35f + grow},
                                        c);
            // Five columns plus one empty one. The pen also moves when the glyph was not found, so
            // the rest of the text keeps its place.
            cx += 6.0f * scale;
        }
    };
    // The outline of the whole string goes down before any letter face. Drawn letter by letter,
    // the wide dots of one letter would cover the edge of the one before it: at scale 5 they grow
    // by 3 px, while the gap between letters is 5 px.
    if (outline) dots(scale * 0.6f, Hex(0x2A2060));
    dots(0.0f, color);
}

// Each character takes six dot widths, less the empty column after the last one. "12" at scale 5
// gives 2 * 30 - 5 = 55 px. Callers subtract half of this from a centre position, so it must
// follow the advance used in Text.
float TextWidth(const std::string& s, float scale) { return float(s.size()) * 6.0f * scale - scale; }

// Wraps the image's own pixels in an SDL surface and writes that, without a copy. The image must
// therefore outlive the surface, and its rows must be packed with no padding, as the pitch is
// width * 4. On false the reason can be read from SDL_GetError.
bool SavePng(const Image& img, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(img.pixels.data()), img.width, img.height, 32, img.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    // Frees only the wrapper, on success and failure alike; the pixels were lent to SDL and stay
    // with the image.
    SDL_FreeSurface(surface);
    return ok;
}

// Writes a 16-bit mono PCM file: a 44-byte header, then the samples as they lie in memory. WAV
// numbers are little-endian and the bytes are written in the host's order, so this relies on a
// little-endian host.
bool SaveWav(const Clip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample and one channel. One second at 44100 Hz makes 88200 bytes of data.
    uint32_t bytes = uint32_t(clip.samples.size() * 2);
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44 on top of the data.
    // After it come the length of the format block (16), the format (1 = PCM) and the channel
    // count (1). The comma operators keep the writes in this order.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    // Sample rate, bytes per second, bytes per sample frame and bits per sample. The last three
    // all follow from 16-bit mono and must change together with the sample type or channel count.
    u32(uint32_t(clip.sampleRate)), u32(uint32_t(clip.sampleRate) * 2), u16(2), u16(16);
    out.write("data", 4), u32(bytes);
    out.write(reinterpret_cast<const char*>(clip.samples.data()), std::streamsize(bytes));
    // A failed write leaves the stream in a failed state, so this one test also covers the header
    // writes above.
    return bool(out);
}

// Source rectangle (sx, sy, sw, sh) of `img` into destination (x, y, w, h).
void Blit(Canvas& c, const Image& img, float sx, float sy, float sw, float sh, float x, float y,
          float w, float h, Color tint = Color{1, 1, 1, 1}) {
    // Keeps the divisions below away from zero. It also lets NineSliceDraw pass the empty cells
    // that an inset of 0 produces.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    // Source pixels per destination pixel. DrawImage wants the map from destination to source, so
    // the offsets are chosen to make x land on sx and x + w on sx + sw. Drawing 128 source pixels
    // over 300 to 450 gives kx = 0.853: 300 maps to 0 and 450 to 128.
    float kx = sw / w, ky = sh / h;
    c.DrawImage(img, {kx, 0, sx - x * kx, 0, ky, sy - y * ky}, tint, Box{x, y, x + w, y + h});
}

// Cuts the picture into 3 by 3 cells at its insets. Corners keep their pixel size, edges stretch
// in one direction and the centre in both, so rounded corners don't distort. The target should be
// at least left + right wide and top + bottom high; below that the middle cells get a negative
// size and Blit drops them.
void NineSliceDraw(Canvas& c, const Image& img, NineSlice n, float x, float y, float w, float h) {
    float sxs[4] = {0, float(n.left), float(img.width - n.right), float(img.width)};
    float sys[4] = {0, float(n.top), float(img.height - n.bottom), float(img.height)};
    float dxs[4] = {x, x + float(n.left), x + w - float(n.right), x + w};
    float dys[4] = {y, y + float(n.top), y + h - float(n.bottom), y + h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Blit(c, img, sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j], dxs[i], dys[j],
                 dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]);
}

// ------------------------------------------------------------ contact sheet
Image Sheet(PictureLibrary& lib) {
    const int width = 2000;
    const float maxCell = 200.0f, pad = 14.0f, labelH = 22.0f;
    struct Placed {
        std::string name;
        const Image* img;
        float x, y, w, h;
    };
    // The layout is worked out first and painted afterwards, because the canvas needs its height
    // up front and that is known only once every picture has its row.
    std::vector<Placed> placed;
    float x = pad, y = pad, rowH = 0;
    for (const std::string& name : lib.Names()) {
        const Image* img = lib.Find(name);
        // Shrinks the longer side to 200 px but never enlarges: 400 x 100 becomes 200 x 50, and 96
        // x 96 stays as it is.
        float s = std::min(1.0f, maxCell / float(std::max(img->width, img->height)));
        if (img->width <= 8) s = 12.0f;  // tiny pictures shown enlarged
        float w = float(img->width) * s, h = float(img->height) * s;
        // Room for the two copies with 6 px between them, or for the label if that is wider. The 6
        // px must match the offset of the second copy in the painting loop.
        float cellW = std::max(2.0f * w + 6.0f, TextWidth(name, 2.0f)) + pad;
        // Starts a new row when the cell would pass the right edge. Cells of 420 px fit four to a
        // row: the fourth ends at 1694 and a fifth would end at 2114.
        if (x + cellW > float(width)) {
            x = pad;
            y += rowH + labelH + pad;
            rowH = 0;
        }
        placed.push_back({name, img, x, y, w, h});
        x += cellW;
        rowH = std::max(rowH, h);
    }
    // The last row is never closed by a wrap, so its height and label are added here.
    int height = int(y + rowH + labelH + 2 * pad);
    Canvas c(width, height);
    c.PaintAll([](float, float) { return Hex(0x2B2D36); });
    for (const Placed& p : placed) {
        // The left copy lies on plain grey, the right one on the checker board, where transparent
        // parts show up.
        c.Fill(shape::RoundRect{p.x, p.y, p.x + p.w, p.y + p.h, 0}, Hex(0x808080));
        float cx = p.x + p.w + 6.0f;
        c.Fill(shape::RoundRect{cx, p.y, cx + p.w, p.y + p.h, 0}, paint::Solid{Hex(0xFFFFFF)});
        // Squares of 8 px counted in canvas coordinates, not from the picture's corner, so the
        // pattern lines up across the sheet.
        c.Fill(shape::RoundRect{cx, p.y, cx + p.w, p.y + p.h, 0},
               [](float x, float y) { return ((int(x) / 8 + int(y) / 8) % 2) ? Hex(0xFFFFFF) : Hex(0xCCCCCC); });
        Blit(c, *p.img, 0, 0, float(p.img->width), float(p.img->height), p.x, p.y, p.w, p.h);
        Blit(c, *p.img, 0, 0, float(p.img->width), float(p.img->height), cx, p.y, p.w, p.h);
        Text(c, p.x, p.y + p.h + 5.0f, p.name, 2.0f, Hex(0xE8ECF5));
    }
    return c.ToImage();
}

// ------------------------------------------------------------ mock screens
struct Piece {
    std::vector<Vec2> local;  // piece outline in the item's local space (y up)
    float x, y, angle;        // screen position of the item's local origin, rotation
};

// Clips a convex polygon to the side of a line where Dot(p - a, n) <= 0.
std::vector<Vec2> ClipHalf(const std::vector<Vec2>& poly, Vec2 a, Vec2 n) {
    // Walks the edges in order, keeping corners on the wanted side and adding a point where an
    // edge crosses the line. Calling it again with -n gives the other half, and both share the
    // same cut edge. The length of n doesn't matter, since it cancels out in the ratio. An empty
    // polygon gives an empty result.
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        float dp = Dot(p - a, n), dq = Dot(q - a, n);
        if (dp <= 0) out.push_back(p);
        // The signs differ here, so dp - dq can't be zero. With dp = -1 and dq = 3 the crossing
        // lies a quarter of the way from p to q. A corner exactly on the line may be added more
        // than once, which doesn't change the shape.
        if ((dp < 0) != (dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    return out;
}

// Draws a piece: its polygon in screen space, textured with the item's baked picture.
void DrawPiece(Canvas& c, const BakedItem& baked, const Piece& piece, float pixelsPerUnit) {
    float co = std::cos(piece.angle), si = std::sin(piece.angle);
    std::vector<Vec2> screen;
    for (const Vec2& p : piece.local) {
        // Turns the point while y still points up, then flips y for the screen. A positive angle
        // thus looks counter-clockwise, and local (0, 1) at angle 0 lands pixelsPerUnit above the
        // origin.
        float rx = p.x * co - p.y * si, ry = p.x * si + p.y * co;
        screen.push_back({piece.x + rx * pixelsPerUnit, piece.y - ry * pixelsPerUnit});
    }
    shape::Polygon poly(screen);
    // Undoes the steps above in reverse: scale and flip first, then the opposite rotation. The
    // result is a position in the uncut item, so each half shows its own part of the one baked
    // picture. Any change to the placement above has to be mirrored here.
    auto texture = [&](float x, float y) {
        float lx = (x - piece.x) / pixelsPerUnit, ly = -(y - piece.y) / pixelsPerUnit;
        Vec2 l{lx * co + ly * si, -lx * si + ly * co};
        Vec2 uv = baked.Uv(l.x, l.y);
        return SampleClamped(baked.image, uv.x * float(baked.image.width), uv.y * float(baked.image.height));
    };
    // The shadow is drawn before its own piece but over pieces drawn earlier, so call order
    // decides what lies on top.
    c.Fill(shape::Move(poly, 0, 6), Hex(0x1A3050, 0.18f), 6.0f);
    c.Fill(poly, texture);
}

Image MockPlay(PictureLibrary& lib) {
    const int w = 540, h = 960;
    const float ppu = 96.0f;  // world units are 1/96 of the screen width over 5.6 units
    Canvas c(w, h);
    Blit(c, *lib.Find("bg/playfield"), 0, 0, 270, 480, 0, 0, float(w), float(h));

    // A stain on the wall from an earlier cut.
    const Image* stain = lib.Find("stain/2");
    Blit(c, *stain, 0, 0, 128, 128, 300, 300, 150, 150, WithAlpha(ItemArt::Style("watermelon")->main, 0.85f));
    Blit(c, *lib.Find("stain/4"), 0, 0, 128, 128, 60, 520, 120, 120, WithAlpha(ItemArt::Style("orange")->main, 0.7f));

    // Position is in screen pixels, and `size` scales the outline. `angle` counts only for whole
    // items; the two halves of a cut one use fixed angles.
    struct Placement {
        const char* kind;
        float size, x, y, angle;
        bool cut;
    };
    const Placement items[] = {
        {"watermelon", 2.3f, 170, 330, 0.1f, false}, {"orange", 1.3f, 420, 290, 0.0f, true},
        {"cake", 1.9f, 380, 520, -0.08f, false},      {"cheese", 1.6f, 140, 560, 0.0f, true},
        {"crate", 1.3f, 130, 760, 0.15f, false},      {"jelly", 1.4f, 400, 730, 0.0f, true},
    };
    for (const Placement& p : items) {
        std::vector<Vec2> outline = ItemArt::CanonicalOutline(p.kind, 64);
        // Scaled before baking, so that the baked picture and the polygon drawn with it use the
        // same local units.
        for (Vec2& v : outline) v = v * p.size;
        BakedItem baked = ItemBaker::Bake(lib, p.kind, outline, ppu);
        if (!p.cut) {
            DrawPiece(c, baked, {outline, p.x, p.y, p.angle}, ppu);
            continue;
        }
        // The cut line passes through a, at right angles to n. The left half keeps points where x
        // + 0.35 * y is at most 0.05, which includes the item's origin.
        Vec2 a{0.05f, 0.0f}, n{1.0f, 0.35f};
        std::vector<Vec2> left = ClipHalf(outline, a, n), right = ClipHalf(outline, a, n * -1.0f);
        DrawPiece(c, baked, {left, p.x - 14, p.y + 6, -0.25f}, ppu);
        DrawPiece(c, baked, {right, p.x + 16, p.y + 14, 0.3f}, ppu);
    }

    // Stroke trail and the knife sliding along it.
    Vec2 s0{250, 170}, s1{520, 420};
    c.Fill(shape::Capsule{s0, s1, 5.0f}, Hex(0xFFFFFF, 0.55f), 3.0f);
    {
        const Image* knife = lib.Find("knife");
        float ang = std::atan2(s1.y - s0.y, s1.x - s0.x) + 1.5707963f;  // blade tip along the stroke
        float kx = 470, ky = 372, scale = 0.75f;
        float co = std::cos(ang), si = std::sin(ang);
        // inverse map: screen -> knife picture, the blade centred at (kx, ky)
        std::array<float, 6> m = {co / scale, si / scale, 0, -si / scale, co / scale, 0};
        // Set after the rotation terms because it depends on them: it makes the picture point (32,
        // 128) land on (kx, ky), whatever the angle.
        m[2] = 32 - (m[0] * kx + m[1] * ky);
        m[5] = 128 - (m[3] * kx + m[4] * ky);
        c.DrawImage(*knife, m, Color{1, 1, 1, 1}, Box{kx - 130, ky - 130, kx + 130, ky + 130});
    }

    // Blender at the bottom.
    Blit(c, *lib.Find("bg/blender"), 0, 0, 320, 256, 60, 700, 420, 336);

    // HUD: level, moves, progress bar with stars, settings button.
    NineSliceDraw(c, *lib.Find("hud/progress_back"), lib.Insets("hud/progress_back"), 110, 40, 320, 48);
    // Two 24 px end caps keep their shape and only the part between them stretches. At 0.62 the
    // middle is 272 * 0.62 = 168.64 px wide, so the right cap starts at 302.64. At 0 the caps
    // would simply touch.
    const Image* fill = lib.Find("hud/progress_fill");
    float amount = 0.62f;
    Blit(c, *fill, 0, 0, 24, 48, 110, 40, 24, 48);
    Blit(c, *fill, 24, 0, 208, 48, 134, 40, (320 - 48) * amount, 48);
    Blit(c, *fill, 232, 0, 24, 48, 134 + (320 - 48) * amount, 40, 24, 48);
    for (int i = 0; i < 3; ++i) {
        // Stars sit at 20, 50 and 80 % of the bar, with centres at x = 174, 270 and 366. Which
        // ones are filled is fixed by the index, not by `amount`, so change both together.
        float at = 110 + 320 * (i == 0 ? 0.2f : i == 1 ? 0.5f : 0.8f);
        Blit(c, *lib.Find(i < 2 ? "star/filled" : "star/empty"), 0, 0, 160, 160, at - 26, 34, 52, 52);
    }
    Blit(c, *lib.Find("hud/moves_normal"), 0, 0, 128, 128, 440, 100, 88, 88);
    Text(c, 484 - TextWidth("12", 5) / 2, 127, "12", 5, Hex(0xFFFFFF), true);
    Text(c, 270 - TextWidth("level 7", 4) / 2, 104, "level 7", 4, Hex(0xFFFFFF), true);
    NineSliceDraw(c, *lib.Find("button/blue"), lib.Insets("button/blue"), 14, 104, 80, 80);
    Blit(c, *lib.Find("icon/settings"), 0, 0, 96, 96, 22, 106, 64, 64);
    return c.ToImage();
}

Image MockComplete(PictureLibrary& lib) {
    const int w = 540, h = 960;
    Canvas c(w, h);
    Blit(c, *lib.Find("bg/playfield"), 0, 0, 270, 480, 0, 0, float(w), float(h));
    Blit(c, *lib.Find("bg/blender"), 0, 0, 320, 256, 60, 700, 420, 336);
    // Stretched over the whole screen after the play field and blender but before the panel, so
    // only the scene behind the panel is covered.
    Blit(c, *lib.Find("panel/dim"), 0, 0, 4, 4, 0, 0, float(w), float(h));
    NineSliceDraw(c, *lib.Find("panel/background"), lib.Insets("panel/background"), 40, 190, 460, 600);
    NineSliceDraw(c, *lib.Find("panel/ribbon"), lib.Insets("panel/ribbon"), 60, 150, 420, 112);
    Text(c, 270 - TextWidth("level 7", 5) / 2, 182, "level 7", 5, Hex(0xFFFFFF), true);
    // Top-left corners and sizes, with the larger star in the middle. The centres come out at x =
    // 160, 270 and 380, even about the middle of the screen.
    const float starX[] = {110, 205, 330}, starY[] = {290, 262, 290}, starS[] = {100, 130, 100};
    for (int i = 0; i < 3; ++i)
        Blit(c, *lib.Find(i < 2 ? "star/filled" : "star/empty"), 0, 0, 160, 160, starX[i], starY[i],
             starS[i], starS[i]);
    // Bonus item, 60 % filled from the bottom, tinted with the item colour.
    float bx = 180, by = 410, bs = 180, fillAmount = 0.6f;
    Blit(c, *lib.Find("bonus/1/background"), 0, 0, 192, 192, bx, by, bs, bs);
    // Source and target are cut by the same share so the fill stays lined up with the background.
    // At 0.6 the source starts at row 76.8 of 192, and the target at 410 + 72 = 482 with a height
    // of 108.
    float cut = 192 * (1 - fillAmount);
    Blit(c, *lib.Find("bonus/1/fill"), 0, cut, 192, 192 - cut, bx, by + bs * (1 - fillAmount), bs,
         bs * fillAmount, Hex(0xFF8DB8));
    Blit(c, *lib.Find("bonus/1/main"), 0, 0, 192, 192, bx, by, bs, bs);
    Text(c, 270 - TextWidth("60%", 4) / 2, 600, "60%", 4, Hex(0xFFFFFF), true);
    NineSliceDraw(c, *lib.Find("button/green"), lib.Insets("button/green"), 90, 660, 220, 100);
    Blit(c, *lib.Find("icon/play"), 0, 0, 96, 96, 160, 664, 80, 80);
    NineSliceDraw(c, *lib.Find("button/yellow"), lib.Insets("button/yellow"), 340, 660, 110, 100);
    Blit(c, *lib.Find("icon/restart"), 0, 0, 96, 96, 355, 664, 80, 80);
    return c.ToImage();
}

// Every item kind at play size on the play-field background: whole, and cut in two with the
// pieces drifting apart, as a player sees them.
Image Kinds(PictureLibrary& lib) {
    const float ppu = 96.0f, size = 1.4f, cellW = 330.0f, cellH = 170.0f;
    const int columns = 3;
    const std::vector<ItemStyle>& styles = ItemArt::Styles();
    // Rounds up so a part-filled last row still gets its space: 10 kinds in 3 columns need 4 rows.
    const int rows = int((styles.size() + columns - 1) / columns);
    Canvas c(int(cellW) * columns, int(cellH) * rows);
    Blit(c, *lib.Find("bg/playfield"), 0, 0, 270, 480, 0, 0, float(c.Width()), float(c.Height()));
    for (size_t i = 0; i < styles.size(); ++i) {
        // Fills the grid row by row: index 4 goes to column 1, row 1, at (330, 170).
        const float x0 = float(i % columns) * cellW, y0 = float(i / columns) * cellH;
        std::vector<Vec2> outline = ItemArt::CanonicalOutline(styles[i].kind, 64);
        for (Vec2& v : outline) v = v * size;
        BakedItem baked = ItemBaker::Bake(lib, styles[i].kind, outline, ppu);
        DrawPiece(c, baked, {outline, x0 + 80, y0 + 78, 0.0f}, ppu);
        Vec2 a{0.03f, 0.0f}, n{1.0f, 0.3f};
        std::vector<Vec2> left = ClipHalf(outline, a, n), right = ClipHalf(outline, a, n * -1.0f);
        DrawPiece(c, baked, {left, x0 + 226, y0 + 82, -0.2f}, ppu);
        DrawPiece(c, baked, {right, x0 + 250, y0 + 88, 0.25f}, ppu);
        Text(c, x0 + 12, y0 + cellH - 20, std::string(styles[i].kind), 2.0f, Hex(0x2A2060));
    }
    return c.ToImage();
}

// Selected pictures at twice their size, to judge edges and small details.
Image Detail(PictureLibrary& lib, const std::vector<std::string>& names) {
    const int width = 1600;
    float x = 10, y = 10, rowH = 0;
    struct Placed { const Image* img; float x, y; };
    std::vector<Placed> placed;
    for (const std::string& n : names) {
        const Image* img = lib.Find(n);
        // Names the library doesn't know are left out without a message. If none are found, the
        // result is an empty strip 20 px high.
        if (!img) continue;
        float w = float(img->width) * 2, h = float(img->height) * 2;
        // Moves to the next row by the height of the tallest picture so far, then starts measuring
        // again.
        if (x + w > width) { x = 10; y += rowH + 10; rowH = 0; }
        placed.push_back({img, x, y});
        x += w + 10;
        rowH = std::max(rowH, h);
    }
    Canvas c(width, int(y + rowH + 10));
    c.PaintAll([](float, float) { return Hex(0x8A8F9C); });
    for (const Placed& p : placed)
        Blit(c, *p.img, 0, 0, float(p.img->width), float(p.img->height), p.x, p.y,
             float(p.img->width) * 2, float(p.img->height) * 2);
    return c.ToImage();
}

}  // namespace

int main(int argc, char** argv) {
    // The sheet and the mock have default names and are written on every run; the other outputs
    // are made only when their option is given.
    std::string sheetPath = "artsheet.png", mockPath = "artmock.png", wavDir, detailPath, kindsPath;
    std::vector<std::string> detailNames;
    // Arguments are read as pairs of option and value. A repeated --name adds another picture,
    // while for the other options the last value wins. An unknown option ends the run with 2
    // before any art is generated; a failed write ends it with 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--sheet")) sheetPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--mock")) mockPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--wav")) wavDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--detail")) detailPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--kinds")) kindsPath = argv[i + 1];
        else if (!std::strcmp(argv[i], "--name")) detailNames.push_back(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: artsheet [--sheet FILE.png] [--mock FILE.png] [--wav DIR]"
                                 " [--kinds FILE.png] [--detail FILE.png --name PICTURE...]\n");
            return 2;
        }
    }
    PictureLibrary lib;
    lib.GenerateAll();
    if (!SavePng(Sheet(lib), sheetPath)) {
        std::fprintf(stderr, "artsheet: could not write %s: %s\n", sheetPath.c_str(), SDL_GetError());
        return 1;
    }
    Image play = MockPlay(lib), done = MockComplete(lib);
    // Both screens are 540 x 960, so side by side with a 20 px gap they need 1100 x 960, the
    // second starting at x = 560.
    Canvas both(play.width * 2 + 20, play.height);
    both.PaintAll([](float, float) { return Hex(0x2B2D36); });
    both.DrawImage(play, 0, 0, float(play.width), float(play.height));
    both.DrawImage(done, float(play.width + 20), 0, float(done.width), float(done.height));
    if (!SavePng(both.ToImage(), mockPath)) {
        std::fprintf(stderr, "artsheet: could not write %s: %s\n", mockPath.c_str(), SDL_GetError());
        return 1;
    }
    std::printf("wrote %s (%zu pictures) and %s\n", sheetPath.c_str(), lib.Names().size(), mockPath.c_str());
    if (!detailPath.empty() && !SavePng(Detail(lib, detailNames), detailPath)) {
        std::fprintf(stderr, "artsheet: could not write %s\n", detailPath.c_str());
        return 1;
    }
    if (!kindsPath.empty() && !SavePng(Kinds(lib), kindsPath)) {
        std::fprintf(stderr, "artsheet: could not write %s\n", kindsPath.c_str());
        return 1;
    }
    if (!wavDir.empty()) {
        SoundLibrary sounds;
        for (const Clip& clip : sounds.Clips()) {
            std::string name = clip.name;
            // A slash in a clip's name would be taken as a folder in the path, so "a/b" is saved
            // as a_b.wav. The output folder itself must already exist, because opening a file
            // doesn't create it.
            std::replace(name.begin(), name.end(), '/', '_');
            std::string path = wavDir + "/" + name + ".wav";
            if (!SaveWav(clip, path)) {
                std::fprintf(stderr, "artsheet: could not write %s\n", path.c_str());
                return 1;
            }
        }
        std::printf("wrote %zu sounds to %s\n", sounds.Clips().size(), wavDir.c_str());
    }
    return 0;
}
