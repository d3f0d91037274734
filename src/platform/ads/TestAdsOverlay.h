#pragma once
#include "core/Component.h"
#include "core/Handle.h"

namespace core {

class GameObject;
class Text;
class World;

// What the player sees of TestAdsSdk: a full-screen placeholder over the game while an ad is
// shown (with a countdown and then a close button for rewarded videos), and the banner strip at
// the bottom of the window. It is a UI canvas drawn above every other canvas; touches on the
// placeholder or the banner never reach the game under it. Only the desktop game makes one;
// tests and headless runs leave it out and the SDK works the same.
class TestAdsOverlay : public Behaviour<TestAdsOverlay> {
public:
    // Height of the banner strip in design pixels; the scene keeps the play field's controls
    // above it.
    static constexpr float kBannerHeight = 64;
    static constexpr int kCanvasOrder = 1000;

    // Builds the overlay on a new top-level object that survives scene loads.
    static GameObject* Create(World& world);

    Ref<GameObject> fullScreenAd;
    Ref<GameObject> banner;
    Ref<GameObject> closeButton;
    Ref<Text> title;
    Ref<Text> countdown;

    void Update() override;
};

} // namespace core
