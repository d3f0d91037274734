/*
 * Checks how a consumed piece turns into water particles that switch on one after another. Each
 * test makes pieces in the loaded scene, hands their item's colours and area to the water manager,
 * and advances game time before counting the particles that are on. The manager's count moves
 * during the call itself, while the objects switch on only after short delays, so the two are
 * checked separately. Total area and particle count are both 10, which makes a piece's area equal
 * its share in particles. A test that consumes again after a reload sets that total again first.
 */
#include <set>

#include "CuttingScene.h"

using namespace cutting;

namespace {

class WaterTest : public CuttingScene {
protected:
    void SetUp() override {
        CuttingScene::SetUp();
        // Has to stand before Load, so that the level comes up with ten drops under its manager.
        waterParticles = 10;
        Load();
        Gm().currentLevel->totalArea = 10; // a piece's share of particles is its area here
    }
    WaterManager& Water() const { return *WaterManager::Instance; }
    Item& ItemOf(core::GameObject* o) const { return *o->GetComponent<Item>(); }
    // What the blender hands the water for a consumed piece.
    void Consumed(core::GameObject* piece) const {
        const Item& item = ItemOf(piece);
        Water().GenerateParticles(item.colors, item.currentArea, Gm().currentLevel->totalArea);
    }
    core::GameObject* Drop(int k) const { return Water().waterParticles[size_t(k)]->gameObject(); }
};

TEST_F(WaterTest, TheManagerTakesItsChildrensSpritesInChildOrderAllOff) {
    ASSERT_EQ(Water().totalWaterParticles, 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(Drop(k)->name, "Drop" + std::to_string(k));
        EXPECT_FALSE(Drop(k)->activeSelf());
    }
    EXPECT_EQ(Water().currentCount, 0);
}

struct ShareCase {
    const char* name;
    double area;
    int particles;
};

TEST_F(WaterTest, ASharesParticleCountRoundsHalvesToEven) {
    // The area is the unrounded share here: 2.5 / 10 * 10 = 2.5. A tie goes to the even neighbour,
    // so 0.5 gives 0 and 2.5 gives 2, while 1.5 gives 2 and 3.5 gives 4. Rounding halves up would
    // fail on 0.5 and 2.5.
    const ShareCase cases[] = {
        {"0.49: none", 0.49, 0}, {"0.5: none", 0.5, 0}, {"0.51: one", 0.51, 1},
        {"1.5: two", 1.5, 2},    {"2.5: two", 2.5, 2},  {"3.5: four", 3.5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reload for each case the counts would add up from one case to the next.
        Load();
        Gm().currentLevel->totalArea = 10;
        core::GameObject* piece = MakePiece(c.area, 8);
        Consumed(piece);
        EXPECT_EQ(Water().currentCount, c.particles);
        Advance(0.06);
        EXPECT_EQ(WaterOn(), c.particles);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(Drop(k)->activeSelf(), k < c.particles) << "handed out in order";
    }
}

TEST_F(WaterTest, EachParticleShowsUpWithinAFewHundredthsOfASecondOfGameTime) {
    core::GameObject* piece = MakePiece(5, 8);
    Consumed(piece);
    EXPECT_EQ(WaterOn(), 0) << "not at once";
    core::Time::SetTimeScale(0);
    Advance(1);
    EXPECT_EQ(WaterOn(), 0) << "the delays are game time";
    core::Time::SetTimeScale(1);
    Advance(0.06);
    EXPECT_EQ(WaterOn(), 5);
}

TEST_F(WaterTest, PositionsPastTheLastParticleAreSkippedButStillCounted) {
    // The first piece takes positions 0 to 7 and the second 8 to 12. Only 8 and 9 exist, so three
    // positions switch nothing on, yet the count reaches 8 + 5 = 13.
    Consumed(MakePiece(8, 8));
    Consumed(MakePiece(5, 8));
    EXPECT_EQ(Water().currentCount, 13);
    Advance(0.06);
    EXPECT_EQ(WaterOn(), 10) << "cut at the last particle";
    Consumed(MakePiece(2, 8));
    EXPECT_EQ(Water().currentCount, 15) << "only the count moves once all are on";
    Advance(0.06);
    EXPECT_EQ(WaterOn(), 10);
}

TEST_F(WaterTest, EveryParticleDrawsItsOwnColourFromThePiecesItem) {
    core::GameObject* piece = MakePiece(10, 8);
    ItemOf(piece).colors = {kRed, kGreen, kBlue};
    Consumed(piece);
    // Holds the distinct colours drawn. With even draws from three colours, ten particles all
    // match about once in 19683 runs. The colours are read without advancing time, so they must be
    // set in the call, before the particles switch on.
    std::set<std::tuple<float, float, float>> seen;
    for (const auto& sprite : Water().waterParticles) {
        const core::Color c = sprite->color;
        EXPECT_TRUE(c == kRed || c == kGreen || c == kBlue);
        seen.insert({c.r, c.g, c.b});
    }
    EXPECT_GT(seen.size(), 1u) << "one draw per particle, not one per call";

    Load();
    Gm().currentLevel->totalArea = 10;
    core::GameObject* single = MakePiece(10, 8);
    ItemOf(single).colors = {kGreen};
    Consumed(single);
    for (const auto& sprite : Water().waterParticles) EXPECT_EQ(sprite->color, kGreen);
}

TEST_F(WaterTest, AParticleRemovedBeforeItsDelayEndsIsLeftAlone) {
    Consumed(MakePiece(3, 8));
    // The Ref can still be asked after the object is gone. Drop(1) must not be called again,
    // because it goes through the removed object's sprite.
    core::Ref<core::GameObject> removed = Drop(1);
    world->Destroy(removed.Get());
    Advance(0.06);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(Drop(0)->activeSelf());
    EXPECT_TRUE(Drop(2)->activeSelf());
}

TEST_F(WaterTest, EveryLevelStartsWithAFreshManager) {
    Consumed(MakePiece(4, 8));
    Advance(0.06);
    Load();
    EXPECT_EQ(Water().currentCount, 0);
    EXPECT_EQ(WaterOn(), 0);
    int managers = 0;
    // Adds one for each object that carries a manager; exactly one means the previous level's
    // manager went away with it.
    world->ForEachObject([&](core::GameObject* o) { managers += o->GetComponent<WaterManager>() != nullptr; });
    EXPECT_EQ(managers, 1);
}

} // namespace
