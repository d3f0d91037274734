/*
 * Paints small recipes and compares their pixels, to show that each kind of step leaves a mark,
 * keeps the tile opaque and seamless, and repeats exactly for the same seed. A recipe is a seed
 * and an ordered list of steps, and most tests set a tile against one with the same seed that
 * lacks the step in question. Whatever differs between the two is then that step's work.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArtTestSupport.h"
#include "art/Noise.h"
#include "art/TileRecipe.h"

namespace {

using namespace art::tile;
using art::Hex;

// The two greys lie only 12 levels apart per channel, so the strongly coloured marks of the cases
// stand out from them.
const Base kGround{Hex(0x808080), Hex(0x8C8C8C), 16, 2, 7};

// Each comparison adds 0 or 1, and differences of up to 12 are ignored. Both images must have the
// same size, because b is indexed by a's pixel count.
int PixelsThatDiffer(const art::Image& a, const art::Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += arttest::ChannelDiff(a.pixels[i], b.pixels[i]) > 12;
    return n;
}

struct StepCase {
    const char* what;
    Step step;
};

// One case for every kind of step, each painted on a plain ground.
std::vector<StepCase> Cases() {
    return {
        {"fibres", Fibres{.seed = 3, .amount = 0.5f}},
        {"stripes", Stripes{.light = {Hex(0x60C050), Hex(0x70D060), 16, 2, 1},
                            .dark = {Hex(0x206020), Hex(0x207020), 16, 2, 2}, .seed = 5}},
        {"dots", Dots{.count = 40, .radius = {1, 3}, .color = Hex(0xFF0000), .alpha = {0.8f, 1}}},
        {"soft ovals", Ovals{.count = 20, .rx = {4, 8}, .ry = {2, 4}, .color = Hex(0xFFFFFF), .feather = 4}},
        {"sprinkles", Sprinkles{.count = 30, .halfLength = {2, 4}, .radius = 1.5f,
                                .colors = {Hex(0xFF0000), Hex(0x0000FF)}, .shadow = Hex(0x000000, 0.3f),
                                .shadowOffset = {0.6f, 1}}},
        {"cells", Cells{.count = 40, .rx = {2, 4}, .ry = {5, 8}, .angle = {-0.5f, 0.5f},
                        .rimColor = Hex(0x603000), .light = Hex(0xFFE080), .dark = Hex(0xFFA020)}},
        {"bubbles", Bubbles{.count = 30, .radius = {2, 5}, .fill = Hex(0xE0E0FF, 0.5f), .edge = Hex(0xFFFFFF),
                            .glint = Hex(0xFFFFFF)}},
        // Fixed features on the edges and corners must come back on the other side.
        {"seeds", Seeds{.at = {{0, 0}, {64, 64}, {127, 40}}, .rx = 4, .ry = 6, .angle = {-0.5f, 0.5f},
                        .haloColor = Hex(0xFFB0B0), .top = Hex(0x402010), .bottom = Hex(0x100000),
                        .glint = Hex(0xFFFFFF)}},
        {"holes", Holes{.at = {{2, 64, 10}, {64, 126, 8}}, .lip = Hex(0xFFFFC0), .shadow = Hex(0x806000),
                        .wall = Hex(0xC0A000), .floor = Hex(0xE0C040)}},
        {"knots", Knots{.at = {{126, 3}, {50, 60}}, .rx = 8, .ry = 4, .outer = Hex(0x804000),
                        .inner = Hex(0x402000)}},
        {"bands", Bands{{{0, 6, 3, Hex(0xFFFFFF), Hex(0xFFF0E0), Hex(0xF0D0C0), 0.6f},
                         {70, 4, 4, Hex(0xFF6080), Hex(0xE03050), Hex(0xB02040), 0.5f}}}},
        {"grain", Grain{Hex(0xB87430), Hex(0x8A4E1E), 11}},
        {"planks", Planks{.lightA = Hex(0xDDA55C), .lightB = Hex(0xE8B46A), .dark = Hex(0xB9783A), .seed = 12,
                          .seam = Hex(0x7A4519), .seamLight = Hex(0xF6CC8A)}},
        {"painter", Painter([](art::Canvas& c, art::Rng& rng) {
             // The position comes from the recipe's own generator. The centre lies on the top
             // edge, so half of the circle falls off the tile, and wrapping has to be on before
             // the fill for that half to return at the bottom. Without it the top row would be
             // green against a grey bottom row, which is a seam.
             float x = rng.Range(0, 128);
             c.SetWrap(true);
             c.Fill(art::shape::Circle{x, 0, 20}, Hex(0x00FF00));
         })},
    };
}

TEST(TileRecipe, EveryStepPaintsOverTheGroundAndTheTileStaysSeamless) {
    const art::Image ground = art::TileRecipe{.seed = 9, .steps = {kGround}}.Paint();
    ASSERT_EQ(ground.width, art::TileRecipe::kSize);
    ASSERT_EQ(ground.height, art::TileRecipe::kSize);
    for (const StepCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const art::Image tile = art::TileRecipe{.seed = 9, .steps = {kGround, c.step}}.Paint();
        // At least one pixel in a hundred must change: a tile of 128 by 128 needs more than 163.
        EXPECT_GT(PixelsThatDiffer(tile, ground), int(tile.pixels.size()) / 100);
        // ASSERT leaves the test at the first bad pixel instead of reporting thousands, which also
        // skips the remaining cases.
        for (uint32_t p : tile.pixels) ASSERT_EQ(art::AlphaOf(p), 255);
        arttest::ExpectSeamless(tile);
    }
}

TEST(TileRecipe, TheSameRecipePaintsTheSameTileAndTheSeedMovesTheMarks) {
    const Step dots = Dots{.count = 60, .radius = {1, 2.5f}, .color = Hex(0x202020), .alpha = {0.6f, 1}};
    const art::TileRecipe recipe{.seed = 21, .steps = {kGround, dots}};
    // Painting twice from one object also shows that a call leaves nothing behind that alters the
    // next.
    EXPECT_TRUE(recipe.Paint().pixels == recipe.Paint().pixels);
    const art::TileRecipe reseeded{.seed = 22, .steps = {kGround, dots}};
    EXPECT_GT(PixelsThatDiffer(recipe.Paint(), reseeded.Paint()), 200);
}

// Steps draw from one generator in the order listed: the second of two equal steps continues
// the first one's sequence, so its marks land elsewhere rather than on top of the first's.
TEST(TileRecipe, StepsShareOneGeneratorInTheirListedOrder) {
    const Step red = Dots{.count = 20, .radius = {1, 2}, .color = Hex(0xFF0000)};
    // Equal to the red step but for the colour. If each step restarted the generator, every blue
    // dot would land exactly on a red one.
    const Step blue = Dots{.count = 20, .radius = {1, 2}, .color = Hex(0x0000FF)};
    const art::Image both = art::TileRecipe{.seed = 5, .steps = {kGround, red, blue}}.Paint();
    // With the same seed the red dots fall where they do in the full tile, so this picture tells
    // what lies beneath the blue ones.
    const art::Image redOnly = art::TileRecipe{.seed = 5, .steps = {kGround, red}}.Paint();
    int bluePixels = 0, onRed = 0;
    for (size_t i = 0; i < both.pixels.size(); ++i) {
        uint32_t p = both.pixels[i];
        // The ground's greys have red and blue between 128 and 140, so they fail both conditions.
        bool isBlue = art::BlueOf(p) > 200 && art::RedOf(p) < 100;
        bluePixels += isBlue;
        onRed += isBlue && art::RedOf(redOnly.pixels[i]) > 200;
    }
    // Enough blue must be present for the share below to mean something. A quarter still leaves
    // room for chance overlaps: 200 blue pixels allow up to 49 on red.
    ASSERT_GT(bluePixels, 100);
    EXPECT_LT(onRed, bluePixels / 4);
}

TEST(TileRecipe, DegenerateStepsPaintNothingAndDoNotFail) {
    const art::Image ground = art::TileRecipe{.seed = 1, .steps = {kGround}}.Paint();
    // Each entry is empty in its own way: a zero count, no colours to choose from despite a count
    // of 10, no positions, no bands, and a painter without a function.
    const std::vector<Step> nothing = {
        Dots{.count = 0, .radius = {1, 2}, .color = Hex(0xFF0000)},
        Sprinkles{.count = 10, .halfLength = {2, 3}, .radius = 1.0f, .colors = {}, .shadow = Hex(0x000000, 0.0f)},
        Seeds{.at = {}, .angle = {0, 0}},
        Bands{},
        Painter(nullptr),
    };
    for (const Step& step : nothing) {
        const art::Image tile = art::TileRecipe{.seed = 1, .steps = {kGround, step}}.Paint();
        // The index names the kind of step within the Step type, not the entry's place in this
        // list.
        EXPECT_EQ(PixelsThatDiffer(tile, ground), 0) << "step " << step.index();
    }
    // No ground at all: a clear tile, not garbage.
    const art::Image empty = art::TileRecipe{}.Paint();
    for (uint32_t p : empty.pixels) ASSERT_EQ(art::AlphaOf(p), 0);
}

}  // namespace
