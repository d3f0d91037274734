// Renders the game's application icon from the generated art: a watermelon cut in two along a
// diagonal, the halves drawn a little apart, and the knife lying along the cut, on a rounded
// tile. The picture is drawn once at 256 px (larger sizes at their own size, for the web app);
// smaller sizes are averaged down from it, so every size shows the same drawing.
//
//   slice_icon OUT.png [SIZE]       SIZE defaults to 256 and may be 16 to 512
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/Canvas.h"
#include "art/Color.h"
#include "art/Image.h"
#include "art/PictureLibrary.h"
#include "art/Shape.h"

using namespace art;

namespace {

constexpr int kSize = 256;     // the drawing's own size, and that of the pictures it is made of
constexpr int kLargest = 512;
constexpr float kCutAngle = -0.62f;  // radians, the cut's direction on screen (y down)

// Draws `source` rotated by `angle` (radians, clockwise on screen) and scaled by `scale`, its
// centre at (cx, cy). Canvas::DrawImage takes the inverse map: destination to source.
void DrawRotated(Canvas& canvas, const Image& source, float cx, float cy, float angle, float scale, Color tint = {1, 1, 1, 1}) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float sx = float(source.width) * 0.5f, sy = float(source.height) * 0.5f;
    const std::array<float, 6> inverse{c / scale, s / scale, sx - (c * cx + s * cy) / scale,
                                       -s / scale, c / scale, sy - (-s * cx + c * cy) / scale};
    const float reach = 0.5f * scale * std::sqrt(float(source.width * source.width + source.height * source.height));
    canvas.DrawImage(source, inverse, tint, Box{cx - reach, cy - reach, cx + reach, cy + reach});
}

// One half of the melon: the whole picture with the other side of the cut erased.
Image Half(const Image& melon, shape::HalfPlane keepOutside) {
    Canvas c(kSize, kSize);
    c.DrawImage(melon, 0, 0, float(kSize), float(kSize));
    c.Fill(keepOutside, Color{0, 0, 0, 1}, 1.5f, Blend::Erase);
    return c.ToImage();
}

Image Icon(PictureLibrary& library, int drawSize) {
    const Image* melon = library.Find("item/watermelon");
    const Image* knife = library.Find("knife");
    if (!melon || !knife) return {};

    Canvas c(drawSize, drawSize);
    const float k = float(drawSize) / 256.0f;
    const shape::RoundRect tile{8 * k, 8 * k, 248 * k, 248 * k, 52 * k};
    // Tile: a soft drop shadow, a warm kitchen-blue gradient and a light rim.
    c.Fill(shape::Move(tile, 0, 4 * k), Color{0.05f, 0.1f, 0.2f, 0.45f}, 10 * k);
    c.Fill(tile, paint::Vertical{8 * k, 248 * k, Gradient({{0.0f, Hex(0x7FD3F7)}, {1.0f, Hex(0x2E7FC9)}})});
    c.Fill(shape::Outline(shape::Grow(tile, -3 * k), 1.5f * k), Color{1, 1, 1, 0.35f}, 1.5f);

    // The cut runs through the centre; the halves move apart along its normal.
    const Vec2 centre{128 * k, 136 * k};
    const Vec2 along{std::cos(kCutAngle), std::sin(kCutAngle)};
    const Vec2 normal{-along.y, along.x};
    const float gap = 7 * k;
    // Each half erases the side of the cut that belongs to the other.
    const Image upper = Half(*melon, shape::HalfPlane{{128, 128}, normal * -1.0f});
    const Image lower = Half(*melon, shape::HalfPlane{{128, 128}, normal});
    const float melonScale = 0.95f;
    for (const auto& [half, side] : {std::pair{&upper, -1.0f}, std::pair{&lower, 1.0f}}) {
        const Vec2 at = centre + normal * (side * gap);
        // A shadow of the half under it, then the half.
        DrawRotated(c, *half, at.x + 2 * k, at.y + 6 * k, 0, melonScale * k, Color{0.02f, 0.08f, 0.18f, 0.35f});
        DrawRotated(c, *half, at.x, at.y, 0, melonScale * k);
    }

    // The knife along the cut, its tip past the melon's right end, raised over the gap.
    const float knifeAngle = kCutAngle + 3.14159265f * 0.5f;  // the picture's tip points up
    const Vec2 knifeAt = centre + along * (22 * k) + normal * (-26 * k);
    DrawRotated(c, *knife, knifeAt.x + 3 * k, knifeAt.y + 7 * k, knifeAngle, 0.68f * k, Color{0.02f, 0.08f, 0.18f, 0.35f});
    DrawRotated(c, *knife, knifeAt.x, knifeAt.y, knifeAngle, 0.68f * k);
    return c.ToImage();
}

// Area average of a square picture down to `size` pixels (premultiplied, so edges keep no fringe).
Image Downsample(const Image& src, int size) {
    if (size == src.width) return src;
    Image out;
    out.width = out.height = size;
    out.pixels.resize(size_t(size) * size_t(size));
    const double step = double(src.width) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (int sy = int(y0); sy < int(std::ceil(y1)) && sy < src.height; ++sy)
                for (int sx = int(x0); sx < int(std::ceil(x1)) && sx < src.width; ++sx) {
                    const double w = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) *
                                     (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
                    const uint32_t p = src.At(sx, sy);
                    const double a = AlphaOf(p) / 255.0;
                    sum[0] += w * RedOf(p) * a;
                    sum[1] += w * GreenOf(p) * a;
                    sum[2] += w * BlueOf(p) * a;
                    sum[3] += w * a;
                    weight += w;
                }
            const double a = sum[3] / weight;
            auto channel = [&](double v) { return uint8_t(std::lround(a > 0 ? std::min(255.0, v / sum[3]) : 0.0)); };
            out.pixels[size_t(y) * size_t(size) + size_t(x)] =
                PackRgba(channel(sum[0]), channel(sum[1]), channel(sum[2]), uint8_t(std::lround(a * 255)));
        }
    return out;
}

bool SavePng(const Image& img, const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(img.pixels.data()), img.width,
                                                              img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : kSize;
    if (size < 16 || size > kLargest) {
        std::fprintf(stderr, "%s: size must be 16 to %d pixels, not '%s'\n", argv[0], kLargest, argc == 3 ? argv[2] : "");
        return 2;
    }
    PictureLibrary library;
    const Image icon = Icon(library, std::max(kSize, size));
    if (icon.Empty()) {
        std::fprintf(stderr, "%s: the art library has no watermelon or knife picture\n", argv[0]);
        return 1;
    }
    if (!SavePng(Downsample(icon, size), argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], SDL_GetError());
        return 1;
    }
    return 0;
}
