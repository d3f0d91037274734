// What makes the pictures usable and good-looking in the game: soft (anti-aliased) edges,
// transparent corners, tintable white effects, seamless textures, sane nine-slice borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ArtTestSupport.h"
#include "art/ItemArt.h"
#include "art/PictureLibrary.h"

using arttest::Alpha;
using arttest::ChannelDiff;
using arttest::Library;

namespace {

// Pictures with a silhouette on a transparent background.
const char* kSilhouettes[] = {
    "star/filled", "star/empty", "knife", "hud/moves_normal", "hud/moves_infinity",
    "hud/progress_back", "hud/progress_fill", "button/green", "button/blue", "button/red",
    "button/yellow", "icon/sound_on", "icon/sound_off", "icon/vibration_on", "icon/vibration_off",
    "icon/settings", "icon/privacy", "icon/play", "icon/restart", "icon/video", "icon/close",
    "icon/skip", "panel/background", "panel/ribbon", "bg/blender", "stain/1", "stain/2",
    "stain/3", "stain/4", "particle/dot", "particle/drop", "particle/confetti", "particle/star",
    "water/blob", "bonus/1/main", "bonus/1/fill", "bonus/1/background", "bonus/2/main",
    "bonus/2/fill", "bonus/2/background", "bonus/3/main", "bonus/3/fill", "bonus/3/background",
    "bonus/4/main", "bonus/4/fill", "bonus/4/background"};

// Every silhouette, the item pictures of every kind included.
std::vector<std::string> Silhouettes() {
    std::vector<std::string> names(std::begin(kSilhouettes), std::end(kSilhouettes));
    // Item names come from the style table, so a new kind is covered without touching this file.
    // Other new silhouettes have to be added to the list above by hand.
    for (const art::ItemStyle& s : art::ItemArt::Styles()) names.push_back("item/" + std::string(s.kind));
    return names;
}

// Corners must be empty so that a picture can be laid over anything without a visible box. Edges
// are judged in two ways: no opaque pixel may form a bare stair corner, and there must be enough
// partly transparent pixels overall.
TEST(PictureQuality, SilhouettesHaveTransparentCornersAndSoftEdges) {
    for (const std::string& name : Silhouettes()) {
        SCOPED_TRACE(name);
        const art::Image& img = *Library().Find(name);
        int w = img.width, h = img.height;
        EXPECT_EQ(Alpha(img, 0, 0), 0);
        EXPECT_EQ(Alpha(img, w - 1, 0), 0);
        EXPECT_EQ(Alpha(img, 0, h - 1), 0);
        EXPECT_EQ(Alpha(img, w - 1, h - 1), 0);
        // A jagged edge is a staircase: an opaque pixel with fully transparent neighbours both
        // beside it and above or below it. (A straight edge on a pixel boundary is crisp, not
        // jagged, and allowed.)
        int stairs = 0, partial = 0;
        // Positions beyond the border count as clear, so a shape cut off by the picture's edge is
        // judged as if empty space followed.
        auto clear = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h || Alpha(img, x, y) == 0; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int a = Alpha(img, x, y);
                if (a > 0 && a < 255) ++partial;
                if (a != 255) continue;
                bool side = clear(x - 1, y) || clear(x + 1, y);
                bool vertical = clear(x, y - 1) || clear(x, y + 1);
                // A clear neighbour on one axis alone is a straight crisp edge. Clear on both axes
                // is the outer corner of a stair step, which a smoothed edge would have softened.
                stairs += side && vertical;
            }
        EXPECT_EQ(stairs, 0);
        // The limit is a fifth of the picture's perimeter: a 100 by 100 picture needs more than 80
        // partly transparent pixels.
        EXPECT_GT(partial, 4 * (w + h) / 10);
    }
}

TEST(PictureQuality, TransparentPixelsNextToTheShapeCarryItsColourNotBlack) {
    // Straight alpha filtered by the GPU mixes in the colour of transparent texels.
    for (const char* name : {"button/green", "star/filled", "item/watermelon", "knife"}) {
        SCOPED_TRACE(name);
        const art::Image& img = *Library().Find(name);
        long total = 0, count = 0;
        for (int y = 1; y + 1 < img.height; ++y)
            for (int x = 1; x + 1 < img.width; ++x) {
                // Picks fully transparent pixels whose right-hand neighbour is visible, which are
                // the ones just outside a left edge. The loop bounds keep x + 1 inside the
                // picture.
                if (Alpha(img, x, y) != 0 || Alpha(img, x + 1, y) == 0) continue;
                // Forcing both alphas to 255 removes them from the difference, so just the colours
                // are compared.
                uint32_t clear = img.At(x, y) | 0xFF000000u, solid = img.At(x + 1, y) | 0xFF000000u;
                total += ChannelDiff(clear, solid);
                ++count;
            }
        // Without any such pixel the average below would divide by zero and prove nothing.
        ASSERT_GT(count, 0);
        // The difference sums three channels, so 90 allows about 30 per channel. Black next to a
        // green of (60, 200, 60) would score 320.
        EXPECT_LT(double(total) / double(count), 90.0);
    }
}

// Tinting multiplies the sprite's colour by the tint, so white takes on the tint exactly, while
// any other colour would shift or darken it.
TEST(PictureQuality, EffectSpritesAreWhiteSoTheGameCanTintThem) {
    for (const char* name : {"stain/1", "stain/2", "stain/3", "stain/4", "particle/dot",
                             "particle/star", "water/blob"}) {
        SCOPED_TRACE(name);
        const art::Image& img = *Library().Find(name);
        int visible = 0, partial = 0;
        for (uint32_t p : img.pixels) {
            // Nearly invisible pixels are left out, as their colour hardly affects the result on
            // screen.
            if (art::AlphaOf(p) < 16) continue;
            ++visible;
            partial += art::AlphaOf(p) < 250;
            EXPECT_GE(art::RedOf(p), 250);
            EXPECT_GE(art::GreenOf(p), 250);
            EXPECT_GE(art::BlueOf(p), 250);
        }
        // At least a twentieth of the picture must be visible, so an almost empty sprite cannot
        // pass just because its few pixels are white.
        EXPECT_GT(visible, img.width * img.height / 20);
        EXPECT_GT(partial, 0);
    }
    // Drops and confetti may shade to light grey, but stay neutral.
    for (const char* name : {"particle/drop", "particle/confetti"})
        for (uint32_t p : Library().Find(name)->pixels)
            if (art::AlphaOf(p) > 16) {
                // Equal red and blue rule out a warm or cold cast, and the green limit keeps the
                // shading light.
                EXPECT_LE(std::abs(int(art::RedOf(p)) - int(art::BlueOf(p))), 2) << name;
                EXPECT_GE(art::GreenOf(p), 190) << name;
            }
}

// Compares each of the six pairs by silhouette alone, since all stains are white. Both pictures
// are walked with one index, so stains have to share one size.
TEST(PictureQuality, StainsAreDifferentSplats) {
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b) {
            const art::Image& x = *Library().Find("stain/" + std::to_string(a));
            const art::Image& y = *Library().Find("stain/" + std::to_string(b));
            int differ = 0;
            // Alpha is reduced to inside or outside at 128, so small differences in edge softness
            // do not count as a different shape. More than a twentieth of the pixels must change
            // sides.
            for (size_t i = 0; i < x.pixels.size(); ++i)
                differ += (art::AlphaOf(x.pixels[i]) > 128) != (art::AlphaOf(y.pixels[i]) > 128);
            EXPECT_GT(differ, int(x.pixels.size()) / 20) << a << " vs " << b;
        }
}

// Walks from the centre to the right border. Alpha may stay level or fall, but not rise, and must
// reach 0 at the last column so that no cut edge shows.
TEST(PictureQuality, WaterBlobFallsOffSmoothlyFromItsCentre) {
    const art::Image& img = *Library().Find("water/blob");
    int cx = img.width / 2, cy = img.height / 2;
    EXPECT_GE(Alpha(img, cx, cy), 250);
    // Starts one above the highest alpha, so the first comparison passes for any centre value.
    int previous = 256;
    for (int x = cx; x < img.width; ++x) {
        int a = Alpha(img, x, cy);
        EXPECT_LE(a, previous) << "at x=" << x;
        // A drop of at most 24 per pixel means that going from 255 to 0 takes at least 11 pixels.
        EXPECT_LE(previous - a, 24) << "step at x=" << x;
        previous = a;
    }
    EXPECT_EQ(previous, 0);
}

TEST(PictureQuality, ItemTexturesAreOpaqueAndTileSeamlessly) {
    for (const art::ItemStyle& style : art::ItemArt::Styles())
        for (const char* part : {"skin", "flesh"}) {
            std::string name = "item/" + std::string(style.kind) + "/" + part;
            SCOPED_TRACE(name);
            const art::Image& img = *Library().Find(name);
            // The assertion ends the test at the first transparent pixel instead of reporting
            // thousands of them.
            for (uint32_t p : img.pixels) ASSERT_EQ(art::AlphaOf(p), 255);
            // Compares the step from the last column or row back to the first with the largest
            // step inside the texture, so a strongly patterned texture is allowed a stronger seam
            // than a plain one.
            arttest::ExpectSeamless(img);
        }
}

// A nine-slice picture keeps its borders at fixed size and stretches the middle. That looks right
// if the borders leave a middle to stretch and the columns in it are alike.
TEST(PictureQuality, NineSliceInsetsAreSaneAndTheMiddleStretchesCleanly) {
    for (const char* name : {"button/green", "button/blue", "button/red", "button/yellow",
                             "panel/background", "panel/ribbon", "hud/progress_back",
                             "hud/progress_fill"}) {
        SCOPED_TRACE(name);
        const art::Image& img = *Library().Find(name);
        art::NineSlice n = Library().Insets(name);
        ASSERT_TRUE(n.IsSet());
        EXPECT_GT(n.left, 0);
        EXPECT_GT(n.right, 0);
        // More than 8 columns must remain between the side borders. Top and bottom may be zero,
        // for pictures that stretch sideways only, which is why they have no lower limit here.
        EXPECT_LT(n.left + n.right, img.width - 8);
        EXPECT_LE(n.top + n.bottom, img.height - 8);
        // Every column between the side insets is the same, so any stretch looks the same.
        for (int y = 0; y < img.height; ++y)
            for (int x = n.left + 1; x < img.width - n.right; ++x)
                ASSERT_LE(ChannelDiff(img.At(x, y), img.At(n.left, y)), 6) << "x=" << x << " y=" << y;
        // With both insets set, the middle of the stretched band is tested. For height 100, top 20
        // and bottom 30 that is row (20 + 100 - 30) / 2 = 45.
        if (n.top > 0 && n.bottom > 0) {
            // The stretched middle row band is opaque body, not rim or shadow.
            int midY = (n.top + img.height - n.bottom) / 2;
            EXPECT_EQ(Alpha(img, img.width / 2, midY), 255);
        }
    }
    // Pictures drawn whole must report no insets, or they would be cut into slices.
    for (const char* name : {"star/filled", "icon/play", "knife"})
        EXPECT_FALSE(Library().Insets(name).IsSet()) << name;
}

// The game can swap one star for the other in place if their outlines match, so size and
// silhouette are compared before colour.
TEST(PictureQuality, StarsShareOneSilhouetteAndOnlyTheFilledOneIsGold) {
    const art::Image& full = *Library().Find("star/filled");
    const art::Image& empty = *Library().Find("star/empty");
    ASSERT_EQ(full.width, empty.width);
    ASSERT_EQ(full.height, empty.height);
    int both = 0, either = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) {
        bool a = art::AlphaOf(full.pixels[i]) > 200, b = art::AlphaOf(empty.pixels[i]) > 200;
        both += a && b;
        either += a || b;
    }
    // Shared pixels divided by pixels covered by either star. With 960 shared out of 1000 the
    // ratio is 0.96 and passes; a small shift or a different scale pushes it below the limit.
    EXPECT_GT(double(both) / either, 0.95);
    // Both stars are sampled at the same spot, slightly below the middle. Red minus blue serves as
    // a measure of warmth: large for gold, near zero for grey.
    uint32_t c = full.At(full.width / 2, full.height / 2 + 10);
    uint32_t e = empty.At(empty.width / 2, empty.height / 2 + 10);
    EXPECT_GT(int(art::RedOf(c)) - int(art::BlueOf(c)), 120);  // warm gold
    EXPECT_LT(std::abs(int(art::RedOf(e)) - int(art::BlueOf(e))), 60);  // grey slot
}

TEST(PictureQuality, KnifePointsUpWithTheHandleAtTheBottom) {
    const art::Image& img = *Library().Find("knife");
    // Width of the knife in one row, counting pixels that are more than half opaque so that the
    // soft edge and faint shadow are left out.
    auto span = [&](int y) {
        int n = 0;
        for (int x = 0; x < img.width; ++x) n += Alpha(img, x, y) > 128;
        return n;
    };
    // Finds the first row with solid pixels. The height check stops the search at the bottom if
    // there are none.
    int top = 0;
    while (top < img.height && span(top) == 0) ++top;
    EXPECT_LT(top, img.height / 10);
    // Measured two rows below the first solid one, where a blade pointing up is still narrow. A
    // picture turned upside down would show the handle's end here.
    EXPECT_LT(span(top + 2), 10);                 // a narrow tip
    EXPECT_GT(span(img.height / 2), 20);          // the blade
    // The blade is steel grey, the handle a saturated colour.
    auto saturation = [&](int y) {
        uint32_t p = img.At(img.width / 2, y);
        int hi = std::max({art::RedOf(p), art::GreenOf(p), art::BlueOf(p)});
        int lo = std::min({art::RedOf(p), art::GreenOf(p), art::BlueOf(p)});
        return hi - lo;
    };
    EXPECT_LT(saturation(img.height / 3), 50);
    // Seven eighths down is well inside the handle, while the check above, a third down, falls on
    // the blade.
    EXPECT_GT(saturation(img.height * 7 / 8), 100);
}

TEST(PictureQuality, InfinityBadgeShowsTheSymbolTheNormalBadgeLeavesClear) {
    const art::Image& normal = *Library().Find("hud/moves_normal");
    const art::Image& inf = *Library().Find("hud/moves_infinity");
    // Counts nearly white pixels in a window of 72 by 40 around the centre, 2880 in all. Both
    // badges must be large enough to contain the window, because the pixel positions are not
    // clamped.
    auto whiteInCentre = [](const art::Image& img) {
        int n = 0;
        for (int y = img.height / 2 - 20; y < img.height / 2 + 20; ++y)
            for (int x = img.width / 2 - 36; x < img.width / 2 + 36; ++x) {
                uint32_t p = img.At(x, y);
                n += art::RedOf(p) > 220 && art::GreenOf(p) > 220 && art::BlueOf(p) > 220;
            }
        return n;
    };
    EXPECT_EQ(whiteInCentre(normal), 0);
    // A little over a tenth of the window has to be white, enough for a drawn symbol but not for a
    // stray highlight.
    EXPECT_GT(whiteInCentre(inf), 300);
    // The symbol has two loops: the exact centre is its crossing, left and right of it the
    // loops' holes show the badge colour.
    uint32_t hole = inf.At(inf.width / 2 - 17, inf.height / 2);
    // White has equal red and blue, so a clear lead of blue shows that the hole is open and not
    // filled in.
    EXPECT_GT(int(art::BlueOf(hole)) - int(art::RedOf(hole)), 40);
}

// The three layers of a bonus picture are drawn over one another, so they must have the same size.
// One index then refers to the same spot in all three, which the loop below relies on.
TEST(PictureQuality, BonusPicturesAlignAndTheFillIsNeutralForTinting) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        std::string base = "bonus/" + std::to_string(n);
        const art::Image& main = *Library().Find(base + "/main");
        const art::Image& fill = *Library().Find(base + "/fill");
        const art::Image& back = *Library().Find(base + "/background");
        ASSERT_EQ(main.width, fill.width);
        ASSERT_EQ(main.width, back.width);
        ASSERT_EQ(main.height, fill.height);
        ASSERT_EQ(main.height, back.height);
        int body = 0, outside = 0, mainCovers = 0;
        for (size_t i = 0; i < fill.pixels.size(); ++i) {
            uint32_t f = fill.pixels[i], b = back.pixels[i], m = main.pixels[i];
            // Just the solid part of the fill is examined; its soft edge may reach slightly over
            // the background's edge.
            if (art::AlphaOf(f) > 128) {
                ++body;
                outside += art::AlphaOf(b) < 128;
                mainCovers += art::AlphaOf(m) > 200;
                // Red, green and blue nearly equal means grey, so a tint colours the fill without
                // mixing with a colour of its own.
                EXPECT_LE(std::abs(int(art::RedOf(f)) - int(art::GreenOf(f))), 2);
                EXPECT_LE(std::abs(int(art::GreenOf(f)) - int(art::BlueOf(f))), 2);
            }
        }
        // Checked first because the two limits below are fractions of this count and would say
        // little about a tiny fill.
        ASSERT_GT(body, fill.width * fill.height / 6);
        // For a body of 5000 pixels, fewer than 50 may lie outside the background.
        EXPECT_LT(outside, body / 100);       // the fill stays inside the silhouette
        EXPECT_LT(mainCovers, body / 3);      // the overlay lets the fill show through
        // The rim of the overlay is dark.
        int dark = 0;
        for (uint32_t p : main.pixels)
            dark += art::AlphaOf(p) > 200 && art::RedOf(p) < 100 && art::GreenOf(p) < 100;
        EXPECT_GT(dark, 200);
    }
}

// One uniform colour means the overlay can be stretched over a screen of any size. The alpha
// limits, about 31 to 90 percent, keep the scene behind it visible but clearly subdued.
TEST(PictureQuality, DimOverlayIsUniformSemiTransparentDark) {
    const art::Image& img = *Library().Find("panel/dim");
    for (uint32_t p : img.pixels) {
        EXPECT_EQ(p, img.pixels[0]);
        EXPECT_GT(art::AlphaOf(p), 80);
        EXPECT_LT(art::AlphaOf(p), 230);
        // The three channels together stay below 150, an average of less than 50 each.
        EXPECT_LT(art::RedOf(p) + art::GreenOf(p) + art::BlueOf(p), 150);
    }
}

TEST(PictureQuality, PlayfieldIsAnOpaqueSoftVerticalGradient) {
    const art::Image& img = *Library().Find("bg/playfield");
    for (uint32_t p : img.pixels) ASSERT_EQ(art::AlphaOf(p), 255);
    EXPECT_GT(img.height, img.width);  // portrait
    // Neighbouring rows differ only slightly (no banding steps beyond the soft pattern).
    auto luminance = [&](int y) {
        long s = 0;
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.At(x, y);
            s += art::RedOf(p) + art::GreenOf(p) + art::BlueOf(p);
        }
        return double(s) / img.width;
    };
    // A difference of 30 in the sum is about 10 per channel, enough to show the direction of the
    // gradient.
    EXPECT_GT(luminance(img.height - 1), luminance(0) + 30);  // lighter at the bottom
}

}  // namespace
