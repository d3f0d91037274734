#include "physics/Physics2D.h"

#include <string>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"

namespace core {

namespace {

bool ValidLayer(int layer) { return layer >= 0 && layer < Physics2D::kLayerCount; }

} // namespace

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics2D::IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                   "): physics layers are 0..31; the collision matrix is unchanged");
        return;
    }
    const uint32_t before = matrix[a];
    if (ignore) {
        matrix[a] &= ~(1u << b);
        matrix[b] &= ~(1u << a);
    } else {
        matrix[a] |= 1u << b;
        matrix[b] |= 1u << a;
    }
    if (matrix[a] == before) return;
    for (PhysicsWorld* w : PhysicsWorld::Instances()) w->RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return !LayersCollide(a, b);
}

void Physics2D::ResetLayerCollisionMatrix() {
    bool changed = false;
    for (uint32_t& row : matrix) {
        changed |= row != ~0u;
        row = ~0u;
    }
    if (!changed) return;
    for (PhysicsWorld* w : PhysicsWorld::Instances()) w->RefilterAll();
}

} // namespace core
