/*
 * Builds liquid particle objects and keeps a list of the switched-on ones for each world. Create
 * assembles the body, collider and disabled sprite on an object that it leaves inactive. OnEnable
 * enters the component in its world's list, and OnDisable or the destructor takes it out through
 * Unlist. The list holds plain pointers, so a component must leave it before its memory goes.
 */
#include "effects/WaterParticle.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/World.h"
#include "physics/CircleCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Picture.h"
#include "render/SpriteRenderer.h"

namespace core {

// The cached sprite and listedIn stay at their defaults: a copy has to find its own sprite and
// enter the list itself.
WaterParticle::WaterParticle(const WaterParticle& other)
    : Behaviour<WaterParticle>(other), liquid(other.liquid), strength(other.strength) {}

WaterParticle::~WaterParticle() { Unlist(); }

GameObject* WaterParticle::Create(World& world, GameObject* parent, Vec2 position, float radius, Color color,
                                  int layer) {
    GameObject* o = world.CreateObject("WaterParticle", parent);
    o->SetActive(false);
    o->layer = layer;
    o->SetPosition({position, 0.0f});
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetFreezeRotation(true);
    body->SetDrag(0.2f);
    auto* circle = o->AddComponent<CircleCollider2D>(radius);
    circle->SetFriction(0.05f);
    circle->SetDensity(1.0f);
    auto* s = o->AddComponent<SpriteRenderer>();
    if (Picture::Library()) s->picture = Picture::Named("water/blob");
    s->size = {radius * 2.0f, radius * 2.0f};
    s->color = color;
    s->SetEnabled(false); // the liquid draws it
    o->AddComponent<WaterParticle>();
    return o;
}

SpriteRenderer* WaterParticle::Sprite() const {
    if (SpriteRenderer* s = sprite.Get()) return s;
    if (!gameObject()) return nullptr;
    SpriteRenderer* s = gameObject()->GetComponent<SpriteRenderer>();
    sprite = s;
    return s;
}

Color WaterParticle::color() const {
    const SpriteRenderer* s = Sprite();
    return s ? s->color : Color::White();
}

Vec2 WaterParticle::position() const { return gameObject() ? gameObject()->position().XY() : Vec2{}; }

namespace {
// A world's switched-on particles, in the order they were switched on.
struct SwitchedOnList {
    std::vector<WaterParticle*> particles;
};
} // namespace

// The span views the live list, so switching particles on or off while walking it can invalidate
// it.
std::span<WaterParticle* const> WaterParticle::SwitchedOn(const World& world) {
    const SwitchedOnList* list = world.FindLocal<SwitchedOnList>();
    if (!list) return {};
    return list->particles;
}

void WaterParticle::Awake() {
    // Drawn merged by the liquid renderer, never as a lone sprite.
    if (SpriteRenderer* s = Sprite()) s->SetEnabled(false);
}

void WaterParticle::OnEnable() {
    if (listedIn) return;
    listedIn = &gameObject()->world().Local<SwitchedOnList>().particles;
    listedIn->push_back(this);
}

void WaterParticle::OnDisable() { Unlist(); }

void WaterParticle::Unlist() {
    // Erasing closes the gap and keeps the switch-on order of the rest. Clearing listedIn
    // afterwards makes a second call, as from the destructor after OnDisable, do nothing.
    if (listedIn) std::erase(*listedIn, this);
    listedIn = nullptr;
}

} // namespace core
