#include "ui/GUIManager.h"

#include <string>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/World.h"
#include "game/LevelScreens.h"
#include "ui/VelaScreen.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"

namespace {

std::string NameOf(VelaScreenName screenName) {
    const char* text = ScreenNameText(screenName);
    return text ? text : std::to_string(static_cast<int>(screenName));
}

const VelaScreen* ScreenOf(const core::GameObject* panel) { return panel ? panel->GetComponent<VelaScreen>() : nullptr; }

void TraceScreen(const char* op, const core::GameObject* panel) {
    if (!core::Trace::Enabled()) return;
    const VelaScreen* screen = ScreenOf(panel);
    core::Trace::Emit("screen", {{"op", op}, {"name", screen ? NameOf(screen->screenName) : std::string()}});
}

VelaScreenName ScreenFor(LevelScreen screen) {
    switch (screen) {
    case LevelScreen::LevelComplete:
    case LevelScreen::BonusOffer: return VelaScreenName::LevelComplete;
    case LevelScreen::OutOfMoves: return VelaScreenName::OutOfMoves;
    case LevelScreen::LevelFail: return VelaScreenName::LevelFail;
    }
    return VelaScreenName::GamePlay;
}

} // namespace

void GUIManager::Awake() {
    // One manager per scene. The first one created keeps the slot; a later one removes itself.
    // (Counting every manager present would make two managers built into the same scene both
    // remove themselves, leaving the game with no screens at all.)
    if (Instance && Instance.Get() != this) {
        core::Destroy(gameObject());
        return;
    }
    Instance = this;
    // The level controller asks for its end-of-level screens through the world.
    gameObject()->world().Local<LevelScreenRequests>().open = [](LevelScreen screen) {
        if (GUIManager* gui = Instance.Get()) gui->OpenScreenExplicitly(ScreenFor(screen));
    };

    panels.clear();
    gameObject()->world().ForEachObject([this](core::GameObject* object) {
        if (!object->activeInHierarchy() || object->IsMarkedForDestroy()) return;
        const auto* canvas = object->GetComponent<core::Canvas>();
        if (!canvas || !canvas->IsEnabled()) return;
        for (core::GameObject* child : object->children())
            if (child->GetComponent<VelaScreen>()) panels.emplace_back(child);
    });

    core::Application::SetTargetFrameRate(60);
}

void GUIManager::Start() { StartGUI(); }

core::GameObject* GUIManager::FirstPanelNamed(VelaScreenName screenName) const {
    for (const auto& panel : panels)
        if (const VelaScreen* screen = ScreenOf(panel.Get()); screen && screen->screenName == screenName)
            return panel.Get();
    return nullptr;
}

void GUIManager::StartGUI() {
    for (const auto& panel : panels)
        if (panel) panel->SetActive(false);
    navPanel.clear();

    core::GameObject* first = nullptr;
    for (const auto& panel : panels)
        if (const VelaScreen* screen = ScreenOf(panel.Get()); screen && screen->firstScreen) {
            first = panel.Get();
            break;
        }
    if (first) {
        navPanel.emplace_back(first);
        TraceScreen("push", first);
        if (ScreenOf(first)->screenName != defaultScreenName)
            if (core::GameObject* gamePlay = FirstPanelNamed(defaultScreenName)) {
                navPanel.emplace_back(gamePlay);
                TraceScreen("push", gamePlay);
            }
    } else if (core::GameObject* gamePlay = FirstPanelNamed(defaultScreenName)) {
        // No panel is marked as the first screen: the game-play screen is the bottom of the
        // stack, so the player still sees the level's display.
        core::Log::Warning("GUIManager: no screen panel is marked firstScreen; starting with the GamePlay panel");
        navPanel.emplace_back(gamePlay);
        TraceScreen("push", gamePlay);
    } else {
        core::Log::Warning("GUIManager: no screen panel is marked firstScreen and none is GamePlay; no screen is shown");
    }
    showCurrentPanel();
}

void GUIManager::showCurrentPanel() {
    core::GameObject* top = CURRENTPANEL();
    if (!top) return;
    top->SetActive(true);
    // The current screen is shown again: its buttons take a tap again (one tap, one action).
    RearmButtons(top);
}

void GUIManager::RearmButtons(core::GameObject* panel) {
    if (!panel) return;
    std::vector<core::GameObject*> stack{panel};
    while (!stack.empty()) {
        core::GameObject* o = stack.back();
        stack.pop_back();
        for (core::Button* b : o->GetComponents<core::Button>()) b->Rearm();
        for (core::GameObject* child : o->children()) stack.push_back(child);
    }
}

void GUIManager::OpenScreenExplicitly(VelaScreenName screenName) {
    core::GameObject* target = FirstPanelNamed(screenName);
    if (navPanel.empty()) return;
    if (!target) {
        // Nothing to show: the current screen stays, and the log says which panel is missing.
        core::Log::Warning("GUIManager: no screen panel is registered as " + NameOf(screenName) +
                           "; add one under a canvas with a VelaScreen of that name");
        return;
    }
    // By object name: a panel whose object shares the current one's name counts as already open.
    const core::GameObject* top = CURRENTPANEL();
    if (top && top->name == target->name) return;
    OpenScreen(target);
}

void GUIManager::OpenScreen(core::GameObject* panel) {
    const VelaScreen* screen = ScreenOf(panel);
    if (!screen) {
        core::Log::Warning("GUIManager: OpenScreen was given " +
                           (panel ? "'" + panel->name + "', which has no VelaScreen" : std::string("no panel")) +
                           "; nothing is opened");
        return;
    }
    const bool fullScreen = screen->fullScreen;
    // The first registered panel of that screen is always the one used.
    core::GameObject* registered = FirstPanelNamed(screen->screenName);
    if (!registered) {
        core::Log::Warning("GUIManager: '" + panel->name + "' (" + NameOf(screen->screenName) +
                           ") is not a registered screen panel; put it directly under an active canvas");
        return;
    }
    // A finger held on the play field or on a control under the new screen is let go: a stroke
    // must not cut behind the screen when it is released.
    gameObject()->world().CancelTouch();
    // On an empty stack there is nothing to hide; the screen simply opens.
    if (fullScreen)
        if (core::GameObject* top = CURRENTPANEL()) top->SetActive(false);
    navPanel.emplace_back(registered);
    TraceScreen("push", registered);
    showCurrentPanel();
}

void GUIManager::Back() {
    if (navPanel.empty()) return;
    core::GameObject* top = navPanel.back().Get();
    navPanel.pop_back();
    TraceScreen("pop", top);
    if (top) top->SetActive(false);
    showCurrentPanel();
}

core::GameObject* GUIManager::CURRENTPANEL() const { return navPanel.empty() ? nullptr : navPanel.back().Get(); }

VelaScreenName GUIManager::CURRENTSCREENNAME() const {
    const VelaScreen* screen = ScreenOf(CURRENTPANEL());
    return screen ? screen->screenName : defaultScreenName;
}
