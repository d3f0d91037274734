#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"

namespace core {
class SpriteRenderer;
}

// Turns the blender's blades, seen from the side: each blade sprite (pivot at its root) is
// posed every frame along its tip's circle, foreshortened as it turns towards or away from the
// viewer, the far blades darker. The blades idle slowly and spin up while pieces go in (while the
// liquid `liquid` grows), then slow down again; the blur shows at speed.
class BlenderBlades : public core::Behaviour<BlenderBlades> {
public:
    static constexpr int kBlades = 4;

    std::vector<core::Ref<core::SpriteRenderer>> blades; // kBlades of them, children of this object
    core::Ref<core::SpriteRenderer> blur;
    int liquid = 0;
    float length = 0.62f;      // world units from the hub to a tip
    float width = 0.16f;       // a blade's thickness
    float tilt = 0.16f;        // how far the circle of the tips is seen from above (share of its radius)
    float idleSpeed = 0.7f;    // turns a second
    float fullSpeed = 5.0f;    // turns a second while pieces go in
    float spinUp = 8.0f;       // how quickly the speed follows (1/s) while it rises
    float spinDown = 1.2f;     // ... and while it falls
    float holdSeconds = 0.8f;  // full speed lasts this long after the liquid last grew

    float speed = 0;           // turns a second now
    float angle = 0;           // of the first blade, radians

    void Start() override;
    void Update() override;
    // Poses the blades for `angle` (tests call it directly).
    void Pose();

private:
    size_t liquidSeen = 0;
    float hold = 0;
};
