#pragma once
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "ui/VelaScreenName.h"

// Owns the screens of the game scene and the stack of open screens; the top one is current.
// A full-screen screen hides the current one when it opens; a pop-up lays over it. Showing a
// panel activates its object, which runs the screen's show handler.
class GUIManager : public core::Behaviour<GUIManager> {
public:
    static constexpr VelaScreenName defaultScreenName = VelaScreenName::GamePlay;
    static inline core::InstanceSlot<GUIManager> Instance;

    // Every registered panel, in registration order; built once at creation.
    std::vector<core::Ref<core::GameObject>> panels;
    // The open screens, bottom first; back() is the current screen.
    std::vector<core::Ref<core::GameObject>> navPanel;

    void Awake() override;
    void Start() override;

    void OpenScreenExplicitly(VelaScreenName screenName);
    void OpenScreen(core::GameObject* panel);
    void Back();

    // The panel on top of the stack; null while the stack is empty.
    core::GameObject* CURRENTPANEL() const;
    // The screen name of the top panel; the default screen's name while the stack is empty,
    // since then the player sees the play field with no screen over it.
    VelaScreenName CURRENTSCREENNAME() const;

    void StartGUI();
    void showCurrentPanel();
    // Every one-tap button of a panel takes taps again.
    static void RearmButtons(core::GameObject* panel);

private:
    core::GameObject* FirstPanelNamed(VelaScreenName screenName) const;
};
