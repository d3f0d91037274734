/*
 * Keeps a per-world list of enabled cameras and maps points between world units and screen pixels.
 * OnEnable and OnDisable maintain the list that MainOf searches. Both point conversions go through
 * WorldToScreenMatrix, which is computed afresh on each call from the object's position and the
 * screen size, so the two directions agree.
 */
#include "render/Camera.h"

#include <algorithm>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"
#include "render/Screen.h"

namespace core {

namespace {
// A world's enabled cameras in the order they were enabled.
struct CameraList {
    std::vector<Camera*> cameras;
};
} // namespace

// listedIn is left null, so a copy of an enabled camera is unlisted until its own OnEnable.
Camera::Camera(const Camera& other)
    : Behaviour<Camera>(other), orthographicSize(other.orthographicSize), backgroundColor(other.backgroundColor) {}

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
    if (listedIn) return;
    listedIn = &gameObject()->world().Local<CameraList>().cameras;
    listedIn->push_back(this);
}

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist() {
    if (listedIn) std::erase(*listedIn, this);
    listedIn = nullptr;
}

Camera* Camera::main() {
    World* world = World::Current();
    return world ? MainOf(*world) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    const CameraList* list = world.FindLocal<CameraList>();
    if (!list) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : list->cameras) {
        GameObject* o = c->gameObject();
        if (!o || o->IsMarkedForDestroy()) continue;
        if (o->tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const { return Screen::aspect(); }

Vec2 Camera::Centre() const {
    GameObject* o = gameObject();
    return o ? o->position().XY() : Vec2{};
}

Affine2 Camera::WorldToScreenMatrix() const {
    // The floor keeps the division below finite when the size is zero or negative.
    const float h = std::max(orthographicSize, 1e-4f);
    // With a screen height of 1920 and a half-height of 5 this is 960 / 5 = 192 pixels per unit.
    const float pxPerUnit = float(Screen::height()) * 0.5f / h;
    const Vec2 c = Centre();
    // x grows right on both; y flips because the screen's y points down.
    return {pxPerUnit, 0, 0, -pxPerUnit, float(Screen::width()) * 0.5f - c.x * pxPerUnit,
            float(Screen::height()) * 0.5f + c.y * pxPerUnit};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 w = WorldToScreenMatrix().Inverse().Apply(screen.XY());
    return {w.x, w.y, 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 s = WorldToScreenMatrix().Apply(world.XY());
    return {s.x, s.y, 0};
}

} // namespace core
