/*
 * Tests what becomes of cut pieces: the blender consumes them, the lost collider removes them, the
 * progress zone changes their layer and the shredder cuts them again. Most tests make loose pieces
 * with a chosen area, hand them to a zone with Touch, and advance the clock past the 0.2 s between
 * contact and consumption. The share counted is the piece's area divided by the level's, which
 * SetUp fixes at 10. Two tests let pieces really fall and three run a shredder against its
 * interval; these load the scene again, which replaces that level.
 */
#include <functional>
#include <vector>

#include "CuttingScene.h"

using namespace cutting;

namespace {

class BlenderTest : public CuttingScene {
protected:
    // The order matters: Load creates the level whose area is set here, and the records are
    // cleared last so that nothing from loading counts.
    void SetUp() override {
        CuttingScene::SetUp();
        Load();
        // A level of known area: every share below is a plain fraction of 10.
        Gm().currentLevel->totalArea = 10;
        ClearRecords();
    }
    bool Pending(core::GameObject* piece) const { return piece->activeSelf(); }
};

// ---- the size rule --------------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    double ratio; // of the whole item
    float sliceMinPercentage;
    int rounded;
    bool consumed; // with the chance switched off
};

TEST_F(BlenderTest, ThePiecesSizeRoundsHalfToEvenBeforeTheSmallPieceRule) {
    // 0.125 and 0.375 are exact in binary, so these are true ties: half to even gives 12 and 38. A
    // piece is small only when its rounded size is strictly below the minimum, so 20 against 20 is
    // not.
    const SizeCase cases[] = {
        {"19.6 % rounds to 20: not small", 0.196, 20, 20, false},
        {"19.4 % rounds to 19: small", 0.194, 20, 19, true},
        {"12.5 % counts as 12", 0.125, 13, 12, true},
        {"12.5 % is not 13", 0.125, 12, 12, false},
        {"37.5 % counts as 38", 0.375, 38, 38, false},
        {"37.5 % is small below 39", 0.375, 39, 38, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Destroyer::SizePercentage(c.ratio * 8.0, 8.0), c.rounded);
        Blender().sliceMinPercentage = c.sliceMinPercentage;
        Blender().instantDestroyProbability = 1; // a draw from 1 to 100 is never below 1
        core::GameObject* piece = MakePiece(c.ratio * 8.0, 8.0);
        const float before = Gm().percentCompleted;
        Touch(Blender(), piece);
        Advance(0.25);
        EXPECT_EQ(!piece->activeSelf(), c.consumed);
        // The share uses the true area, not the rounded size: 0.194 * 8 = 1.552 of 10 adds 15.52
        // %. Progress adds up over the cases, hence the difference.
        EXPECT_NEAR(Gm().percentCompleted - before, c.consumed ? float(c.ratio * 8.0 / 10 * 100) : 0.0f, 1e-4f);
    }
}

TEST_F(BlenderTest, LargerPiecesAreConsumedWhenTheDrawFromOneToAHundredIsBelowTheThreshold) {
    struct Case {
        const char* name;
        // A draw must be below it, so a threshold T consumes T - 1 in 100: 30 gives about 290 of
        // 1000, and 100 about 990. The bounds leave room for chance.
        int threshold;
        int minConsumed, maxConsumed; // of 1000 contacts
    };
    const Case cases[] = {
        {"1: never", 1, 0, 0},
        {"101: always", 101, 1000, 1000},
        {"100: all but the draws of 100", 100, 975, 999},
        {"30 (the default): about 29 in 100", 30, 250, 330},
    };
    // No size is below 0, so the small-piece rule never applies and the draw alone decides.
    Blender().sliceMinPercentage = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Blender().instantDestroyProbability = c.threshold;
        std::vector<core::GameObject*> batch;
        for (int i = 0; i < 1000; ++i) batch.push_back(MakePiece(4, 8)); // half their item: never small
        for (core::GameObject* piece : batch) Touch(Blender(), piece);
        Advance(0.25);
        int consumed = 0;
        for (core::GameObject* piece : batch) {
            consumed += !piece->activeSelf();
            // Consumed pieces are only switched off, so they too must be destroyed; the Step below
            // carries that out before the next case.
            world->Destroy(piece);
        }
        EXPECT_GE(consumed, c.minConsumed);
        EXPECT_LE(consumed, c.maxConsumed);
        world->Step(kFrame);
    }
}

// ---- one piece, many contacts ---------------------------------------------------------------------

TEST_F(BlenderTest, APieceIsJudgedAtEveryNewContactButCountedOnceHoweverOftenItIsConsumed) {
    Blender().instantDestroyProbability = 1; // a large piece: never by chance
    core::GameObject* piece = MakePiece(4, 8); // 50 % of its item, 40 % of the level
    Touch(Blender(), piece);
    Advance(0.3);
    EXPECT_TRUE(piece->activeSelf()) << "not consumed: it stays where it is";
    // A judged piece is recorded even when it is spared.
    EXPECT_EQ(Blender().slicedObject.Get(), piece);
    EXPECT_DOUBLE_EQ(Blender().slicedObjectArea, 4);

    Blender().instantDestroyProbability = 101; // the next contacts consume it, twice within the delay
    // Contacts at 0 and 0.1 s are due at 0.2 and 0.3 s. At 0.15 s both have thrown their two
    // effects and neither has consumed; the second then finds the piece switched off and must add
    // nothing.
    Touch(Blender(), piece);
    Advance(0.1);
    Touch(Blender(), piece);
    Advance(0.05);
    EXPECT_EQ(ActiveBlenderEffects(), 4) << "particles at once, for each consumption judged";
    Advance(0.3);
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 40) << "the piece's share once, never twice";
    EXPECT_EQ(SoundCount("SHRED"), 1u);
    EXPECT_EQ(haptics.Count(core::HapticPreset::Success), 1u);
    EXPECT_EQ(WaterManager::Instance->currentCount, 8) << "its water once: 40 % of 20 particles";
}

TEST_F(BlenderTest, ConsumingAPieceSwitchesItOffThenAddsWaterProgressSoundAndHapticInOrder) {
    core::GameObject* piece = MakePiece(1, 8); // small: always consumed
    Touch(Blender(), piece);
    Advance(0.15);
    EXPECT_TRUE(piece->activeSelf()) << "consumed 0.2 s after the contact";
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    Advance(0.1);
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_FALSE(piece->IsMarkedForDestroy()) << "switched off, not destroyed";
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 10);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"SHRED"});
    EXPECT_EQ(haptics.soundsBefore, std::vector<size_t>{1}) << "the success haptic follows the sound";
    EXPECT_EQ(WaterManager::Instance->currentCount, 2);
}

TEST_F(BlenderTest, APieceCutDuringItsDelayIsNotCountedButItsPiecesAreJudgedOnTheirOwn) {
    core::GameObject* piece = MakePiece(0, 8);
    // A loose piece may have an area unlike its outline. Here the two must agree, so that the
    // areas of the halves add up to 0.36 of 10, which is 3.6 %.
    piece->GetComponent<Item>()->currentArea = 0.36; // its outline: 0.6 x 0.6
    Touch(Blender(), piece);
    Advance(0.1);
    core::SliceResult cut = core::Slicer::LinearCut(*piece->GetComponent<core::Sliceable2D>(), {{0, 5}, {0, -5}}, true);
    ASSERT_EQ(cut.newObjects.size(), 2u);
    Advance(0.2);
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0) << "the cut piece is gone: nothing counted";
    EXPECT_TRUE(Sounds().empty());
    for (auto& p : cut.newObjects) Touch(Blender(), p.Get());
    Advance(0.25);
    EXPECT_NEAR(Gm().percentCompleted, 3.6f, 1e-4f) << "its two pieces, each at its own contact";
}

TEST_F(BlenderTest, ObjectsOnOtherLayersAreIgnoredByTheBlenderAndTheLostCollider) {
    for (int layer : {0, 9, 11, 17, 19}) {
        SCOPED_TRACE(layer);
        core::GameObject* other = MakePiece(1, 8, layer);
        Touch(Blender(), other);
        Touch(LostZone(), other);
        Advance(0.3);
        EXPECT_TRUE(other->activeSelf());
        EXPECT_FALSE(other->IsMarkedForDestroy());
        // An empty slicedObject shows that the contact was turned away before judging, since a
        // spared piece would be recorded.
        EXPECT_FALSE(Blender().slicedObject);
        EXPECT_FALSE(LostZone().slicedObject);
    }
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    EXPECT_FLOAT_EQ(Gm().percentLost, 0);
}

TEST_F(BlenderTest, ALostPieceIsCountedAsLostAndRemoved) {
    for (int layer : {kItemLayer, kProgressedLayer}) {
        SCOPED_TRACE(layer);
        core::Ref<core::GameObject> piece = MakePiece(2.5, 8, layer);
        const float lostBefore = Gm().percentLost;
        Touch(LostZone(), piece.Get());
        // A loss counts at the contact, with no delay: 2.5 of 10 is 25 %.
        EXPECT_FLOAT_EQ(Gm().percentLost - lostBefore, 25);
        EXPECT_EQ(LostZone().slicedObject.Get(), piece.Get());
        EXPECT_DOUBLE_EQ(LostZone().slicedObjectArea, 2.5);
        // Destruction waits for the end of the frame, so the piece can still touch the zone, which
        // has to recognise that it was already counted.
        Touch(LostZone(), piece.Get()); // a second contact in the same frame
        EXPECT_FLOAT_EQ(Gm().percentLost - lostBefore, 25) << "counted once";
        world->Step(kFrame);
        EXPECT_FALSE(piece) << "destroyed";
    }
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    EXPECT_EQ(Gm().starsAchieved, 0);
    EXPECT_FLOAT_EQ(Gm().image_levelProgressBar->fillAmount(), 0);
}

TEST_F(BlenderTest, APieceAlreadyOnItsWayOutInThisFrameIsIgnoredByTheBlender) {
    struct Case {
        const char* name;
        std::function<void(core::GameObject*)> sendOff;
    };
    const Case cases[] = {
        {"lost in this frame", [this](core::GameObject* o) { Touch(LostZone(), o); }},
        {"cut in this frame",
         [](core::GameObject* o) {
             const core::SliceResult cut = core::Slicer::LinearCut(*o->GetComponent<core::Sliceable2D>(), {{0, 5}, {0, -5}}, true);
             EXPECT_EQ(cut.newObjects.size(), 2u);
         }},
    };
    Blender().instantDestroyProbability = 101; // whatever it judges, it consumes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Ref<core::GameObject> piece = MakePiece(1, 8); // small: always consumed when judged
        c.sendOff(piece.Get());
        // The piece still exists here and only its mark shows that it is leaving. With the
        // threshold at 101, judging it would surely consume it, so an unchanged score proves that
        // it was skipped.
        ASSERT_TRUE(piece->IsMarkedForDestroy());
        const float completedBefore = Gm().percentCompleted;
        Touch(Blender(), piece.Get());
        EXPECT_FALSE(Blender().slicedObject) << "not judged";
        EXPECT_EQ(ActiveBlenderEffects(), 0) << "no blender burst for it";
        Advance(0.3);
        EXPECT_FALSE(piece);
        EXPECT_FLOAT_EQ(Gm().percentCompleted, completedBefore);
        EXPECT_EQ(SoundCount("SHRED"), 0u);
        EXPECT_EQ(haptics.Count(core::HapticPreset::Success), 0u);
        EXPECT_EQ(WaterManager::Instance->currentCount, 0);
    }
}

TEST_F(BlenderTest, TheProgressZoneMovesOnlyItemLayerObjectsToTheProgressedLayer) {
    auto* zone = world->Find("ProgressZone")->GetComponent<ProgressDetector>();
    const std::pair<int, int> cases[] = {{kItemLayer, kProgressedLayer}, {kProgressedLayer, kProgressedLayer}, {0, 0}, {5, 5}};
    for (auto [from, to] : cases) {
        core::GameObject* o = MakePiece(1, 8, from);
        // The handler is called directly and takes a collider, so the object needs one; no physics
        // step is involved.
        auto* collider = o->AddComponent<core::BoxCollider2D>();
        zone->OnTriggerEnter2D(collider);
        EXPECT_EQ(o->layer, to) << "from layer " << from;
    }
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0) << "the zone reports no progress";
}

// ---- the real road: pieces fall through the zone into the blender --------------------------------

TEST_F(BlenderTest, CutPiecesFallThroughTheZoneIntoTheBlenderAndTheLevelIsWon) {
    itemGravity = 1;
    items = {ItemSpec{0.5f, 0.5f, {0, 0, 0}}};
    // This load replaces the level whose area SetUp fixed at 10, so shares now refer to the real
    // area of the item and its two halves make 100 %.
    Load();
    // A size never exceeds 100 %, so 101 makes the small-piece rule hold for both halves and
    // leaves nothing to the draw.
    Blender().sliceMinPercentage = 101; // every piece is small
    Swipe({-2, 0.2f}, {2, -0.2f});
    ASSERT_EQ(Gm().currentMoves, 9);
    core::GameObject* first = Pieces().front();
    Advance(0.5);
    EXPECT_EQ(first->layer, kItemLayer);
    Advance(1.5);
    EXPECT_FLOAT_EQ(Gm().percentLost, 0);
    EXPECT_NEAR(Gm().percentCompleted, 100, 1e-3f) << "both halves consumed, nothing twice";
    EXPECT_EQ(SoundCount("SHRED"), 2u);
    EXPECT_EQ(WaterOn(), 20) << "the whole level's water";
    // Names each piece left over instead of only failing a count.
    for (core::GameObject* piece : Pieces()) ADD_FAILURE() << piece->name << " still in play";
    Advance(3.5);
    EXPECT_EQ(TopScreen(), VelaScreenName::LevelComplete);
}

TEST_F(BlenderTest, APieceMissingTheBlenderFallsToTheLostCollider) {
    itemGravity = 1;
    items = {ItemSpec{0.5f, 0.5f, {5, 0, 0}}}; // outside the blender's width
    Load();
    Swipe({3, 0.1f}, {7, -0.1f});
    Advance(3);
    EXPECT_NEAR(Gm().percentLost, 100, 1e-3f);
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    EXPECT_TRUE(Pieces().empty());
}

// ---- the shredder --------------------------------------------------------------------------------

TEST_F(BlenderTest, TheShredderCutsAtOnceAndThenEveryInterval) {
    // Load builds the shredder from these settings, so they come first.
    withShredder = true;
    shredderFrom = {-3.5f, 0};
    shredderTo = {3.5f, 0};
    items = {ItemSpec{0.5f, 0.5f, {0, 0, 0}}};
    Load();
    EXPECT_EQ(Pieces().size(), 2u) << "the first cut comes with the scene's start";
    EXPECT_EQ(Gm().currentMoves, 10) << "the shredder spends no move";
    EXPECT_TRUE(Sounds().empty()) << "and plays nothing";
    EXPECT_EQ(KnifeOf()->gameObject()->position(), Knife::kParkedPosition) << "and leaves the knife alone";
    EXPECT_TRUE(world->Find("Shredder")->GetComponent<Shredder>()->IsInvoking("CUT"));
    // Pieces lying on the line are cut again at every interval: the line runs along their edge
    // now, so move one across it.
    core::GameObject* top = Pieces().front();
    top->SetPosition({0.7f, 0, 0});
    // 0.45 s is still short of the 0.5 s interval, and 0.55 s is past it. Only the moved piece
    // lies across the line then, so 1 + 2 = 3.
    Advance(0.45);
    EXPECT_EQ(Pieces().size(), 2u);
    Advance(0.1);
    EXPECT_EQ(Pieces().size(), 3u) << "the next cut at 0.5 s";
}

struct RepeatCase {
    const char* name;
    float interval;
    // 1 s holds 20 intervals of 0.05 s; one more or less allows for rounding. The cut at the start
    // is not in the count.
    int minCuts, maxCuts; // in the 100 frames (1 s) after the start
    std::vector<float> lines{2.0f}; // the heights of the shredder's lines
};

TEST_F(BlenderTest, AShredderWithoutAPositiveIntervalCutsOnlyAtItsStart) {
    const RepeatCase cases[] = {
        {"0: once", 0, 0, 0},
        {"negative: once", -0.5f, 0, 0},
        {"0.05 s: every fifth frame", 0.05f, 19, 21},
        // Two lines past every piece: a blind pick would cut the piece one time in three.
        {"0.05 s, lines past the pieces passed over: every fifth frame", 0.05f, 19, 21, {6.0f, 2.0f, -6.0f}},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        // A shredder of the test's own; every loose piece made below lies across y = 2.
        core::GameObject* shredderObject = world->CreateObject("Shredder");
        core::Ref<Shredder> shredder = shredderObject->AddComponent<Shredder>();
        for (float y : c.lines) {
            core::GameObject* a = world->CreateObject("CutStart", shredderObject);
            core::GameObject* b = world->CreateObject("CutEnd", shredderObject);
            a->SetPosition({-3.5f, y, 0});
            b->SetPosition({3.5f, y, 0});
            shredder->cutPoints.push_back(CutPoint{a, b});
        }
        // Must be set before the Step below, in which the shredder starts and sets up its repeats.
        shredder->cutInterval = c.interval;

        core::Ref<core::GameObject> first = MakePiece(1, 8);
        world->Step(kFrame);
        EXPECT_FALSE(first) << "cut in the frame the shredder starts";
        // A fresh piece across the line before every frame: a cut in that frame removes it.
        int cuts = 0;
        for (int i = 0; i < 100; ++i) {
            // A cut removes the original, so an empty handle after the step means one cut. Uncut
            // pieces are destroyed so that they do not pile up across the line.
            core::Ref<core::GameObject> piece = MakePiece(1, 8);
            world->Step(kFrame);
            if (!piece) ++cuts;
            else world->Destroy(piece.Get());
        }
        EXPECT_GE(cuts, c.minCuts);
        EXPECT_LE(cuts, c.maxCuts);
        EXPECT_EQ(shredder->IsInvoking("CUT"), c.interval > 0);
    }
}

TEST_F(BlenderTest, AtTimeScaleZeroTheShredderStandsStillAndConsumptionsWait) {
    withShredder = true;
    shredderFrom = {-3.5f, 0};
    shredderTo = {3.5f, 0};
    // At y = 3 the item is clear of the line, so the cut at the start misses it.
    items = {ItemSpec{0.5f, 0.5f, {0, 3, 0}}};
    Load();
    // Load has replaced the level, so the area is set again; the loose piece of 1 is then worth 10
    // %.
    Gm().currentLevel->totalArea = 10;
    core::GameObject* piece = MakePiece(1, 8);
    Touch(Blender(), piece);
    core::Time::SetTimeScale(0);
    core::Ref<core::GameObject> item = world->Find("Item0");
    item->SetPosition({0, 0, 0}); // now across the line
    // These 2 s would hold four intervals and ten delays if the clock ran.
    Advance(2);
    EXPECT_TRUE(item) << "no cut while the clock stands";
    EXPECT_EQ(Pieces().size(), 2u) << "the item and the loose piece";
    EXPECT_TRUE(piece->activeSelf()) << "the consumption waits";
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 0);
    core::Time::SetTimeScale(1);
    // Past both the 0.2 s delay and the 0.5 s interval, so the consumption and the next cut have
    // each happened once.
    Advance(0.55);
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_FLOAT_EQ(Gm().percentCompleted, 10);
    EXPECT_FALSE(item) << "cut again once the clock runs";
    EXPECT_EQ(Pieces().size(), 2u) << "its two halves; the loose piece is consumed";
}

} // namespace
