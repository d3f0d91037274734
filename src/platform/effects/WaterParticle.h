#pragma once
#include <span>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Math.h"

namespace core {

class GameObject;
class SpriteRenderer;
class World;

// One particle of liquid: a small physics body (circle collider and rigidbody on the same object)
// and a sprite whose colour is the particle's colour. A particle is off until its object is
// switched on; from then on it moves under physics and the LiquidRenderer of its `liquid` draws
// it merged with its neighbours. The sprite only holds the colour: it does not draw by itself.
class WaterParticle : public Behaviour<WaterParticle> {
public:
    int liquid = 0;         // which LiquidRenderer draws it
    float strength = 1.0f;  // how much liquid it adds (1: one drop)

    WaterParticle() = default;
    WaterParticle(const WaterParticle& other);
    ~WaterParticle() override;

    // A ready particle object under `parent` at a world position: dynamic body with a circle of
    // `radius`, its sprite tinted `color`, switched off.
    static GameObject* Create(World& world, GameObject* parent, Vec2 position, float radius,
                              Color color = Color::White(), int layer = 0);

    // The sprite's colour (white without a sprite).
    Color color() const;
    Vec2 position() const;

    // Every switched-on particle of a world, in the order they were switched on.
    static std::span<WaterParticle* const> SwitchedOn(const World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unlist();
    SpriteRenderer* Sprite() const;

    mutable Ref<SpriteRenderer> sprite;
    std::vector<WaterParticle*>* listedIn = nullptr; // the world's list while switched on
};

} // namespace core
