#pragma once
#include <unordered_map>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "core/Math.h"

namespace core {
class PolygonRenderer;
class Sliceable2D;
} // namespace core

// While a stroke is held (with moves left), the items it would cut if released now are outlined,
// so the player sees what the stroke will do before lifting the finger. It only looks: nothing is
// cut, no move is spent, no sound plays. Put it on the object of the stroke controller; the slice
// hook takes the outlines away before it cuts, so no piece inherits one.
class StrokePreview : public core::Behaviour<StrokePreview> {
public:
    static inline core::InstanceSlot<StrokePreview> Instance;

    float outlineWidth = 0.06f; // world units
    core::Color outlineColor{1, 1, 1, 0.9f};

    StrokePreview() = default;
    // A copy outlines nothing yet.
    StrokePreview(const StrokePreview& other)
        : Behaviour(other), outlineWidth(other.outlineWidth), outlineColor(other.outlineColor) {}

    void Awake() override { Instance = this; }
    void Update() override;
    void OnDisable() override { ClearAll(); }
    // Every outlined item back to its own look.
    void ClearAll();

    // The pieces outlined now (tests).
    size_t OutlinedCount() const { return outlined.size(); }
    bool IsOutlined(const core::GameObject* object) const;

private:
    struct Saved {
        core::Ref<core::PolygonRenderer> renderer;
        float width;
        core::Color color;
    };
    void Outline(core::PolygonRenderer& renderer);

    std::unordered_map<uint64_t, Saved> outlined; // by the renderer's id
    std::vector<core::Sliceable2D*> candidates;   // reused every frame
    std::vector<uint64_t> keep;
};
