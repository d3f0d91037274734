#pragma once

namespace core {
class World;
}

// The play field of the game scene: the background, the side walls, the funnel down to the
// blender's jug, the progress zone, the blender and its shredder, the lost-piece collider, and
// the water that fills the jug.
class PlayField {
public:
    static void Build(core::World& world);
    // The water particles, switched off in the jug, with the manager and the liquid renderer.
    static void BuildWater(core::World& world);
};
