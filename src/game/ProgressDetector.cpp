/*
 * The relabelling is one-way: an object already on the progressed layer fails the test and stays
 * there.
 */
#include "game/ProgressDetector.h"

#include "core/GameObject.h"
#include "game/PhysicsLayers.h"
#include "physics/Collider2D.h"

void ProgressDetector::OnTriggerEnter2D(core::Collider2D* other) {
    core::GameObject* o = other ? other->gameObject() : nullptr;
    if (o && o->layer == kItemLayer) o->layer = kProgressedLayer;
}
