#pragma once
#include <string>

#include "core/Component.h"

// Names the operation a scene button is bound to ("Button_PlayNextLevelClicked",
// "Button_StarClicked(3)"), next to the core::Button on the same object. The bound function
// itself cannot be read back, so tools and traces read this name instead.
class ButtonAction : public core::Behaviour<ButtonAction> {
public:
    std::string action;

    ButtonAction() = default;
    explicit ButtonAction(std::string name) : action(std::move(name)) {}
};
