/*
 * Defines the looks of the scenery kinds and the grey tiles behind them. A table of styles is
 * built once and shared: Style searches it, and Register gives the library one painting function
 * per entry. Those functions hold references into the table, so it must not change after it is
 * built. Nothing is painted until the library is asked for a texture, which SceneryBaker does when
 * it bakes a piece.
 */
#include "art/SceneryArt.h"

#include <string>

#include "art/Canvas.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

using namespace tile;

Color Grey(float v, float a = 1.0f) { return Color{v, v, v, a}; }

// Courses of dressed stone, staggered by half a block: dark joints with a lit lip under them.
void StoneCourses(Canvas& c, Rng& rng) {
    // The tile repeats, so marks crossing an edge have to continue on the opposite side. Row 0's
    // joint spans y -1.2 to 1.2, and jitter can push a joint at x = 0 as far left as -7.2.
    c.SetWrap(true);
    constexpr float kRow = 32.0f, kBlock = 64.0f;
    for (int row = 0; row < 4; ++row) {
        const float y = float(row) * kRow;
        c.Fill(shape::RoundRect{-1, y - 1.2f, 129, y + 1.2f, 0}, Grey(0.18f, 0.75f));
        c.Fill(shape::RoundRect{-1, y + 1.2f, 129, y + 2.6f, 0}, Grey(0.85f, 0.35f));
        // Even rows have upright joints near x = 0 and 64, odd rows near 32 and 96.
        const float shift = row % 2 ? kBlock / 2 : 0.0f;
        for (float x = shift; x < 128.0f; x += kBlock) {
            // Drawn once per joint and used for both fills, so the lit lip stays attached to its
            // dark line.
            const float jitter = rng.Range(-6.0f, 6.0f);
            c.Fill(shape::RoundRect{x + jitter - 1.2f, y, x + jitter + 1.2f, y + kRow, 0}, Grey(0.2f, 0.7f));
            c.Fill(shape::RoundRect{x + jitter + 1.2f, y + 1, x + jitter + 2.4f, y + kRow, 0}, Grey(0.85f, 0.3f));
        }
    }
}

// Glazed tiles with grout: each tile a little lighter at its top, its glaze unevenly shiny.
void GlazedTiles(Canvas& c, Rng& rng) {
    c.SetWrap(true);
    constexpr float kTileSide = 32.0f;
    // The grout covers the whole tile, so it has to be laid before the glazed squares.
    c.Fill(shape::Everywhere{}, Grey(0.34f));
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            const float x0 = float(tx) * kTileSide + 1.5f, y0 = float(ty) * kTileSide + 1.5f;
            const float tone = rng.Range(0.5f, 0.58f);
            // The first square runs from 1.5 to 30.5 and the next starts at 33.5, leaving 3 px of
            // grout. The same 1.5 px margin at the outer edges makes the gap equally wide where
            // two textures meet.
            shape::RoundRect t{x0, y0, x0 + kTileSide - 3, y0 + kTileSide - 3, 3.5f};
            c.Fill(t, paint::Vertical{y0, y0 + kTileSide, Gradient(Grey(tone + 0.1f), Grey(tone - 0.04f))});
        }
}

// Boards painted over: seams every 32 px, the grain only faint under the paint, brush marks.
std::vector<Step> PaintedBoards() {
    // The two board tones differ by just 0.04 and the fibre amount is 0.1, against 0.3 for the
    // hook's steel, so the seams stand out most.
    return {Planks{.height = 32, .lightA = Grey(0.56f), .lightB = Grey(0.52f), .dark = Grey(0.44f), .seed = 611,
                   .shift = 41, .seam = Grey(0.16f, 0.85f), .seamLight = Grey(0.86f, 0.5f)},
            Fibres{.stretch = 8, .cell = 32, .octaves = 2, .seed = 612, .amount = 0.1f}};
}

// Fields an entry leaves out keep the defaults in SceneryStyle, and designated initializers must
// follow its declaration order. Greys are chosen around 0.5, which SceneryBaker treats as leaving
// the piece's colour unchanged.
std::vector<SceneryStyle> MakeStyles() {
    std::vector<SceneryStyle> styles;
    // With marks at 0.9, the dark grain 0.36 becomes tone 0.5 - 0.14 * 0.9 = 0.374, which keeps
    // about 75% of the piece's colour. The light grain 0.64 becomes 0.626, about 20% of the way to
    // white.
    styles.push_back({.kind = "shelf",
                      .texture = {.seed = 501,
                                  .steps = {Grain{Grey(0.64f), Grey(0.36f), 501},
                                            Knots{.at = {{30, 20}, {96, 84}}, .rx = 7.0f, .ry = 2.6f,
                                                  .outer = Grey(0.32f, 0.7f), .inner = Grey(0.16f, 0.9f)}}},
                      .tileUnits = 1.2f,
                      .marks = 0.9f,
                      .bevel = 0.05f,
                      .gloss = 0.25f,
                      .outline = 0.016f});
    styles.push_back({.kind = "pedestal",
                      .texture = {.seed = 502,
                                  .steps = {Base{Grey(0.42f), Grey(0.6f), 16, 4, 502},
                                            Dots{.count = 70, .radius = {0.5f, 1.4f}, .color = Grey(0.2f),
                                                 .alpha = {0.25f, 0.6f}},
                                            Dots{.count = 40, .radius = {0.4f, 1.0f}, .color = Grey(0.95f),
                                                 .alpha = {0.25f, 0.5f}},
                                            Painter(StoneCourses)}},
                      .tileUnits = 1.0f,
                      .marks = 0.75f,
                      .bevel = 0.06f,
                      .gloss = 0.12f,
                      .outline = 0.018f});
    // A round value of 1 widens the bevel to the deepest point of the piece, so a rod is shaded as
    // a full curve and the 0.03 bevel matters little.
    styles.push_back({.kind = "hook",
                      .texture = {.seed = 503,
                                  .steps = {Base{Grey(0.5f), Grey(0.58f), 32, 2, 503},
                                            Fibres{.stretch = 12, .cell = 32, .octaves = 3, .seed = 504,
                                                   .amount = 0.3f}}},
                      .tileUnits = 0.6f,
                      .marks = 0.5f,
                      .bevel = 0.03f,
                      .round = 1.0f,
                      .gloss = 0.9f,
                      .outline = 0.014f});
    styles.push_back({.kind = "wall",
                      .texture = {.seed = 505, .steps = PaintedBoards()},
                      .tileUnits = 1.1f,
                      .marks = 0.8f,
                      .bevel = 0.045f,
                      .gloss = 0.2f,
                      .outline = 0.018f});
    // The one kind here with a sheen and a bolt. The bolt is drawn at the outline's local origin,
    // so the outline has to be modelled around its turning point.
    styles.push_back({.kind = "paddle",
                      .texture = {.seed = 506,
                                  .steps = {Base{Grey(0.48f), Grey(0.54f), 32, 3, 506},
                                            Ovals{.count = 10, .rx = {6, 14}, .ry = {2, 4}, .color = Grey(1.0f),
                                                  .alpha = {0.12f, 0.22f}, .feather = 5.0f}}},
                      .tileUnits = 0.9f,
                      .marks = 0.6f,
                      .bevel = 0.05f,
                      .gloss = 0.55f,
                      .outline = 0.018f,
                      .shine = 0.18f,
                      .pivot = true});
    // The default fall of 0.12 would shade each picture from +0.048 at its top to -0.072 at its
    // bottom, a visible step between stacked posts.
    styles.push_back({.kind = "rail",
                      .texture = {.seed = 507, .steps = {Painter(GlazedTiles)}},
                      .tileUnits = 0.8f,
                      .marks = 0.55f,
                      .bevel = 0.05f,
                      .gloss = 0.6f,
                      .outline = 0.016f,
                      .fall = 0.0f});
    return styles;
}

}  // namespace

const std::vector<SceneryStyle>& SceneryArt::Styles() {
    // A function-local static is initialized once even when threads race to it, and its elements
    // keep their addresses for the references and pointers handed out below.
    static const std::vector<SceneryStyle> styles = MakeStyles();
    return styles;
}

const SceneryStyle* SceneryArt::Style(std::string_view kind) {
    for (const SceneryStyle& s : Styles())
        if (s.kind == kind) return &s;
    // An unknown kind gives null, which Bake turns into an empty result.
    return nullptr;
}

void SceneryArt::Register(PictureLibrary& library) {
    for (const SceneryStyle& s : Styles())
        library.Register("scenery/" + std::string(s.kind) + "/texture", [&s](PictureLibrary&) { return s.texture.Paint(); });
}

}  // namespace art
