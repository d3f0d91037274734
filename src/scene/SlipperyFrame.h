#pragma once
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Math.h"

namespace core {
class Collider2D;
class GameObject;
class Rigidbody2D;
} // namespace core

// Nothing stays on the play field's frame (its side walls, chute and jug walls): the frame has no
// friction, and a cut piece that lies still on one of its `parts` for `restSeconds` (propped on a
// wall by scenery, wedged by its own shape) hops off it, turning, so it comes loose and goes on
// down to the blender; a piece that hops loses its grip (its friction), and one that falls back
// into the same place hops higher the next time. A
// piece lies on the frame when the frame bears at least `bearing` of its weight; one lying on
// scenery or on an item that merely touches a wall is where the level put it. Uncut items are
// left alone: where they lie is the level's design.
class SlipperyFrame : public core::Behaviour<SlipperyFrame> {
public:
    std::vector<core::Ref<core::Collider2D>> parts;
    float restSeconds = 0.5f;
    float stillSpeed = 0.25f; // world units a second: slower than this counts as lying still
    float push = 2.5f;        // world units a second: the hop off the part
    float spin = 360.0f;      // degrees a second it turns as it hops
    float bearing = 0.08f;    // share of a piece's weight the frame must bear for it to lie on it

    SlipperyFrame() = default;
    // Rest times belong to this frame, never to a copy.
    SlipperyFrame(const SlipperyFrame& other)
        : Behaviour<SlipperyFrame>(other), parts(other.parts), restSeconds(other.restSeconds),
          stillSpeed(other.stillSpeed), push(other.push), spin(other.spin), bearing(other.bearing) {}

    void Update() override;
    void RemapReferences(const core::CloneMap& map) override;

private:
    // A piece against the frame this frame.
    struct Touch {
        uint64_t key = 0;
        core::Rigidbody2D* body = nullptr;
        core::Vec2 normal;  // off the frame, towards the piece
        float impulse = 0;  // the frame's push on it in the last physics step
    };
    struct Rest {
        uint64_t key = 0;
        float seconds = 0; // it has rested
        int hops = 0;      // it was given
        float away = 0;    // seconds since it last lay on the frame
    };
    bool IsPart(const core::Collider2D* c) const;
    // Kept between frames so a steady frame allocates nothing.
    std::vector<Touch> touches;
    std::vector<Rest> resting, next;
    std::vector<uint64_t> slipped; // pieces that hopped this frame
};
