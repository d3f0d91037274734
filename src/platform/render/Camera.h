#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Affine2.h"

namespace core {

class World;

// An orthographic camera looking down the z axis at the play field. It shows
// 2 * orthographicSize world units vertically and the screen's aspect horizontally (portrait
// 9:16: 5.625 units across for the default half-height of 5), centred on its object's position.
// Screen points are in the design space (origin top left, y down), like touches.
class Camera : public Behaviour<Camera> {
public:
    float orthographicSize = 5; // half the visible height in world units
    Color backgroundColor{0.16f, 0.18f, 0.24f, 1};

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The camera the game sees through: the first enabled one tagged "MainCamera", else the
    // first enabled camera, of the current world; nullptr when there is none.
    static Camera* main();
    static Camera* MainOf(const World& world);

    float aspect() const;
    float HalfWidth() const { return orthographicSize * aspect(); }
    Vec2 Centre() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(Vec3(screen)).XY(); }
    Vec2 WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(Vec3(world)).XY(); }
    // World to design-space pixels as one affine map.
    Affine2 WorldToScreenMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    std::vector<Camera*>* listedIn = nullptr; // the world's list while enabled
};

} // namespace core
