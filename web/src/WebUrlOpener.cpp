#include "WebUrlOpener.h"

#include <emscripten.h>

#include "core/Log.h"

namespace {

// 1: opened; 0: blocked, to be opened on the next touch or click.
EM_JS(int, OpenTab, (const char* address), {
    var url = UTF8ToString(address);
    function open() {
        var tab = window.open(url, '_blank');
        if (tab) tab.opener = null; // the new page gets no handle on the game's page
        return !!tab;
    }
    if (open()) return 1;
    var retry = function () {
        document.removeEventListener('pointerup', retry, true);
        document.removeEventListener('touchend', retry, true);
        open();
    };
    document.addEventListener('pointerup', retry, true);
    document.addEventListener('touchend', retry, true);
    return 0;
});

bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

} // namespace

namespace web {

bool WebUrlOpener::OpenWithPlatform(const std::string& url) {
    if (!IsWebAddress(url)) {
        core::Log::Warning("open link: a browser page opens only http and https addresses, not " + url);
        return false;
    }
    if (OpenTab(url.c_str()) == 1) return true;
    core::Log::Info("open link: the browser held back the new tab for " + url + "; the next touch opens it");
    return true;
}

} // namespace web
