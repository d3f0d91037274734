/*
 * Hands the address to SDL_OpenURL, where 0 means success, and logs SDL's error text otherwise.
 */
#include "url/SdlUrlOpener.h"

#include <SDL.h>

#include "core/Log.h"

namespace core {

bool SdlUrlOpener::OpenWithPlatform(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("open link: the system could not open " + url + " (" + SDL_GetError() + ")");
    return false;
}

} // namespace core
