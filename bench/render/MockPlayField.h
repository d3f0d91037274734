#pragma once
#include "art/PictureLibrary.h"
#include "core/World.h"

// A play field as the game shows it mid-level: background, blender, `pieces` cut pieces of
// items scattered over the field, the HUD, and optionally the level-complete pop-up.
struct MockPlayField {
    static void Build(core::World& world, art::PictureLibrary& library, int pieces, bool levelComplete);
};
