#pragma once
#include "core/GameObject.h"
#include "core/InstanceSlot.h"
#include "core/World.h"

// Registration of the feedback managers, which serve the whole run of the app although every
// level start reloads the scene.
//
// The first manager registers itself in `instance` and marks its scene object to survive scene
// loads. A manager that arrives with a reloaded scene while the first one still exists removes its
// own scene object (the removal takes effect at the end of the frame) and answers false: it must do
// nothing else. It is deliberately not marked to survive: the world keeps the whole top-level
// object of whatever it marks, so marking a copy that is about to go would keep the reloaded
// scene's enclosing object alive for good.
template <class T>
bool RegisterForWholeRun(core::InstanceSlot<T>& instance, T* self) {
    core::GameObject* object = self->gameObject();
    if (!instance) {
        instance = self;
    } else if (instance.Get() != self) {
        object->world().Destroy(object);
        return false;
    }
    object->world().DontDestroyOnLoad(object);
    return true;
}
