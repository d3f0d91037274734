/*
 * Edits and reads the layer matrix stored in the current world, and has existing contacts filtered
 * again when an edit changed something. Without a current world nothing is changed.
 */
#include "physics/Physics2D.h"

#include <string>

#include "core/Log.h"
#include "core/World.h"
#include "physics/PhysicsWorld.h"

namespace core {

namespace {

bool ValidLayer(int layer) { return layer >= 0 && layer < Physics2D::kLayerCount; }

// Fixtures keep the filter result of their last contact test: after a change they are tested
// again, and resting pairs woken, at the next step.
void Refilter(World& world) {
    // A world without a physics system has nothing to filter again; the edited matrix stays stored
    // in it.
    if (PhysicsWorld* physics = world.FindSystem<PhysicsWorld>()) physics->RefilterAll();
}

} // namespace

LayerCollisionMatrix& Physics2D::MatrixOf(World& world) { return world.Local<LayerCollisionMatrix>(); }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    World* world = World::Current();
    if (!ValidLayer(a) || !ValidLayer(b) || !world) {
        Log::Error("Physics2D::IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) + "): " +
                   (world ? "physics layers are 0..31" : "there is no world") + "; the collision matrix is unchanged");
        return;
    }
    uint32_t* rows = MatrixOf(*world).rows;
    // Both rows of a pair are written together, so row a alone shows whether the pair changed.
    // Ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
    const uint32_t before = rows[a];
    if (ignore) {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    } else {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    }
    if (rows[a] != before) Refilter(*world);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    World* world = World::Current();
    // False is also the answer for an invalid layer or a missing world.
    if (!ValidLayer(a) || !ValidLayer(b) || !world) return false;
    return !MatrixOf(*world).Collide(a, b);
}

void Physics2D::ResetLayerCollisionMatrix() {
    World* world = World::Current();
    if (!world) return;
    LayerCollisionMatrix& matrix = MatrixOf(*world);
    bool changed = false;
    for (uint32_t row : matrix.rows) changed |= row != ~0u;
    if (!changed) return;
    matrix.Reset();
    Refilter(*world);
}

} // namespace core
