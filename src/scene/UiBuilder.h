#pragma once
#include <functional>
#include <string>

#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/Math.h"
#include "render/Picture.h"
#include "ui/VelaScreenName.h"

class GameManager;
namespace core {
class Button;
class Image;
class Text;
class World;
} // namespace core

// The UI palette of the game's screens.
namespace palette {
constexpr core::Color kWhite{1, 1, 1, 1};
constexpr core::Color kInk{0.16f, 0.13f, 0.30f, 1};       // dark plum outlines of HUD text
constexpr core::Color kPanelText{0.36f, 0.22f, 0.12f, 1}; // warm brown on the cream panels
} // namespace palette

// A picture of the game's picture library by name.
core::Picture Pic(const char* name);

// Builds UI objects: every rectangle is placed by its centre relative to a point of its parent
// (`anchor`, 0..1 of the parent's size; `centre` in design pixels from it).
class UiBuilder {
public:
    explicit UiBuilder(core::World& world) : w(world) {}

    core::GameObject* Node(const std::string& name, core::GameObject* parent, core::Vec2 anchor, core::Vec2 centre,
                           core::Vec2 size);
    core::GameObject* Fill(const std::string& name, core::GameObject* parent);
    core::Image* Picture(const std::string& name, core::GameObject* parent, const char* picture, core::Vec2 anchor,
                         core::Vec2 centre, core::Vec2 size, core::Color tint = palette::kWhite);
    core::Text* Label(const std::string& name, core::GameObject* parent, const std::string& text, float fontSize,
                      core::Vec2 anchor, core::Vec2 centre, core::Vec2 size, core::Color color = palette::kWhite,
                      float outline = 0);
    // A dark layer over everything under a pop-up; it swallows touches, so no stroke starts
    // behind the pop-up and no control under it answers.
    void Dim(core::GameObject* panel, float alpha = 0.72f);
    // The cream pop-up card with its red title ribbon; returns the card.
    core::GameObject* Card(core::GameObject* panel, const std::string& title, core::Vec2 centre, core::Vec2 size);
    // A glossy button: its picture, an optional icon and label, the click sound, and the name of
    // the operation it runs.
    core::Button* MakeButton(const std::string& name, core::GameObject* parent, const char* picture, core::Vec2 anchor,
                             core::Vec2 centre, core::Vec2 size, const std::string& action, std::function<void()> run,
                             const char* icon = nullptr, const std::string& label = {}, float fontSize = 32);
    // A plain text control ("No thanks").
    core::Button* TextButton(const std::string& name, core::GameObject* parent, const std::string& text,
                             core::Vec2 anchor, core::Vec2 centre, core::Vec2 size, const std::string& action,
                             std::function<void()> run);
    // Makes `o` a button that plays the click and runs `run`; `action` names the operation (the
    // replay tool clicks buttons by it).
    core::Button* Bind(core::GameObject* o, const std::string& action, std::function<void()> run);
    // A control that stays on its screen (a switch, a rating star) and takes every tap.
    static core::Button* Repeatable(core::Button* button);

    // A screen panel under the canvas.
    core::GameObject* Panel(core::GameObject* canvas, const std::string& name, VelaScreenName screen, bool fullScreen,
                            bool first = false);

private:
    core::World& w;
};

// Button actions: a member of a component while it exists, of the level controller, or the
// screen stack's Back.
template <class T, class F>
std::function<void()> On(core::Ref<T> target, F member) {
    return [target, member] {
        if (T* t = target.Get()) (t->*member)();
    };
}
std::function<void()> OnGame(void (GameManager::*member)());
void Back();
