#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Button;
class World;
} // namespace core

namespace replay {

// The buttons of the running scene as a player could reach them, and the names they go by.
class ButtonFinder {
public:
    // Every button that is enabled on an object active in the hierarchy, in scene order.
    static std::vector<core::Button*> ActiveButtons(const core::World& world);
    // The operation the button is bound to: the button's own action name, else the one the
    // scene gave it with a ButtonAction, else the button object's name.
    static std::string ActionOf(const core::Button& button);
    // Active buttons whose object is named `name` or whose action is `name`.
    static std::vector<core::Button*> Matching(const core::World& world, std::string_view name);
};

} // namespace replay
