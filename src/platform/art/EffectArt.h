#pragma once

namespace art {

class PictureLibrary;

// Wall stains, particles, the liquid blob and the play-field backgrounds. Stains, particles
// and the blob are white so the game tints them with an item's colour.
class EffectArt {
public:
    static constexpr int kStainCount = 4;
    static void Register(PictureLibrary& library);
};

}  // namespace art
