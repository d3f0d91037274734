/*
 * Bundles the headers the cutting tests need and turns the miniature scene into a googletest
 * fixture. The framework makes a new fixture object for each test, then calls SetUp, the test body
 * and TearDown in that order. The scene's settings and helpers are inherited, so a body assigns
 * and calls them as if they were its own.
 */
#pragma once
#include <gtest/gtest.h>

// What the cutting tests read and drive.
#include "art/Image.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/ParticleSystem.h"
#include "feedback/EffectsManager.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "feedback/WaterManager.h"
#include "game/CutPoint.h"
#include "game/Destroyer.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Knife.h"
#include "game/Level.h"
#include "game/LostPercentageDetector.h"
#include "game/PhysicsLayers.h"
#include "game/ProgressDetector.h"
#include "game/Shredder.h"
#include "game/SliceHook.h"
#include "game/StrokePreview.h"
#include "geometry/Polygon.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "physics/BoxCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"
#include "support/LevelTemplates.h"
#include "support/MiniGame.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace cutting {

using support::Box;
using support::ItemSpec;
using support::kBlue;
using support::kGreen;
using support::kRed;

// The miniature game scene (support::MiniGame) as a test fixture: each test sets the scene's
// settings, then Load()s it.
class CuttingScene : public ::testing::Test, public support::MiniGame {
protected:
    // Leaves loading to the test body, which may then load several times, for example once for
    // each row of a case table.
    void SetUp() override { Open(); }
    // Runs even when an ASSERT has ended the test body early, so the scene is closed however the
    // test went.
    void TearDown() override { Close(); }
};

} // namespace cutting
