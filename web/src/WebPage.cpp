#include "WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/World.h"
#include "prefs/PreferenceStore.h"
#include "render/Camera.h"
#include "render/WindowLoop.h"
#include "replay/ButtonFinder.h"
#include "replay/StateReport.h"
#include "scene/GameRuntime.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"

namespace {

web::WebPage* current = nullptr;

// Hands one event to the page (web/site/game.js).
EM_JS(void, SendEvent, (const char* json), {
    if (Module.onGameEvent) Module.onGameEvent(UTF8ToString(json));
});

// Suspends the page's sound while it is hidden: the mixer's output runs apart from the frames,
// so pausing the game alone would leave playing sounds audible.
EM_JS(void, SetSoundSuspended, (int suspended), {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (suspended) context.suspend();
    else context.resume();
});

// The screen's safe-area insets (the page's CSS env() values, web/site/index.html) in the
// canvas's pixels: top, right, bottom, left.
EM_JS(void, ReadSafeInsets, (float* out), {
    var canvas = Module.canvas, probe = document.getElementById('safe-area');
    if (!probe || !canvas || !canvas.clientHeight) return;
    var style = getComputedStyle(probe), ratio = canvas.height / canvas.clientHeight;
    ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].forEach(function (side, i) {
        HEAPF32[(out >> 2) + i] = (parseFloat(style[side]) || 0) * ratio;
    });
});

std::string Render(std::string_view ev, const std::vector<core::TraceField>& fields) {
    std::string line = "{\"ev\":";
    core::TraceValue::AppendJsonString(line, ev);
    line += ",\"t\":";
    core::TraceValue::AppendJsonNumber(line, core::Time::time());
    for (const core::TraceField& f : fields) {
        line += ',';
        core::TraceValue::AppendJsonString(line, f.key);
        line += ':';
        f.value.AppendJson(line);
    }
    line += '}';
    return line;
}

// Design pixels to the canvas's pixels; the page divides by its pixel ratio.
core::TraceValue OutputPoint(core::WindowLoop& loop, core::Vec2 design) {
    const core::Vec2 p = loop.window().viewport().DesignToOutput(design);
    return core::TraceValue::Object{{"x", p.x}, {"y", p.y}};
}

} // namespace

namespace web {

WebPage::WebPage(GameRuntime& runtime, core::WindowLoop& loop) : runtime(runtime), loop(loop) {
    current = this;
    core::Trace::SetSink([](const core::TraceEvent& e) { SendEvent(Render(e.ev, e.fields).c_str()); });
    emscripten_set_visibilitychange_callback(this, 1, [](int, const EmscriptenVisibilityChangeEvent* e, void* page) -> EM_BOOL {
        static_cast<WebPage*>(page)->SetHidden(e->hidden != 0);
        return 0;
    });
    // A phone's screen is filled, not letterboxed; the notch's insets change with a rotation.
    loop.window().extendTallScreens = true;
    ReadInsets();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 0, [](int, const EmscriptenUiEvent*, void* page) -> EM_BOOL {
        static_cast<WebPage*>(page)->ReadInsets();
        return 0;
    });
}

void WebPage::ReadInsets() {
    float insets[4] = {0, 0, 0, 0};
    ReadSafeInsets(insets);
    loop.window().safeInsets = {insets[0], insets[1], insets[2], insets[3]};
}

void WebPage::Run() {
    if (running) return;
    running = true;
    // 0 frames per second: the display's refresh (requestAnimationFrame). The call returns,
    // and main with it; the game lives on the heap.
    emscripten_set_main_loop_arg(&WebPage::Frame, this, 0, 0);
}

void WebPage::Frame(void* page) {
    WebPage& self = *static_cast<WebPage*>(page);
    if (!self.loop.Frame()) {
        emscripten_cancel_main_loop();
        self.running = false;
        EM_ASM({ if (Module.onGameOver) Module.onGameOver(); });
    }
}

void WebPage::SetHidden(bool hidden) {
    loop.SetPaused(hidden);
    SetSoundSuspended(hidden ? 1 : 0);
}

std::string WebPage::StateJson() { return Render("state", replay::StateReport::Build(runtime)); }

std::string WebPage::ButtonsJson() {
    core::TraceValue::Array buttons;
    for (core::Button* b : replay::ButtonFinder::ActiveButtons(runtime.world())) {
        core::UiRect rect;
        const core::Canvas* canvas = core::Canvas::Of(b->gameObject());
        if (!canvas || !canvas->RectOf(b->gameObject(), rect)) continue;
        buttons.emplace_back(core::TraceValue::Object{{"name", b->gameObject()->name},
                                                      {"action", replay::ButtonFinder::ActionOf(*b)},
                                                      {"interactable", b->interactable},
                                                      {"at", OutputPoint(loop, rect.Centre())}});
    }
    return core::TraceValue(std::move(buttons)).ToJson();
}

std::string WebPage::PreferencesJson() {
    // As the game reads them: ints, and floats by the store's own reader.
    prefs::PreferenceStore& store = runtime.preferences();
    core::TraceValue::Object values;
    for (const auto& [key, value] : store.Values()) {
        if (value.type == prefs::StoredValue::Type::Float) values.emplace_back(key, store.GetFloat(key));
        else values.emplace_back(key, store.GetInt(key));
    }
    return core::TraceValue(std::move(values)).ToJson();
}

std::string WebPage::WorldToPageJson(float x, float y) {
    const core::Camera* camera = core::Camera::MainOf(runtime.world());
    if (!camera) return "null";
    return OutputPoint(loop, camera->WorldToScreenPoint(core::Vec2{x, y})).ToJson();
}

} // namespace web

// The page's queries; each answer stays valid until the next call.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* web_game_state() {
    static std::string answer;
    answer = current ? current->StateJson() : "null";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_game_buttons() {
    static std::string answer;
    answer = current ? current->ButtonsJson() : "[]";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_game_preferences() {
    static std::string answer;
    answer = current ? current->PreferencesJson() : "{}";
    return answer.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_world_to_page(float x, float y) {
    static std::string answer;
    answer = current ? current->WorldToPageJson(x, y) : "null";
    return answer.c_str();
}
}
