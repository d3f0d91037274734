#pragma once

namespace art {

class PictureLibrary;

// The bonus items filled on the level-complete screen: 1 cupcake, 2 gift, 3 pineapple,
// 4 donut. Each has three aligned 192x192 pictures drawn in this order: "background" (the
// greyed, empty silhouette), "fill" (the body in light neutral greys, so that tinting it with
// the item's main colour gives a shaded body of that colour; drawn by a vertical fill amount
// from the bottom) and "main" (rim, detail lines and highlights, always on top).
class BonusArt {
public:
    static constexpr int kCount = 4;
    static void Register(PictureLibrary& library);
};

}  // namespace art
