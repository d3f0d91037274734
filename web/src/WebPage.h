#pragma once
#include <string>

class GameRuntime;

namespace core {
class WindowLoop;
}

namespace web {

// The game's side of its browser page, for as long as the page is open:
// - each frame is the page's: the browser calls Frame once per display refresh;
// - the page turning hidden (another tab, the phone's home screen) pauses the game at once and
//   suspends its sound, and turning visible resumes both, the desktop's background and
//   foreground path (no frame runs while the page is hidden, so SDL's own window events would
//   come too late);
// - the screen is filled to its edges, the UI kept clear of the notch (Viewport::Extend);
// - what the game reports (cuts, sounds, screens, scene loads: the replay tool's trace events)
//   goes to the page as `gameevent` DOM events and into Module.gameEvents, and the page can ask
//   for the game's state, its stored preferences and where its buttons and world points are on the page (web/site/game.js
//   has the JavaScript side). Tests in the browser read these instead of guessing from pixels.
class WebPage {
public:
    WebPage(GameRuntime& runtime, core::WindowLoop& loop);
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Starts the page's frames; returns at once (the browser calls back).
    void Run();

    // The page's queries (JSON text).
    std::string StateJson();
    std::string ButtonsJson();
    std::string PreferencesJson();
    std::string WorldToPageJson(float x, float y);

private:
    static void Frame(void* page);
    void SetHidden(bool hidden);
    void ReadInsets();

    GameRuntime& runtime;
    core::WindowLoop& loop;
    bool running = false;
};

} // namespace web
