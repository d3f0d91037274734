#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "art/Image.h"
#include "art/PictureLibrary.h"

namespace arttest {

// One library for the whole test binary: generating every picture is the slow part.
inline art::PictureLibrary& Library() {
    static art::PictureLibrary* lib = [] {
        auto* l = new art::PictureLibrary();
        l->GenerateAll(4);
        return l;
    }();
    return *lib;
}

inline int Alpha(const art::Image& img, int x, int y) { return art::AlphaOf(img.At(x, y)); }

inline int ChannelDiff(uint32_t a, uint32_t b) {
    return std::abs(int(art::RedOf(a)) - int(art::RedOf(b))) +
           std::abs(int(art::GreenOf(a)) - int(art::GreenOf(b))) +
           std::abs(int(art::BlueOf(a)) - int(art::BlueOf(b))) +
           std::abs(int(art::AlphaOf(a)) - int(art::AlphaOf(b)));
}

// A tileable texture's wrap-around seam must look like any step inside: not a bigger step than
// between any two neighbouring columns (rows) inside the texture.
inline void ExpectSeamless(const art::Image& img) {
    auto columnStep = [&](int x0, int x1) {
        double d = 0;
        for (int y = 0; y < img.height; ++y) d += ChannelDiff(img.At(x0, y), img.At(x1, y));
        return d / img.height;
    };
    auto rowStep = [&](int y0, int y1) {
        double d = 0;
        for (int x = 0; x < img.width; ++x) d += ChannelDiff(img.At(x, y0), img.At(x, y1));
        return d / img.width;
    };
    double columns = 0, rows = 0;
    for (int x = 0; x + 1 < img.width; ++x) columns = std::max(columns, columnStep(x, x + 1));
    for (int y = 0; y + 1 < img.height; ++y) rows = std::max(rows, rowStep(y, y + 1));
    EXPECT_LE(columnStep(img.width - 1, 0), columns * 1.05 + 1.0);
    EXPECT_LE(rowStep(img.height - 1, 0), rows * 1.05 + 1.0);
}

}  // namespace arttest
