#pragma once
#include <map>
#include <string>

#include "render/TextStyle.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace core {

// TrueType fonts by pixel size, and rasterizing a TextRequest into a straight-alpha RGBA
// surface (shadow, outline and fill composed). One font file serves the whole game.
class FontCache {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void SetFontPath(std::string path);
    const std::string& FontPath() const { return fontPath; }

    // nullptr when the font file cannot be opened (the problem is logged once).
    TTF_Font* Font(int pixelSize);
    // Size of one line of text at that size, without outline or shadow; {0,0} without a font.
    bool Measure(const std::string& text, int pixelSize, int& width, int& height);
    // The picture of the text; caller frees it. nullptr for empty text or a missing font.
    SDL_Surface* Rasterize(const TextRequest& request);

private:
    std::string fontPath = kDefaultFont;
    std::map<int, TTF_Font*> fonts;
    bool reportedMissing = false;
    bool ttfStarted = false;
};

} // namespace core
