#pragma once

namespace core {
class GameObject;
class World;
} // namespace core

// The play field of the game scene: the background, the side walls, the chute down to the
// blender's jug, the progress zone, the blender with its turning blades and its shredder, the
// lost-piece collider, and the water that fills the jug.
class PlayField {
public:
    static void Build(core::World& world);
    // The water particles, switched off in the jug, with the manager and the liquid renderer.
    static void BuildWater(core::World& world);

private:
    static void BuildBlades(core::World& world, core::GameObject* field);
};
