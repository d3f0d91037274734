/*
 * Checks where the area figures of levels and items come from and how they fare through copying
 * and cutting. Tests mostly build an inactive template, on which no creation logic runs, and let
 * CreateLevel make an active copy; the items' areas and the level's total can be read as soon as
 * that call returns. Cutting tests then slice an item of the live copy and step the world, since
 * the cut object goes only at the end of the frame. The total keeps its value from creation, while
 * each piece carries its own area and that of the whole item.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameObject.h"
#include "core/World.h"
#include "core/Log.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Level.h"
#include "physics/PolygonCollider2D.h"
#include "slicing/Sliceable2D.h"
#include "slicing/Slicer.h"
#include "support/LevelTemplates.h"

using namespace core;
using namespace support;

namespace {

class LevelModelTest : public ::testing::Test {
protected:
    World world;

    // A world segment through the object's local line x = localX (crossing the whole item).
    static geom::Segment VerticalCutAt(const GameObject& object, float localX) {
        // Both ends go through the object's transform, so the cut follows its position, rotation
        // and scale. 50 units to either side is far beyond the items used here, which are at most
        // 2 units high.
        const Vec2 a = object.TransformPoint({localX, -50});
        const Vec2 b = object.TransformPoint({localX, 50});
        return {{a.x, a.y}, {b.x, b.y}};
    }
    // Returns raw pointers in the slicer's order, valid only while the pieces live; a test that
    // cares which piece is which has to sort them.
    static std::vector<GameObject*> Pieces(const SliceResult& r) {
        std::vector<GameObject*> out;
        for (const auto& ref : r.newObjects) out.push_back(ref.Get());
        return out;
    }
};

TEST_F(LevelModelTest, TotalCountsOnlyDirectItemChildrenOfItemsInWorldSpace) {
    GameObject* root = world.CreateObject("Level");
    // Switched off before Level is added, so that the template's own creation logic does not run.
    // The checks at the end of the test rely on this.
    root->SetActive(false);
    root->SetLocalScale({2, 2, 1}); // world areas are four times the local ones
    root->SetLocalRotation(25);
    root->SetLocalPosition({3, -1, 0});
    root->AddComponent<Level>();
    GameObject* items = world.CreateObject("Items", root);
    GameObject* a = AddItem(world, items, "A", 1.0f, {-3, 0, 0});           // local area 4
    GameObject* notAnItem = world.CreateObject("Decoration", items);         // outline but no Item
    // Its local area is 100, or 400 in the world, so counting it by mistake could not hide within
    // the tolerance.
    notAnItem->AddComponent<Sliceable2D>()->SetOutline(Square(5));
    AddItem(world, a, "NestedInA", 0.5f, {0, 2, 0});                         // below an item: not counted
    GameObject* b = AddItem(world, items, "B", 0.5f, {3, 0, 0});            // local area 1
    b->SetLocalScale({3, 1, 1});                                             // local area 3
    GameObject* hidden = AddItem(world, items, "Hidden", 0.5f, {0, 4, 0});  // inactive, still a direct child
    hidden->SetActive(false);
    AddItem(world, root, "OutsideItems", 2.0f);                              // not under "Items"

    GameObject* created = CreateLevel(world, root);
    const Level* level = created->GetComponent<Level>();
    // A has 4, B has 1 stretched to 3 and Hidden has 1: local sum 8, times 2 x 2 for the root's
    // scale, gives 32. Rotation and position do not change an area.
    EXPECT_NEAR(level->totalArea, 4.0 * (4 + 3 + 1), 1e-4);
    ASSERT_EQ(level->items.size(), 3u);
    const std::vector<std::string> expected{"A", "B", "Hidden"};
    // The list is expected in the order in which the children were created, and an inactive item
    // keeps its place in it.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(level->items[i]);
        EXPECT_EQ(level->items[i]->gameObject()->name, expected[i]);
        EXPECT_NE(level->items[i]->gameObject()->Root(), root) << "the copy lists its own items";
    }
    // The template never ran its creation logic.
    EXPECT_EQ(root->GetComponent<Level>()->totalArea, 0);
    EXPECT_TRUE(root->GetComponent<Level>()->items.empty());
}

TEST_F(LevelModelTest, BonusTemplateKeepsItsStoredItemsAndTheCopyListsItsOwn) {
    GameObject* bonus = MakeTemplate(world, "Bonus", LevelType::BONUS, 1, 0, {1.0f, 0.5f});
    // MakeTemplate fills this list for bonus templates only, so the copy starts from a list that
    // is not empty.
    const Level* stored = bonus->GetComponent<Level>();
    ASSERT_EQ(stored->items.size(), 2u);
    EXPECT_EQ(stored->items[0]->gameObject()->name, "Bonus_item0");

    GameObject* created = CreateLevel(world, bonus);
    const Level* level = created->GetComponent<Level>();
    // Two, not four: the copy must not add its own items to the entries that came with the
    // template.
    ASSERT_EQ(level->items.size(), 2u);
    EXPECT_EQ(level->items[0]->gameObject()->Root(), created);
    EXPECT_NEAR(level->totalArea, 4.0 + 1.0, 1e-5);
    // Looks at the template again after a full frame, so that a change made later than creation
    // would be caught as well.
    world.Step(1.0f / 60);
    EXPECT_EQ(stored->items[0]->gameObject()->Root(), bonus) << "the template's list is untouched";
}

TEST_F(LevelModelTest, LevelWithoutItemAreaSaysSoInTheLog) {
    // Opened before the copy is made, because the message comes from the copy's creation.
    LogCapture log;
    GameObject* root = world.CreateObject("EmptyLevel");
    root->SetActive(false);
    root->AddComponent<Level>();
    GameObject* created = CreateLevel(world, root);
    EXPECT_EQ(created->GetComponent<Level>()->totalArea, 0);
    EXPECT_TRUE(log.Contains("EmptyLevel")) << log.Text();
    EXPECT_TRUE(log.Contains("\"Items\"")) << log.Text();
}

// Where an item's two measurements come from: its own outline (currentArea) and the first
// outline of its collider (fullItemArea), both in world space.
struct MeasureCase {
    const char* name;
    geom::Polygon outline;
    // False means no collider component at all; a true value with an empty shape is a separate
    // case. Both fall back to the outline's outer boundary.
    bool collider;
    geom::Polygon colliderShape;
    Vec2 colliderOffset;
    Vec3 parentScale;
    float rotation;
    // The outline's area less its holes, times the scale. SquareWithHole at scale 2 x 2 gives (4 -
    // 1) x 4 = 12.
    double expectedCurrent;
    // The area inside the collider's first outline, holes not subtracted: the same shape at scale
    // 1 gives 4, where the current area is 3.
    double expectedFull;
};

class ItemMeasureTest : public ::testing::TestWithParam<MeasureCase> {
protected:
    World world;
};

TEST_P(ItemMeasureTest, MeasuresWorldAreasAtCreation) {
    const MeasureCase& c = GetParam();
    GameObject* root = world.CreateObject("Level");
    root->SetActive(false);
    // The scale sits on the level root, two steps above the item, so the measurement has to use
    // the whole parent chain. Scale 2 x 3 turns area 4 into 24, whatever the item's rotation.
    root->SetLocalScale(c.parentScale);
    root->AddComponent<Level>();
    GameObject* items = world.CreateObject("Items", root);
    GameObject* o = world.CreateObject("Item", items);
    o->SetLocalRotation(c.rotation);
    o->SetLocalPosition({4, 2, 0});
    o->AddComponent<Sliceable2D>()->SetOutline(c.outline);
    if (c.collider) o->AddComponent<PolygonCollider2D>(c.colliderShape)->SetOffset(c.colliderOffset);
    o->AddComponent<Item>();
    o->AddComponent<ItemSizeTracker>();

    GameObject* created = CreateLevel(world, root);
    const GameObject* item = created->FindChild("Items")->FindChild("Item");
    EXPECT_NEAR(item->GetComponent<Item>()->currentArea, c.expectedCurrent, 1e-4);
    EXPECT_NEAR(item->GetComponent<ItemSizeTracker>()->fullItemArea, c.expectedFull, 1e-4);
    // With a single item the total equals that item's current area, not its full area: where
    // outline and collider differ, 4 is expected and not 9.
    EXPECT_NEAR(created->GetComponent<Level>()->totalArea, c.expectedCurrent, 1e-4);
    // The template itself never measured anything.
    EXPECT_EQ(o->GetComponent<Item>()->currentArea, 0);
    EXPECT_EQ(o->GetComponent<ItemSizeTracker>()->fullItemArea, 0);
}

geom::Polygon SquareWithHole() {
    geom::Polygon p = Square(1);
    // The hole is a unit square of area 1, listed clockwise while the outer square runs
    // counter-clockwise.
    p.holes.push_back({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}});
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemMeasureTest,
    ::testing::Values(
        MeasureCase{"Plain", Square(1), true, Square(1), {}, {1, 1, 1}, 0, 4, 4},
        MeasureCase{"ScaledAndRotated", Square(1), true, Square(1), {}, {2, 3, 1}, 40, 24, 24},
        MeasureCase{"ColliderDiffersFromOutline", Square(1), true, Square(1.5f), {}, {1, 1, 1}, 0, 4, 9},
        MeasureCase{"ColliderOffsetMovesButDoesNotResize", Square(1), true, Square(1), {5, -3}, {2, 2, 1}, 10, 16, 16},
        MeasureCase{"OutlineHoleIsSubtracted", SquareWithHole(), true, SquareWithHole(), {}, {1, 1, 1}, 0, 3, 4},
        MeasureCase{"NoColliderUsesTheOutlineBoundary", SquareWithHole(), false, {}, {}, {2, 2, 1}, 0, 12, 16},
        MeasureCase{"EmptyColliderUsesTheOutlineBoundary", Square(1), true, {}, {}, {1, 1, 1}, 0, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelModelTest, CopyWithItsOwnSmallerColliderKeepsTheWholeItemsArea) {
    // Without an inactive parent the item is live at once and has already measured itself when
    // AddItem returns.
    GameObject* item = AddItem(world, nullptr, "Melon", 1.0f);
    ASSERT_NEAR(item->GetComponent<ItemSizeTracker>()->fullItemArea, 4, 1e-5);
    // A piece as a slicer that also reshapes the collider would make it.
    GameObject* piece = world.Instantiate(item, nullptr, [](GameObject* c) {
        // The new outline is 1 by 1, so the copy's current area becomes 1. Measuring the shrunken
        // collider again would also make the full area 1; the expected 4 has to be carried over
        // from the original.
        c->GetComponent<Sliceable2D>()->SetOutline(Square(0.5f));
        c->GetComponent<PolygonCollider2D>()->SetShape(Square(0.5f));
    });
    EXPECT_NEAR(piece->GetComponent<Item>()->currentArea, 1, 1e-5);
    EXPECT_NEAR(piece->GetComponent<ItemSizeTracker>()->fullItemArea, 4, 1e-5);
}

TEST_F(LevelModelTest, PiecesHoldTheirOwnAreaAndTheWholeItemsArea) {
    GameObject* levelTemplate = world.CreateObject("Level");
    levelTemplate->SetActive(false);
    // Scales every area by 1.5 x 1.5 = 2.25, so the melon's 4 becomes 9.
    levelTemplate->SetLocalScale({1.5f, 1.5f, 1});
    levelTemplate->AddComponent<Level>();
    GameObject* items = world.CreateObject("Items", levelTemplate);
    GameObject* itemTemplate = AddItem(world, items, "Melon", 1.0f, {2, 1, 0});
    itemTemplate->SetLocalRotation(30);
    // Stays uncut, so that the level's list ends with one live entry beside the one whose item is
    // gone.
    AddItem(world, items, "Apple", 0.5f, {-3, 0, 0});

    GameObject* created = CreateLevel(world, levelTemplate);
    const Level* level = created->GetComponent<Level>();
    const double total = level->totalArea;
    GameObject* melon = created->FindChild("Items")->FindChild("Melon");
    // Kept as plain numbers, because the melon itself no longer exists after the frame step below,
    // while its areas are still needed.
    const double melonArea = melon->GetComponent<Item>()->currentArea;
    const double melonFull = melon->GetComponent<ItemSizeTracker>()->fullItemArea;
    ASSERT_NEAR(melonArea, 4 * 2.25, 1e-4);
    ASSERT_NEAR(melonFull, melonArea, 1e-4);

    // A quarter off the left side.
    SliceResult first = Slicer::LinearCut(*melon->GetComponent<Sliceable2D>(), VerticalCutAt(*melon, -0.5f), true);
    // The square spans -1 to 1 in local x, so a cut at -0.5 takes 0.5 of its 2 units: a quarter,
    // 2.25 of 9, leaving 6.75.
    ASSERT_EQ(first.newObjects.size(), 2u);
    std::vector<GameObject*> pieces = Pieces(first);
    // The slicer's order is not assumed; after sorting, the first piece is the quarter and the
    // second the rest.
    std::sort(pieces.begin(), pieces.end(), [](GameObject* p, GameObject* q) {
        return p->GetComponent<Item>()->currentArea < q->GetComponent<Item>()->currentArea;
    });
    EXPECT_NEAR(pieces[0]->GetComponent<Item>()->currentArea, melonArea / 4, 1e-3);
    EXPECT_NEAR(pieces[1]->GetComponent<Item>()->currentArea, melonArea * 3 / 4, 1e-3);
    for (GameObject* p : pieces) {
        // Compared without the wider tolerance used for cut areas, since this value is handed on
        // unchanged and not computed from the piece's shape.
        EXPECT_DOUBLE_EQ(p->GetComponent<ItemSizeTracker>()->fullItemArea, melonFull);
        EXPECT_EQ(p->GetComponent<Item>()->colors, melon->GetComponent<Item>()->colors);
    }
    world.Step(1.0f / 60); // the origin goes at the end of the frame

    // A piece of the piece keeps the first item's whole area.
    GameObject* big = pieces[1];
    SliceResult second = Slicer::LinearCut(*big->GetComponent<Sliceable2D>(), VerticalCutAt(*big, 0.1f), true);
    ASSERT_EQ(second.newObjects.size(), 2u);
    double sum = 0;
    for (GameObject* p : Pieces(second)) {
        EXPECT_DOUBLE_EQ(p->GetComponent<ItemSizeTracker>()->fullItemArea, melonFull);
        const double a = p->GetComponent<Item>()->currentArea;
        // Each part must be smaller than the piece it came from; otherwise a piece that kept its
        // parent's area would go unnoticed.
        EXPECT_LT(a, melonArea * 3 / 4);
        sum += a;
    }
    // The parts must add up to the 6.75 that was cut, so the result does not depend on how the
    // second cut divides it.
    EXPECT_NEAR(sum, melonArea * 3 / 4, 1e-3);
    // Gives the second cut's origin time to go, and any later update the chance to disturb the
    // total, before the level is checked.
    world.RunFrames(3);

    // The level's total is the area at creation; the pieces change nothing.
    EXPECT_DOUBLE_EQ(level->totalArea, total);
    // Cutting neither removes the melon's entry nor adds its pieces, so code that walks this list
    // has to expect empty references.
    EXPECT_EQ(level->items.size(), 2u);
    EXPECT_FALSE(level->items[0]) << "the cut item is gone; the list still refers to it";
    EXPECT_TRUE(level->items[1]);
}

} // namespace
