// The game in a browser page: the game runtime with the browser's own saves, vibration and
// links, its frames driven by the page (web/src/WebPage.h). Built by scripts/web.
#include "WebFileSystem.h"
#include "WebHapticsBackend.h"
#include "WebPage.h"
#include "WebUrlOpener.h"
#include "haptics/Haptics.h"
#include "render/WindowLoop.h"
#include "scene/GameRuntime.h"
#include "url/UrlOpener.h"

int main() {
    // Everything lives as long as the page: main returns once the frames are started.
    static web::WebFileSystem files;
    GameRuntimeOptions options;
    options.testAds = true; // the page has no ad network: placeholder ads stand in
    options.prefsFileSystem = &files;
    auto* runtime = new GameRuntime(options);
    static web::WebHapticsBackend haptics;
    core::Haptics::Install(runtime->world(), &haptics);
    static web::WebUrlOpener links;
    core::UrlOpener::Install(runtime->world(), &links);
    runtime->Start();
    auto* loop = new core::WindowLoop(runtime->world(), runtime->WindowSettings());
    if (!loop->IsOpen()) return 1;
    auto* page = new web::WebPage(*runtime, *loop);
    page->Run();
    return 0;
}
