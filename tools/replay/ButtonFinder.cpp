/*
 * Finds the buttons a player could press and the names they go by. Matching filters the list from
 * ActiveButtons and accepts a button by its object's name or by ActionOf, so one name may return
 * several. The pointers are borrowed from the scene and are good only while those buttons exist.
 */
#include "replay/ButtonFinder.h"

#include "core/GameObject.h"
#include "core/World.h"
#include "scene/ButtonAction.h"
#include "widgets/Button.h"

namespace replay {

std::vector<core::Button*> ButtonFinder::ActiveButtons(const core::World& world) {
    std::vector<core::Button*> buttons;
    world.ForEachObject([&](core::GameObject* o) {
        // An object marked for destruction can still be visited, so it is left out here.
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        for (core::Button* b : o->GetComponents<core::Button>())
            if (b->IsEnabled()) buttons.push_back(b);
    });
    return buttons;
}

std::string ButtonFinder::ActionOf(const core::Button& button) {
    if (!button.action.empty()) return button.action;
    const core::GameObject* o = button.gameObject();
    if (const auto* named = o->GetComponent<ButtonAction>(); named && !named->action.empty()) return named->action;
    return o->name;
}

std::vector<core::Button*> ButtonFinder::Matching(const core::World& world, std::string_view name) {
    std::vector<core::Button*> found;
    for (core::Button* b : ActiveButtons(world))
        if (b->gameObject()->name == name || ActionOf(*b) == name) found.push_back(b);
    return found;
}

} // namespace replay
