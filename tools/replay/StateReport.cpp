/*
 * Builds one snapshot of the running game as a list of named values. Build reads the game manager,
 * the ads helper and the preferences, and the helpers above it add the nested parts: screen stack,
 * HUD, sliceable objects and buttons. It looks everything up afresh at each call and keeps nothing
 * between calls, so a snapshot can be taken before a level exists.
 */
#include "replay/StateReport.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "framework/VelaUtilities.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "prefs/PreferenceStore.h"
#include "replay/ButtonFinder.h"
#include "scene/GameRuntime.h"
#include "slicing/Sliceable2D.h"
#include "ui/VelaScreenName.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Button.h"

namespace replay {

namespace {

// An absent text gives null, while a text that is present but blank gives an empty string, so a
// reader of the trace can tell them apart.
core::TraceValue TextOf(const core::Ref<core::Text>& text) {
    const core::Text* t = text.Get();
    return t ? core::TraceValue(t->text) : core::TraceValue();
}

// A panel that is gone or has no screen component still adds an empty name, so positions in the
// result match positions in navPanel. No GUI manager gives null; an empty stack gives an empty
// array.
core::TraceValue Screens() {
    const GUIManager* gui = GUIManager::Instance.Get();
    if (!gui) return {};
    core::TraceValue::Array names;
    for (const auto& panel : gui->navPanel) {
        const core::GameObject* o = panel.Get();
        const VelaScreen* screen = o ? o->GetComponent<VelaScreen>() : nullptr;
        names.emplace_back(screen ? StateReport::ScreenName(static_cast<int>(screen->screenName)) : "");
    }
    return names;
}

core::TraceValue Hud(const GameManager* gm) {
    if (!gm) return {};
    const core::Image* bar = gm->image_levelProgressBar.Get();
    return core::TraceValue::Object{
        {"moves", TextOf(gm->text_currentMoves)},
        {"title", TextOf(gm->text_levelNumber)},
        {"requiredStars", TextOf(gm->text_requiredStars)},
        {"progress", bar ? core::TraceValue(bar->fillAmount()) : core::TraceValue()},
    };
}

// Objects already marked for destruction can still be visited here, so they are filtered out
// together with inactive ones and those whose sliceable is missing or disabled.
core::TraceValue Objects(const core::World& world) {
    core::TraceValue::Array objects;
    world.ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        const auto* sliceable = o->GetComponent<core::Sliceable2D>();
        if (!sliceable || !sliceable->IsEnabled()) return;
        const core::Vec3 p = o->position();
        objects.emplace_back(core::TraceValue::Object{
            {"name", o->name}, {"x", p.x}, {"y", p.y}, {"area", sliceable->WorldArea()}, {"layer", o->layer}});
    });
    return objects;
}

core::TraceValue Buttons(const core::World& world) {
    core::TraceValue::Array buttons;
    for (const core::Button* b : ButtonFinder::ActiveButtons(world))
        buttons.emplace_back(core::TraceValue::Object{
            {"name", b->gameObject()->name}, {"action", ButtonFinder::ActionOf(*b)}, {"interactable", b->interactable}});
    return buttons;
}

} // namespace

// The fallback keeps the result non-null for a number that has no name, so callers can build a
// string from it unchecked.
const char* StateReport::ScreenName(int screenName) {
    const char* text = ScreenNameText(static_cast<VelaScreenName>(screenName));
    return text ? text : "Unknown";
}

std::vector<core::TraceField> StateReport::Build(GameRuntime& runtime) {
    const GameManager* gm = GameManager::Instance.Get();
    const VelaUtilities* ads = VelaUtilities::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    core::TraceValue levelType;
    // Any type other than BONUS reads as REGULAR; without a level the value stays null.
    if (level) levelType = level->type == LevelType::BONUS ? "BONUS" : "REGULAR";
    // The arguments are evaluated before this runs, so each caller below still needs its own check
    // of gm. The zero or false it passes only supplies a type and is replaced by null here.
    auto orNull = [&](auto value) { return gm ? core::TraceValue(value) : core::TraceValue(); };
    return {
        {"level", gm ? gm->GetCurrentLevel() : runtime.preferences().GetInt("currentLevel", 1)},
        {"levelType", levelType},
        {"currentMoves", orNull(gm ? gm->currentMoves : 0)},
        {"percentCompleted", orNull(gm ? gm->percentCompleted : 0.0f)},
        {"percentLost", orNull(gm ? gm->percentLost : 0.0f)},
        {"starsAchieved", orNull(gm ? gm->starsAchieved : 0)},
        {"oom", orNull(gm ? gm->oom : 0)},
        {"levelCompleted", orNull(gm ? gm->levelCompleted : false)},
        {"adShowing", ads ? core::TraceValue(ads->IsAdShowing()) : core::TraceValue()},
        {"timeScale", core::Time::timeScale()},
        {"screens", Screens()},
        {"hud", Hud(gm)},
        {"objects", Objects(runtime.world())},
        {"buttons", Buttons(runtime.world())},
    };
}

} // namespace replay
