#pragma once
#include "framework/VelaAppSettings.h"

namespace core {
class GameObject;
class World;
} // namespace core

// The scene's framework object, as the game scene sets it up: VelaUtilities, the ad adapter
// configured from the settings, push registration, the preloader canvas as a child (shown until
// the start-up hides it) and the "VELALOG" text that receives the ad start-up progress (kept
// invisible unless settings.showAdLog). The scene calls Build in its builder on every load; the
// copy a reload brings removes itself. Buttons that follow interstitial readiness are added to
// VelaUtilities::interstitialAdButtons by the scene.
class VelaFrameworkObject {
public:
    static constexpr const char* kName = "VelaUtilities";
    static core::GameObject* Build(core::World& world, const VelaAppSettings& settings);
};
