#pragma once
#include "core/Handle.h"
#include "scene/UiBuilder.h"

struct VelaAppSettings;
namespace core {
class Image;
class Text;
class World;
} // namespace core

// The canvas of the game scene: the HUD on the game-play panel, one panel for every screen with
// its behaviour and controls, and the screen stack that opens them.
class ScreenPanels {
public:
    // What the level controller shows its play state on.
    struct Hud {
        core::Ref<core::Text> title, moves, requiredStars;
        core::Ref<core::Image> bar, star1, star2, star3, movesBadge;
    };

    static Hud Build(core::World& world, const VelaAppSettings& settings);

private:
    static Hud BuildHud(UiBuilder& ui, core::GameObject* panel, core::Ref<core::GameObject> settingsPanel);
    static void BuildSettings(UiBuilder& ui, core::GameObject* panel, const VelaAppSettings& settings);
    static void BuildLevelComplete(UiBuilder& ui, core::GameObject* panel);
    static void BuildOutOfMoves(UiBuilder& ui, core::GameObject* panel);
    static void BuildLevelFail(UiBuilder& ui, core::GameObject* panel);
    static void BuildPopUpMessage(UiBuilder& ui, core::GameObject* panel);
    static void BuildRating(UiBuilder& ui, core::GameObject* panel, const VelaAppSettings& settings);
    static void BuildLoader(UiBuilder& ui, core::GameObject* panel);
};
