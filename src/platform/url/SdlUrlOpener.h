#pragma once
#include "url/UrlOpener.h"

namespace core {

// The desktop and phone backend: SDL_OpenURL.
class SdlUrlOpener : public UrlOpener {
protected:
    bool OpenWithPlatform(const std::string& url) override;
};

} // namespace core
