#pragma once
#include "url/UrlOpener.h"

namespace web {

// Opens the privacy and store links in a new browser tab. The game handles a tap in the frame
// right after it, well inside the time a browser lets a page open a tab after a touch; a
// browser that blocks it anyway gets the tab on the player's next touch, from inside that touch
// event. Only web addresses (http, https) are opened: any other scheme, "javascript:" above all,
// would run in or replace the game's own page.
class WebUrlOpener final : public core::UrlOpener {
protected:
    bool OpenWithPlatform(const std::string& url) override;
};

} // namespace web
