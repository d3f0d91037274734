#pragma once

namespace art {

class PictureLibrary;

// Stars, knife, HUD, buttons, icons and panels: one friendly style throughout (chunky rounded
// shapes, vertical colour ramps lit from above, a glossy top highlight, a dark soft rim and a
// soft drop shadow).
class UiArt {
public:
    static void Register(PictureLibrary& library);
};

}  // namespace art
