#pragma once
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

}  // namespace arttest
