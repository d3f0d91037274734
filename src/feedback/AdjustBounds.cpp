#include "feedback/AdjustBounds.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "render/Camera.h"
#include "render/Screen.h"

void AdjustBounds::Start() {
    const core::Camera* camera = core::Camera::main();
    if (!camera) {
        core::Log::Warning("AdjustBounds: no camera in the scene; '" + gameObject()->name + "' stays where it is");
        return;
    }
    // Screen points have their origin at the top left, y down: the top-right corner is (width, 0).
    const core::Vec3 corner = camera->ScreenToWorldPoint(
        core::Vec3{static_cast<float>(core::Screen::width()), 0.0f, camera->gameObject()->position().z});
    screenBounds = core::Vec2{corner.x, corner.y};

    // The left edge is the mirror image of the right one about x = 0.
    myPosition = gameObject()->position();
    myPosition.x = boundType == BoundType::LEFT ? -screenBounds.x : screenBounds.x;
    gameObject()->SetPosition(myPosition);
}
