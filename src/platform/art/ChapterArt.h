#pragma once

namespace art {

class PictureLibrary;

// The chapters' backgrounds, portrait, for the whole play field (the HUD over their top, the
// chute and the blender over their bottom): bg/kitchen, bg/garden, bg/beach, bg/market (a night
// market) and bg/party (the bonus levels). Soft and low in contrast so the items stand out, and
// plain along their top edge, where a taller screen shows them mirrored.
class ChapterArt {
public:
    static constexpr int kWidth = 270, kHeight = 480;
    static void Register(PictureLibrary& library);
};

}  // namespace art
