#pragma once

class GameRuntime;
namespace core {
class World;
}

// The app-lifetime feedback of the game scene: the sound manager with its players and the
// game's sound table, the haptics manager, and the effects manager with its pools, stains and
// templates. A reload brings copies that remove themselves; only the first ones are filled.
class SceneFeedback {
public:
    static void Build(core::World& world, GameRuntime& runtime);

private:
    static void BuildSoundManager(core::World& world, GameRuntime& runtime);
    static void BuildEffectsManager(core::World& world);
};
