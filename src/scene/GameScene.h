#pragma once
#include "core/Math.h"

namespace core {
class World;
}
class GameRuntime;

// The game scene, build index 0, as code. Every level change reloads it, so Build runs on
// every load: the app-lifetime managers it makes again remove themselves, everything else is
// the new level's.
//
// World layout (y up, camera half-height kCameraSize centred at kCameraY): the level area is x -2.8..2.8,
// y -2.5..4.8, between side walls whose faces are at +-kWallInnerX; a chute below it guides the
// pieces from the walls into the blender's jug, whose rim is at kBlenderRimY; the HUD sits above y 4 and the test-ads banner strip below kBannerTopY, where
// nothing of the play is.
class GameScene {
public:
    static constexpr int kBuildIndex = 0;
    static constexpr const char* kLevelTemplatesName = "LevelTemplates";

    static constexpr float kCameraSize = 5.3f;        // half the visible height in world units
    static constexpr float kCameraY = 0.1f;           // the view's centre, a little above the origin
    static constexpr float kBlenderRimY = -3.35f;     // the jug's mouth
    static constexpr float kBlenderFloorY = -3.65f;   // top of the blender's collider
    static constexpr float kProgressZoneTopY = -2.6f; // pieces below this have passed the zone
    static constexpr float kWaterFloorY = -4.38f;     // the liquid collects on this
    static constexpr float kJugHalfWidth = 1.95f;
    static constexpr float kWallInnerX = 2.86f;       // the side walls' faces, just inside the view
    static constexpr float kChuteTopY = -2.55f;       // where the chute meets the side walls
    static constexpr int kWaterParticles = 300;
    static constexpr int kAudioPlayers = 10;
    // Physics layers of the scene besides the items' 10 and 18.
    static constexpr int kWaterLayer = 4;
    static constexpr int kJugLayer = 5;

    static void Build(core::World& world, GameRuntime& runtime);
    // The collision matrix of the play field (a project-wide setting, applied by every load).
    static void ApplyCollisionMatrix();
};
