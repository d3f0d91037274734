/*
 * Keeps the enabled flag and forwards lifecycle and sequence requests to the world of the owning
 * object; without an owner there is no world to reach, so only the flag can change.
 */
#include "core/Component.h"

#include "core/GameObject.h"
#include "core/World.h"

namespace core {

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!owner || owner->IsMarkedForDestroy()) return;
    World& w = owner->world();
    if (value) {
        // On an inactive object only the flag changes; GameObject::RecomputeActive reads it on
        // activation.
        if (owner->activeInHierarchy() && awoken) w.EnableComponent(this);
    } else {
        w.DisableComponent(this);
    }
}

bool Component::IsActiveAndEnabled() const { return enabled && !removed && owner && owner->activeInHierarchy(); }

SequenceHandle Component::StartCoroutine(Sequence sequence) {
    if (!owner) return {};
    return owner->world().StartSequence(this, std::move(sequence));
}

void Component::StopCoroutine(SequenceHandle handle) {
    if (owner) owner->world().StopSequence(handle);
}

void Component::StopAllCoroutines() {
    if (owner) owner->world().StopSequencesOf(this);
}

} // namespace core
