// The chapters' backgrounds: portrait, opaque, and soft where the items are, so that they stand
// out against them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ArtTestSupport.h"
#include "art/ChapterArt.h"

using arttest::Library;

namespace {

float Luma(uint32_t p) { return (0.3f * art::RedOf(p) + 0.59f * art::GreenOf(p) + 0.11f * art::BlueOf(p)) / 255.0f; }

TEST(ChapterArt, BackgroundsAreSoftOpaquePortraitPictures) {
    for (const char* name : {"bg/kitchen", "bg/garden", "bg/beach", "bg/market", "bg/party"}) {
        SCOPED_TRACE(name);
        const art::Image* img = Library().Find(name);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, art::ChapterArt::kWidth);
        EXPECT_EQ(img->height, art::ChapterArt::kHeight);
        for (uint32_t p : img->pixels) ASSERT_EQ(art::AlphaOf(p), 255) << "nothing of the letterbox shows through";
        // Where the items are (below the HUD, above the chute): the tone varies gently and no
        // edge is hard, unlike an item's outline.
        double sum = 0, sum2 = 0, steps = 0;
        int n = 0, m = 0;
        for (int y = 80; y < 350; ++y)
            for (int x = 0; x + 1 < img->width; ++x) {
                const float l = Luma(img->At(x, y));
                sum += l, sum2 += double(l) * l, ++n;
                steps += std::fabs(Luma(img->At(x + 1, y)) - l), ++m;
            }
        const double mean = sum / n, spread = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        EXPECT_LT(spread, 0.12) << "mean " << mean;
        EXPECT_LT(steps / m, 0.01);
    }
}

}  // namespace
