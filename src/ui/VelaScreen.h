#pragma once
#include "core/Component.h"
#include "ui/VelaScreenName.h"

// Marks a panel directly under a UI canvas as one of the game's screens.
class VelaScreen : public core::Behaviour<VelaScreen> {
public:
    VelaScreenName screenName = VelaScreenName::GamePlay;
    bool fullScreen = false;  // opening it hides the current screen
    bool firstScreen = false; // pushed first when the stack starts
};
