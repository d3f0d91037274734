#pragma once
#include "core/Component.h"

// The trigger zone above the blender: a piece entering it moves from the item layer to the
// progressed layer. It reports no progress; progress comes only from the blender.
class ProgressDetector : public core::Behaviour<ProgressDetector> {
public:
    void OnTriggerEnter2D(core::Collider2D* other) override;
};
