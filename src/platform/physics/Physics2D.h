#pragma once
#include <cstdint>

namespace core {

class World;

// Which of the 32 physics layers collide with which, in one world. Every layer collides with
// every other until told otherwise.
struct LayerCollisionMatrix {
    static constexpr int kLayerCount = 32;
    uint32_t rows[kLayerCount];
    LayerCollisionMatrix() { Reset(); }
    void Reset() {
        for (uint32_t& row : rows) row = ~0u;
    }
    // Both layers must already be in 0..31.
    bool Collide(int layerA, int layerB) const { return (rows[layerA] >> layerB) & 1u; }
};

// The physics settings of the current world (World::Current()): its layer collision matrix.
// Changes take effect at the next physics step, including for bodies that are touching right now.
class Physics2D {
public:
    static constexpr int kLayerCount = LayerCollisionMatrix::kLayerCount;

    // Layers outside 0..31 are reported in the log and ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Back to "everything collides" (scene set-up and tests start from here).
    static void ResetLayerCollisionMatrix();

    // The matrix of a world (made on first use).
    static LayerCollisionMatrix& MatrixOf(World& world);
};

} // namespace core
