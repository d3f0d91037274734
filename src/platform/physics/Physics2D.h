#pragma once
#include <cstdint>

namespace core {

// Project-wide physics settings: which of the 32 physics layers collide with which. Every layer
// collides with every other until told otherwise. Changes take effect at the next physics step of
// every physics world, including for bodies that are touching right now.
class Physics2D {
public:
    static constexpr int kLayerCount = 32;

    // Layers outside 0..31 are reported in the log and ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Back to "everything collides" (scene set-up and tests start from here).
    static void ResetLayerCollisionMatrix();

    // Fast check used by the contact filter; both layers must already be in 0..31.
    static bool LayersCollide(int layerA, int layerB) { return (matrix[layerA] >> layerB) & 1u; }

private:
    static inline uint32_t matrix[kLayerCount] = {
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
        ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};

} // namespace core
