/*
 * Feeds level files to the loader and the parser and checks the levels, messages and scene objects
 * that come out. Small cases are JSON text, either written into a temporary folder and loaded from
 * there or handed straight to the parser. The shipped levels are loaded once and shared,
 * read-only, by a group of tests that examine the templates, copy them into other worlds and play
 * them with physics. Files have to be written before the load, and the world and picture library
 * must outlive the result built from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "UniqueTempFolder.h"
#include "LevelPlaySupport.h"
#include "art/ItemArt.h"
#include "art/PictureLibrary.h"
#include "core/Log.h"
#include "feedback/RotateRigidbody.h"
#include "game/ItemSizeTracker.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelLoader.h"
#include "levels/LevelParser.h"
#include "physics/Rigidbody2D.h"
#include "render/PolygonRenderer.h"
#include "slicing/Sliceable2D.h"

using namespace core;
namespace fs = std::filesystem;

namespace {

// A level that passes every check: one orange dropped onto a pedestal.
const char* kGoodLevel = R"({
  "moves": 3, "requiredStars": 1,
  "scenery": [ { "kind": "pedestal", "shape": { "type": "box", "width": 0.4, "height": 1 }, "position": [0, -1] } ],
  "items": [ { "kind": "orange", "size": 1.5, "position": [0, 1], "drop": true } ]
})";

// A temporary levels folder with a regular and a bonus subfolder.
class LevelFolder {
public:
    // Both subfolders are made up front because writing a file does not create its folder, and
    // because the loader reports a missing bonus folder as an error.
    LevelFolder() {
        root = UniqueTempFolder("levels_test_") / "levels";
        fs::create_directories(root / "regular");
        fs::create_directories(root / "bonus");
    }
    // Removes the unique parent folder, not just "levels" inside it. A copy of this object would
    // share the same folder and delete it too, so keep one object for each folder.
    ~LevelFolder() { fs::remove_all(root.parent_path()); }
    // Binary mode keeps line breaks as given. The stream is a temporary that closes at the end of
    // the statement, so a load on the next line sees the whole text.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    std::string Path() const { return root.string(); }

private:
    fs::path root;
};

// Has neither "moves" nor "requiredStars": a bonus file may leave both out. Tests that expect no
// errors put it beside their regular level so that the bonus folder is not empty.
const char* kGoodBonus = R"({
  "items": [ { "kind": "cake", "size": 1.2, "position": [0, 0], "drop": true, "bonusPictures": 2 } ],
  "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 3, "height": 0.2 }, "position": [0, -1] } ]
})";

// Expected world area of an item as authored: its outline with its placement applied.
double AuthoredArea(const ItemData& item) {
    // Of the placement, only the scale changes the area: a scale of 1.5 by 0.8 multiplies it by
    // 1.2, while turning and moving leave it alone. The whole placement is applied so that the sum
    // follows the same path as a placed item.
    return geom::Area(geom::Transformed(item.outline, {item.position.x, item.position.y}, item.rotation,
                                        {item.scale.x, item.scale.y}));
}

// Loading and painting the shipped levels is shared work, so the result sits in static members for
// the whole group. Tests must treat it as read-only: a change made by one would be seen by the
// next.
class ShippedLevelsTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the group. The library and the world
    // come first because the load needs both.
    static void SetUpTestSuite() {
        library = new art::PictureLibrary();
        world = new World();
        set = new LevelLoader::Result(LevelLoader::LoadFolder(leveltest::kAssetDir, *world, nullptr, library));
    }
    // Deletes in the reverse order of creation: the result refers to objects in the world, and
    // those use pictures from the library.
    static void TearDownTestSuite() {
        delete set;
        delete world;
        delete library;
    }
    // The three pointers are null until SetUpTestSuite has run, so nothing may use them while
    // static objects are being initialised.
    static inline art::PictureLibrary* library = nullptr;
    static inline World* world = nullptr;
    static inline LevelLoader::Result* set = nullptr;

    // Pairs each template with the data it was built from, regular levels first and bonus levels
    // after them. It relies on the two lists running in step, index by index. The pointers stay
    // valid until the group is torn down, as the result's lists are not changed.
    static std::vector<std::pair<const GameObject*, const LevelData*>> All() {
        std::vector<std::pair<const GameObject*, const LevelData*>> out;
        for (size_t i = 0; i < set->levels.size(); ++i) out.push_back({set->levels[i].Get(), &set->levelData[i]});
        for (size_t i = 0; i < set->bonusLevels.size(); ++i)
            out.push_back({set->bonusLevels[i].Get(), &set->bonusLevelData[i]});
        return out;
    }
};

TEST_F(ShippedLevelsTest, EveryShippedFileLoadsWithoutErrorOrWarning) {
    // Adds one failure for each message rather than stopping at the first, so a single run shows
    // all the faults in the shipped files.
    for (const std::string& e : set->errors) ADD_FAILURE() << e;
    for (const std::string& w : set->warnings) ADD_FAILURE() << w;
    EXPECT_GE(set->levels.size(), 20u);
    EXPECT_GE(set->bonusLevels.size(), 4u);
    ASSERT_EQ(set->levels.size(), set->levelData.size());
    // Play order follows the numbered file names.
    for (size_t i = 0; i < set->levelData.size(); ++i) {
        char expected[64];
        // Index 0 gives 01.json and index 9 gives 10.json. A gap in the numbering, or a file that
        // was skipped, moves the later names up and fails here.
        std::snprintf(expected, sizeof expected, "levels/regular/%02zu.json", i + 1);
        EXPECT_EQ(set->levelData[i].name, expected);
    }
}

TEST_F(ShippedLevelsTest, TemplatesHaveTheHierarchyTheLevelModelNeeds) {
    for (auto [root, data] : All()) {
        SCOPED_TRACE(data->name);
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(root->activeSelf()) << "templates never wake";
        const Level* level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        // Totalling belongs to a created, active copy. A total already stored in the template
        // would mean that it had been woken.
        EXPECT_EQ(level->totalArea, 0) << "a template does not total itself";
        if (level->type == LevelType::REGULAR) {
            EXPECT_GE(level->movesAllowed, 1);
            EXPECT_GE(level->requiredStarsForLevel, 0);
            EXPECT_LE(level->requiredStarsForLevel, 3);
        } else {
            // The file does not choose the moves of a bonus level; the parser's constant does.
            EXPECT_EQ(level->movesAllowed, LevelParser::kBonusMoves);
        }
        const GameObject* items = root->FindChild("Items");
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->children().size(), data->items.size());
        ASSERT_EQ(level->items.size(), items->children().size()) << "the template stores its items in order";
        for (size_t i = 0; i < items->children().size(); ++i) {
            const GameObject* o = items->children()[i];
            SCOPED_TRACE(o->name);
            EXPECT_EQ(o->layer, 10);
            const Item* item = o->GetComponent<Item>();
            ASSERT_NE(item, nullptr);
            // The level's list and the children of "Items" must name the same objects in the same
            // order, since data, children and list are matched by index.
            EXPECT_EQ(level->items[i].Get(), item);
            ASSERT_FALSE(item->colors.empty());
            for (const Color& c : item->colors)
                for (float ch : {c.r, c.g, c.b, c.a}) EXPECT_TRUE(ch >= 0 && ch <= 1);
            EXPECT_NE(o->GetComponent<ItemSizeTracker>(), nullptr);
            const auto* sliceable = o->GetComponent<Sliceable2D>();
            ASSERT_NE(sliceable, nullptr);
            EXPECT_TRUE(sliceable->removeAfterCut);
            // A lower bound well above zero also catches an outline that has collapsed to a
            // sliver, which a test for more than zero would let through.
            EXPECT_GT(geom::Area(sliceable->Outline()), 0.01);
            const auto* collider = o->GetComponent<PolygonCollider2D>();
            ASSERT_NE(collider, nullptr);
            // Path 0 has to be a real polygon, with three points at least. HasShape then asks the
            // collider itself whether it ended up with a usable shape.
            EXPECT_GE(collider->GetPath(0).size(), 3u);
            EXPECT_TRUE(collider->HasShape());
            const auto* body = o->GetComponent<Rigidbody2D>();
            ASSERT_NE(body, nullptr);
            // Items have to fall once they are cut free, so their bodies are dynamic; turning
            // scenery, further down, must be kinematic.
            EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
            const auto* renderer = o->GetComponent<PolygonRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_FALSE(renderer->picture.IsEmpty()) << "items are drawn with their kind's picture";
        }
        if (level->type == LevelType::BONUS) {
            // Just the first item is checked for the three bonus pictures. The name prefix shows
            // that the main one is a bonus picture and not the item's ordinary one.
            const Item* first = level->items.front().Get();
            EXPECT_FALSE(first->mainSprite.IsEmpty());
            EXPECT_FALSE(first->fillSprite.IsEmpty());
            EXPECT_FALSE(first->backgroundSprite.IsEmpty());
            EXPECT_EQ(first->mainSprite.name().rfind("bonus/", 0), 0u);
        }
        const GameObject* scenery = root->FindChild("Scenery");
        ASSERT_NE(scenery, nullptr);
        for (const GameObject* s : scenery->children()) {
            // Scenery is static, but for a turning blocker or paddle: a kinematic body that nothing pushes.
            const auto* body = s->GetComponent<Rigidbody2D>();
            if (s->GetComponent<RotateRigidbody>()) {
                ASSERT_NE(body, nullptr) << "turning scenery turns a body";
                EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
            } else {
                EXPECT_EQ(body, nullptr) << "scenery is static";
            }
            EXPECT_NE(s->GetComponent<PolygonCollider2D>(), nullptr);
            EXPECT_NE(s->GetComponent<PolygonRenderer>(), nullptr);
            EXPECT_EQ(s->GetComponent<Item>(), nullptr) << "scenery is never counted or cut";
            EXPECT_EQ(s->GetComponent<Sliceable2D>(), nullptr);
        }
    }
}

// Compares three figures for each level: the area worked out from the file's data, the total the
// created level reports, and the sum of its items' current areas.
TEST_F(ShippedLevelsTest, CreatedCopyTotalsTheAreaOfItsItems) {
    for (auto [root, data] : All()) {
        SCOPED_TRACE(data->name);
        // A new world for each level keeps the copies apart and drops each one at the end of its
        // turn.
        World play;
        // The template is inactive, so the callback switches the copy on. Without that the copy
        // would stay asleep like its template, and its total would stay 0.
        GameObject* created = play.Instantiate(root, nullptr, [](GameObject* c) { c->SetActive(true); });
        const Level* level = created->GetComponent<Level>();
        double authored = 0, current = 0;
        for (const ItemData& item : data->items) authored += AuthoredArea(item);
        for (const auto& ref : level->items) {
            ASSERT_TRUE(ref);
            // An item whose root is the template rather than the copy would mean the references
            // were copied without being redirected, and cuts would then count against the wrong
            // level.
            EXPECT_EQ(ref->gameObject()->Root(), created) << "the copy lists its own items";
            current += ref->currentArea;
            // The whole-item area is measured on the collider's outer boundary, holes not taken off.
            geom::Polygon outer = ref->gameObject()->GetComponent<Sliceable2D>()->WorldOutline();
            // For a ring of radius 1 with a hole of radius 0.4, the outer boundary encloses about
            // 3.14, while the ring itself covers about 2.64. The tracker is expected to hold the
            // first figure.
            outer.holes.clear();
            EXPECT_NEAR(ref->gameObject()->GetComponent<ItemSizeTracker>()->fullItemArea, geom::Area(outer), 1e-3);
        }
        EXPECT_GT(level->totalArea, 0);
        // Both tolerances are relative, so large and small levels are judged alike. The figure
        // worked out from the file may differ by one part in a thousand, the sum of the items' own
        // areas by one in a million.
        EXPECT_NEAR(level->totalArea, authored, 1e-3 * authored);
        EXPECT_NEAR(level->totalArea, current, 1e-6 * current);
        EXPECT_EQ(level->items.size(), data->items.size());
    }
}

// Every regular level can be won within its moves with its required stars: its designed
// solution, played with physics, brings enough of the level down to the blender. Items rest where
// they are put until they are cut.
TEST_F(ShippedLevelsTest, EveryRegularLevelIsWinnableWithItsDesignedSolution) {
    for (size_t i = 0; i < set->levels.size(); ++i) {
        const LevelData& data = set->levelData[i];
        SCOPED_TRACE(data.name);
        ASSERT_FALSE(data.solution.empty()) << "every regular level ships with a solution";
        // A new player for each level, so nothing left over from one game can affect the next.
        leveltest::LevelPlayer player;
        player.Create(set->levels[i].Get());
        // The game's own timing of a stored solution: the first stroke 1.5 s after the start, the
        // next ones 2.5 s apart.
        const leveltest::PlayOutcome outcome = player.Play(data.solution, 1.5f, 2.5f);
        EXPECT_EQ(outcome.itemsFallenWhileSettling, 0);
        // An item placed slightly off its support would slide or tip before the first stroke, and
        // the stored strokes would then miss it. The drift limit catches that even when nothing
        // falls.
        EXPECT_LT(outcome.settleDrift, 0.1f) << "items rest on the scenery before the first cut";
        EXPECT_LE(outcome.movesUsed, data.movesAllowed);
        // The share that reached the blender is turned into stars first, because the level's
        // requirement is given in stars and not in percent.
        EXPECT_GE(leveltest::StarsFor(outcome.consumedPercent), data.requiredStarsForLevel)
            << "the solution brings " << outcome.consumedPercent << " % to the blender";
    }
}

// The counterpart of the winnable test: a level that feeds the blender by itself would need no
// cut. Bonus levels are included here, as All returns both kinds.
TEST_F(ShippedLevelsTest, UncutLevelsStayPut) {
    for (auto [root, data] : All()) {
        SCOPED_TRACE(data->name);
        leveltest::LevelPlayer player;
        player.Create(root);
        // No strokes are given, and the wait is 3 s, twice the 1.5 s that a designed solution
        // gets, so slow sliding has time to show.
        const leveltest::PlayOutcome outcome = player.Play({}, 3.0f, 0, 0);
        EXPECT_EQ(outcome.itemsFallenWhileSettling, 0);
        EXPECT_LT(outcome.settleDrift, 0.1f);
        EXPECT_EQ(outcome.consumedPercent, 0) << "nothing reaches the blender without a cut";
    }
}

// One file that must be refused. The fields are strings that own their text, as some rows build
// theirs at start-up with Repeated and CircleOutline. The folder in the file's path matters too,
// since it decides whether the text is read as a regular or a bonus level.
struct BrokenCase {
    std::string label;
    std::string file; // relative to the levels folder
    std::string text;
    std::string fault; // must appear in the message, after the file name
};

// Builds oversized input from a short part; a count of 0 gives empty text.
std::string Repeated(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// A ring of `count` points on a circle, as a level file writes an outline.
std::string CircleOutline(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        // Equal steps around the full turn, counter-clockwise from the right. With a count of 4
        // the points are (0.5, 0), (0, 0.5), (-0.5, 0) and (0, -0.5). The first point is not
        // repeated at the end.
        const double t = 6.283185307179586 * i / count;
        // Six decimals are enough to keep neighbours apart even at 100000 points, where they lie
        // about 0.00003 from each other.
        out += (i ? ", [" : "[") + std::to_string(0.5 * std::cos(t)) + ", " + std::to_string(0.5 * std::sin(t)) + "]";
    }
    return out + "]";
}

// A message quotes at most a short excerpt of a bad value, however large the value.
constexpr size_t kLongestMessage = 300;

// File names must be unique and must avoid 01.json, which holds the good level, because a row
// finds its message by name. Some rows sit on awkward geometry. The crate sunk into its shelf has
// its bottom at -0.6 - 0.5 = -1.1, below the shelf's top at -0.9, while their sides line up and
// never properly cross. The two crates on one baseline share the strip from x = 0 to 0.5. An
// overlap test based on crossing edges alone could miss both.
const std::vector<BrokenCase> kBroken = {
    {"bad json", "regular/02.json", R"({ "moves": 3, "items": [ )", "not valid JSON"},
    {"nan literal", "regular/03.json", R"({ "moves": NaN, "requiredStars": 1, "items": [] })", "not valid JSON"},
    {"number overflow", "regular/04.json", R"({ "moves": 1e999, "requiredStars": 1, "items": [] })", "not valid JSON"},
    {"not an object", "regular/05.json", R"([1, 2, 3])", "the file must be an object"},
    {"missing moves", "regular/06.json", R"({ "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0] } ] })",
     "needs \"moves\""},
    {"negative moves", "regular/07.json", R"({ "moves": -2, "requiredStars": 1, "items": [] })",
     "\"moves\" is -2; it must be from 1 to 999"},
    {"fractional moves", "regular/08.json", R"({ "moves": 2.5, "requiredStars": 1, "items": [] })",
     "\"moves\" must be a whole number"},
    {"too many stars", "regular/09.json", R"({ "moves": 2, "requiredStars": 4, "items": [] })",
     "\"requiredStars\" is 4; it must be from 0 to 3"},
    {"missing items", "regular/10.json", R"({ "moves": 2, "requiredStars": 1 })", "needs \"items\""},
    {"no items", "regular/11.json", R"({ "moves": 2, "requiredStars": 1, "items": [] })", "\"items\" is empty"},
    {"two point outline", "regular/12.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "crate", "outline": [[0, 0], [1, 0]], "position": [0, 0] } ] })",
     "item 1 outline has 2 points; an outline needs at least 3"},
    {"self intersecting outline", "regular/13.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "crate", "position": [0, 0],
          "outline": [[0, 0], [1, 1], [1, 0], [0, 1]] } ] })",
     "item 1 outline crosses itself"},
    {"collinear outline", "regular/14.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "crate", "position": [0, 0],
          "outline": [[0, 0], [1, 0], [2, 0]] } ] })",
     "item 1 outline folds back on itself"},
    {"hole outside", "regular/15.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "cake", "position": [0, 0],
          "shape": { "type": "circle", "radius": 1 }, "holes": [ { "type": "circle", "radius": 0.3, "at": [1.2, 0] } ] } ] })",
     "item 1 hole 1 is not inside the outline"},
    {"holes overlapping", "regular/16.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "cake", "position": [0, 0],
          "shape": { "type": "circle", "radius": 1 },
          "holes": [ { "type": "circle", "radius": 0.3 }, { "type": "circle", "radius": 0.3, "at": [0.2, 0] } ] } ] })",
     "item 1 hole 2 overlaps hole 1"},
    {"nan as text", "regular/17.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": "NaN", "position": [0, 0] } ] })",
     "item 1 \"size\" must be a number, not text"},
    {"unknown kind", "regular/18.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "banana", "size": 1, "position": [0, 0] } ] })",
     "item 1 kind \"banana\" is not an item picture; use one of watermelon"},
    {"colour out of range", "regular/19.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "colors": [[1.5, 0, 0]] } ] })",
     "item 1 colour 1 red is 1.5; it must be from 0 to 1"},
    {"bad hex colour", "regular/20.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "colors": ["#12345"] } ] })",
     "item 1 colour 1 \"#12345\" is not a colour"},
    {"no colours", "regular/21.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "colors": [] } ] })",
     "item 1 \"colors\" is empty"},
    {"missing position", "regular/22.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1 } ] })", "item 1 needs a \"position\""},
    {"outside the play area", "regular/23.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [2.4, 0] } ] })",
     "item 1 reaches x = 2.8"},
    {"overlapping items", "regular/24.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0] },
                                                    { "kind": "orange", "size": 1, "position": [0.3, 0] } ] })",
     "item 2 overlaps item 1 (orange)"},
    {"drop onto nothing", "regular/25.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "drop": true } ] })",
     "item 1 is set to drop but nothing lies below it"},
    {"unknown shape", "regular/26.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "crate", "position": [0, 0], "shape": { "type": "heart" } } ] })",
     "item 1 shape type \"heart\" is not a shape"},
    {"unknown scenery", "regular/27.json",
     R"({ "moves": 2, "requiredStars": 1, "scenery": [ { "kind": "trampoline", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0, 0] } ],
          "items": [ { "kind": "orange", "size": 1, "position": [0, 2] } ] })",
     "scenery 1 kind \"trampoline\" is not scenery"},
    {"solution longer than the moves", "regular/28.json",
     R"({ "moves": 1, "requiredStars": 0, "items": [ { "kind": "orange", "size": 1, "position": [0, 0] } ],
          "solution": [[0, 1, 0, -1], [1, 0, -1, 0]] })",
     "\"solution\" has 2 strokes but the level allows only 1 moves"},
    {"type against folder", "regular/29.json",
     R"({ "type": "bonus", "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "bonusPictures": 1 } ] })",
     "\"type\" is \"bonus\" but the file is in the regular folder"},
    {"bonus without pictures", "bonus/02.json", R"({ "items": [ { "kind": "orange", "size": 1, "position": [0, 0] } ] })",
     "item 1 of a bonus level needs \"bonusPictures\""},
    {"bonus picture unknown", "bonus/03.json",
     R"({ "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "bonusPictures": { "main": "bonus/9/main" } } ] })",
     "\"main\" \"bonus/9/main\" is not a bonus main picture"},
    {"nested far too deep", "regular/30.json",
     R"({ "moves": )" + Repeated("[", 100000) + Repeated("]", 100000) + R"(, "requiredStars": 1, "items": [] })",
     "lists and objects nest more than 64 deep (at line 1)"},
    {"nested too deep in an object", "regular/31.json",
     "{ \"moves\": 2, \"requiredStars\": 1,\n \"note\": " + Repeated(R"({"a": )", 65) + "1" + Repeated("}", 65) + " }",
     "lists and objects nest more than 64 deep (at line 2)"},
    {"huge text quoted", "regular/32.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": ")" + Repeated("x", 200000) + R"(", "size": 1, "position": [0, 0] } ] })",
     "item 1 kind \"xxxxxxxx"},
    {"huge list quoted", "regular/33.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [)" + Repeated("0, ", 100000) + "0] } ] }",
     "item 1 \"position\" must be a point [x, y], not [0,0,0"},
    {"huge colour text", "regular/34.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "colors": [")" +
         Repeated("#", 100000) + R"("] } ] })",
     "item 1 colour 1 \"####"},
    {"outline of too many points", "regular/35.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "crate", "position": [0, 0], "outline": )" + CircleOutline(100000) + " } ] }",
     "item 1 outline has 100000 points; an outline has at most 1024"},
    {"boxes side by side on one baseline", "regular/36.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [
          { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0, 0] },
          { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0.5, 0] } ] })",
     "item 2 overlaps item 1 (crate)"},
    {"identical boxes", "regular/37.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [
          { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0, 0] },
          { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0, 0] } ] })",
     "item 2 overlaps item 1 (crate)"},
    {"item sunk into its shelf edge to edge", "regular/38.json",
     R"({ "moves": 2, "requiredStars": 1,
          "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, -1] } ],
          "items": [ { "kind": "crate", "shape": { "type": "box", "width": 2, "height": 1 }, "position": [0, -0.6] } ] })",
     "item 1 overlaps scenery 1 (shelf)"},
    {"spin with a fraction", "regular/39.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 2] } ],
          "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, 0], "spin": 45.5 } ] })",
     "scenery 1 \"spin\" must be a whole number"},
    {"spin too fast", "regular/40.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 2] } ],
          "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, 0], "spin": 900 } ] })",
     "scenery 1 \"spin\" is 900; it must be from -720 to 720"},
    {"an edge that is not a side", "regular/41.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 2] } ],
          "scenery": [ { "kind": "wall", "shape": { "type": "box", "width": 0.2, "height": 2 }, "position": [0, 0], "edge": "top" } ] })",
     "scenery 1 \"edge\" must be \"left\" or \"right\""},
    {"a launch too fast", "regular/42.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 2], "launch": [30, 0] } ] })",
     "item 1 \"launch\" is faster than 20"},
    {"dropped and launched", "regular/43.json",
     R"({ "moves": 2, "requiredStars": 1,
          "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, 0] } ],
          "items": [ { "kind": "orange", "size": 1, "position": [0, 2], "drop": true, "launch": [1, 0] } ] })",
     "item 1 cannot both drop and be launched"},
    {"a thrown item far out of view", "regular/44.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 9], "launch": [0, -3] } ] })",
     "thrown items must stay within"},
    {"an opening that is no side", "regular/45.json",
     R"({ "moves": 2, "requiredStars": 1, "open": ["top"], "items": [ { "kind": "orange", "size": 1, "position": [0, 2] } ] })",
     "\"open\" entry \"top\" is not"},
    {"a push that is no choice", "regular/46.json",
     R"({ "moves": 2, "requiredStars": 1, "items": [ { "kind": "orange", "size": 1, "position": [0, 2], "push": 1 } ] })",
     "item 1 \"push\" must be true or false"},
};

// All the broken files share one folder with two good ones, so this also shows that a fault in one
// file does not stop the loading of those after it.
TEST(LevelLoaderErrors, EachBrokenFileIsSkippedWithItsFileAndFaultWhileTheGoodOnesLoad) {
    LevelFolder folder;
    folder.Write("regular/01.json", kGoodLevel);
    folder.Write("bonus/01.json", kGoodBonus);
    for (const BrokenCase& c : kBroken) folder.Write(c.file, c.text);
    World world;
    // Has to exist before the load, or the messages would reach the log uncaptured.
    LogCapture log;
    // Loads without a picture library, so the checks for unknown item kinds and bonus pictures
    // must find their valid names elsewhere.
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, nullptr);

    ASSERT_EQ(result.levels.size(), 1u);
    ASSERT_EQ(result.bonusLevels.size(), 1u);
    EXPECT_EQ(result.levelData[0].name, "levels/regular/01.json");
    // Exactly one message for each broken file: a second message about the same file would fail
    // here, and so would a file that was accepted by mistake.
    EXPECT_EQ(result.errors.size(), kBroken.size());
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.label);
        // The colon and space close the file name, so the prefix matches this file's message and
        // no longer name.
        const std::string prefix = std::string("levels/") + c.file + ": ";
        const auto it = std::find_if(result.errors.begin(), result.errors.end(),
                                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        // Stops the test when no message was found, since the checks below read through the
        // iterator.
        ASSERT_NE(it, result.errors.end()) << "no message names " << prefix;
        // The output is cut to 1000 characters, so a message that wrongly repeats a value of
        // 200000 characters does not flood the test report.
        EXPECT_NE(it->find(c.fault), std::string::npos) << it->substr(0, 1000);
        EXPECT_LE(it->size(), kLongestMessage) << it->substr(0, 1000);
        EXPECT_TRUE(log.Contains(*it)) << "the message also goes to the log";
    }
}

// Puts an unknown key at each of three depths: the level, an item and an item's shape. "colour" is
// close to the real key "colors", the kind of slip that the warning helps an author find. The last
// expected warning is about a known key, "size", which loses to the shape beside it.
TEST(LevelLoaderErrors, UnknownKeysWarnAndTheFileStillLoads) {
    LevelFolder folder;
    folder.Write("regular/01.json", R"({ "moves": 2, "requiredStars": 1, "difficulty": "hard",
        "items": [ { "kind": "orange", "size": 1, "position": [0, 0], "colour": "#ff0000",
                     "shape": { "type": "circle", "radius": 0.5, "segments": 12 } } ] })");
    folder.Write("bonus/01.json", kGoodBonus);
    World world;
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, nullptr);
    EXPECT_TRUE(result.errors.empty());
    ASSERT_EQ(result.levels.size(), 1u);
    const std::vector<std::string> expected{
        "levels/regular/01.json: the level has unknown key \"difficulty\" (ignored)",
        "levels/regular/01.json: item 1 has unknown key \"colour\" (ignored)",
        "levels/regular/01.json: item 1 shape has unknown key \"segments\" (ignored)",
        "levels/regular/01.json: item 1 \"size\" is ignored next to a \"shape\" or \"outline\" (give the size in the shape)"};
    // Looks for each message anywhere in the list, so neither the order of the warnings nor an
    // extra one matters.
    for (const std::string& w : expected)
        EXPECT_NE(std::find(result.warnings.begin(), result.warnings.end(), w), result.warnings.end()) << w;
}

// Two separate cases. Without the levels folder there is one error, not one for each subfolder.
// Without just the bonus folder the regular level still loads.
TEST(LevelLoaderErrors, MissingFoldersAreReported) {
    World world;
    LevelLoader::Result none = LevelLoader::LoadFolder("/nonexistent/levels", world, nullptr, nullptr);
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_NE(none.errors[0].find("levels folder /nonexistent/levels not found"), std::string::npos);

    LevelFolder folder;
    // The constructor made both subfolders, so this one is taken away again to set up the case.
    fs::remove_all(fs::path(folder.Path()) / "bonus");
    folder.Write("regular/01.json", kGoodLevel);
    LevelLoader::Result noBonus = LevelLoader::LoadFolder(folder.Path(), world, nullptr, nullptr);
    EXPECT_EQ(noBonus.levels.size(), 1u);
    ASSERT_EQ(noBonus.errors.size(), 1u);
    EXPECT_EQ(noBonus.errors[0], "levels/bonus: folder not found; the game needs at least one bonus level");
}

// The names are picked to tell number order from text order: sorted as text, 10.json would come
// before 2.json. Leading zeros must not matter, and a name that is no number goes last.
TEST(LevelLoaderOrder, NumberedFilesPlayInNumberOrder) {
    LevelFolder folder;
    for (const char* name : {"10.json", "2.json", "01.json", "extra.json"}) folder.Write(std::string("regular/") + name, kGoodLevel);
    folder.Write("bonus/01.json", kGoodBonus);
    World world;
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, nullptr);
    ASSERT_EQ(result.levelData.size(), 4u);
    EXPECT_EQ(result.levelData[0].name, "levels/regular/01.json");
    // The name is reported as it stands on disk, with no zero added to match 01.json.
    EXPECT_EQ(result.levelData[1].name, "levels/regular/2.json");
    EXPECT_EQ(result.levelData[2].name, "levels/regular/10.json");
    EXPECT_EQ(result.levelData[3].name, "levels/regular/extra.json");
}

// Parses as a regular level without touching the disk. It uses EXPECT because GoogleTest's ASSERT
// macros can only return from a function that returns void. After a failed parse the caller gets
// an empty LevelData, with no items to index.
LevelData ParseOk(const std::string& text) {
    LevelParser::Result r = LevelParser::Parse(text, "test.json", LevelType::REGULAR);
    EXPECT_TRUE(r.level.has_value()) << r.error;
    return r.level ? *r.level : LevelData{};
}

// As written, the crates cover heights 2.5 to 3.5 and 3.25 to 3.75 and so overlap. The file is
// accepted only if overlaps are judged after the drop, with the first crate landing before the
// second comes to rest on it.
TEST(LevelParserPlacement, DroppedItemRestsOnTopOfTheShelfBelowIt) {
    const LevelData level = ParseOk(R"({ "moves": 1, "requiredStars": 0,
        "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, -1], "rotation": 0 } ],
        "items": [ { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0.3, 3], "drop": true },
                   { "kind": "crate", "shape": { "type": "box", "width": 0.5, "height": 0.5 }, "position": [0.3, 3.5], "drop": true } ] })");
    ASSERT_EQ(level.items.size(), 2u);
    // Shelf top at -0.9; the first crate's bottom sits just above it, the second on the first.
    EXPECT_NEAR(level.items[0].position.y, -0.9f + 0.5f + LevelParser::kDropClearance, 1e-4);
    // Half of the first crate plus half of the second is 0.75. The gap is added at each landing,
    // so the second crate's centre ends at 0.35 plus two clearances.
    EXPECT_NEAR(level.items[1].position.y, level.items[0].position.y + 0.5f + 0.25f + LevelParser::kDropClearance, 1e-4);
    EXPECT_FLOAT_EQ(level.items[0].position.x, 0.3f);
}

// The ring starts centred on the peg, its hole reaching from 1.5 to 2.5 and the peg from 1.9 to
// 2.1. It can fall until the hole's upper edge meets the peg, which puts the centre at 1.6 plus
// the clearance. A drop that looked only at the outer boundary would treat the peg as already
// inside the item.
TEST(LevelParserPlacement, RingDroppedOverAPegHangsFromTheTopOfItsHole) {
    const LevelData level = ParseOk(R"({ "moves": 1, "requiredStars": 0,
        "scenery": [ { "kind": "hook", "shape": { "type": "box", "width": 0.2, "height": 0.2 }, "position": [0, 2] } ],
        "items": [ { "kind": "cake", "shape": { "type": "box", "width": 2, "height": 2 },
                     "holes": [ { "type": "box", "width": 1, "height": 1 } ], "position": [0, 2], "drop": true } ] })");
    // The hole's top edge (0.5 above the centre) comes down onto the peg's top at 2.1.
    EXPECT_NEAR(level.items[0].position.y, 2.1f - 0.5f + LevelParser::kDropClearance, 1e-4);
}

// Item order and peg order differ on purpose: the lemon is the second item but hangs on the third
// peg, so matching them by index would fail. The kiwi's hole is centred at 2.8 + 0.2 = 3, right on
// its peg at (-1, 3), and the lemon's at (1, 1).
TEST(LevelBuilderHolds, APegHoldsTheItemHangingOnItAndABarePegHoldsNothingBack) {
    const char* level = R"({ "moves": 1, "requiredStars": 0,
        "scenery": [ { "kind": "hook", "shape": { "type": "circle", "radius": 0.08 }, "position": [-1, 3], "rod": true },
                     { "kind": "hook", "shape": { "type": "circle", "radius": 0.08 }, "position": [1.5, 3] },
                     { "kind": "hook", "shape": { "type": "circle", "radius": 0.08 }, "position": [1, 1] } ],
        "items": [ { "kind": "kiwi", "shape": { "type": "circle", "radius": 0.45 },
                     "holes": [ { "type": "circle", "radius": 0.16, "at": [0, 0.2] } ], "position": [-1, 2.8], "drop": true },
                   { "kind": "lemon", "shape": { "type": "circle", "radius": 0.45 },
                     "holes": [ { "type": "circle", "radius": 0.16, "at": [0, 0.2] } ], "position": [1, 0.8], "drop": true },
                   { "kind": "orange", "size": 0.6, "position": [-1, -1] } ] })";
    LevelFolder folder;
    folder.Write("regular/01.json", level);
    folder.Write("bonus/01.json", kGoodBonus);
    World world;
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, nullptr);
    ASSERT_EQ(result.levels.size(), 1u) << (result.errors.empty() ? "" : result.errors[0]);
    // Fetches the collider of a child by its place in the file. The access is bounds-checked, so a
    // missing child throws instead of reading past the list. The rod on the first peg is a child
    // of that peg and does not shift the indices.
    auto collider = [&](const char* folderName, size_t i) {
        return result.levels[0]->FindChild(folderName)->children().at(i)->GetComponent<PolygonCollider2D>();
    };
    const PolygonCollider2D* kiwiPeg = collider("Scenery", 0);
    const PolygonCollider2D* bare = collider("Scenery", 1);
    const PolygonCollider2D* lemonPeg = collider("Scenery", 2);
    EXPECT_TRUE(kiwiPeg->isHolder());
    EXPECT_TRUE(lemonPeg->isHolder());
    // With a shared group, either peg would count as the holder of both items.
    EXPECT_NE(kiwiPeg->holdGroup(), lemonPeg->holdGroup()) << "each peg holds its own item";
    EXPECT_EQ(collider("Items", 0)->holdGroup(), kiwiPeg->holdGroup());
    EXPECT_EQ(collider("Items", 1)->holdGroup(), lemonPeg->holdGroup());
    // Group 0 stands for no hold at all; the bare peg below has it as well.
    EXPECT_EQ(collider("Items", 2)->holdGroup(), 0) << "an item on no peg";
    EXPECT_FALSE(bare->isHolder()) << "a peg with nothing on it stops every piece";
    EXPECT_EQ(bare->holdGroup(), 0);
}

TEST(LevelParserValues, ColoursScalesAndShapesReadAsWritten) {
    const LevelData level = ParseOk(R"({ "moves": 1, "requiredStars": 0,
        "items": [ { "kind": "jelly", "shape": { "type": "polygon", "sides": 6, "radius": 0.5 }, "position": [-1, 0],
                     "rotation": 30, "scale": [1.5, 0.8], "colors": ["#ff8000", [0, 0.5, 1], "#00000080"] },
                   { "kind": "orange", "size": 1.2, "position": [1, 0] } ] })");
    ASSERT_EQ(level.items.size(), 2u);
    const ItemData& jelly = level.items[0];
    ASSERT_EQ(jelly.colors.size(), 3u);
    // The hex digits 80 are 128, so green is 128 / 255, about 0.502 and not exactly a half. Six
    // digits leave the colour opaque.
    EXPECT_EQ(jelly.colors[0], Color(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(jelly.colors[1], Color(0, 0.5f, 1, 1));
    // With eight digits the last two are the alpha: "#00000080" is black at about half strength.
    EXPECT_NEAR(jelly.colors[2].a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(jelly.scale, core::Vec2(1.5f, 0.8f));
    EXPECT_EQ(jelly.outline.outer.size(), 6u);
    // An item with its own shape is not canonical, even when the shape is a regular one; the
    // orange, given by size alone, is. The flag matters for the look: a canonical item can use the
    // library's ready-made picture.
    EXPECT_FALSE(jelly.canonical);
    // An item without colours takes its kind's own, main colour first.
    const ItemData& orange = level.items[1];
    EXPECT_TRUE(orange.canonical);
    const art::ItemStyle* style = art::ItemArt::Style("orange");
    ASSERT_GE(orange.colors.size(), 1u);
    EXPECT_EQ(orange.colors[0], Color(style->main.r, style->main.g, style->main.b, style->main.a));
}

// The cake's rim reaches x = 1 and the orange begins at about 1.3, so the two do not overlap and
// the file passes the parser's checks.
TEST(LevelBuilderLook, PaintedPicturesFollowHolesAndMapOntoTheItem) {
    art::PictureLibrary library;
    World world;
    LevelFolder folder;
    folder.Write("regular/01.json", R"({ "moves": 1, "requiredStars": 0,
        "items": [ { "kind": "cake", "shape": { "type": "circle", "radius": 1 },
                     "holes": [ { "type": "circle", "radius": 0.4 } ], "position": [0, 0] },
                   { "kind": "orange", "size": 1, "position": [1.8, 0] } ] })");
    folder.Write("bonus/01.json", kGoodBonus);
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, &library);
    ASSERT_EQ(result.levels.size(), 1u);
    const GameObject* items = result.levels[0]->FindChild("Items");
    const auto* ring = items->children()[0]->GetComponent<PolygonRenderer>();
    const auto* orange = items->children()[1]->GetComponent<PolygonRenderer>();
    EXPECT_EQ(orange->picture.image(), library.Find("item/orange")) << "a canonical item uses the library picture";
    ASSERT_FALSE(ring->picture.IsEmpty());
    // The library's cake picture has no hole to match this ring, so the ring must have a picture
    // of its own.
    EXPECT_NE(ring->picture.image(), library.Find("item/cake"));
    // The painted picture covers the ring: its centre (the hole) is transparent, the flesh between
    // hole and rim is opaque.
    const art::Image& image = *ring->picture.image();
    // Takes a point in the item's own coordinates, maps it through the renderer's transform to a
    // place in the picture and reads that pixel, row by row from the start. A coordinate of
    // exactly 1 would land one past the last column or row, hence the clamp. Going through the
    // transform tests the mapping together with the painting.
    auto alphaAt = [&](float x, float y) {
        const Vec2 uv = ring->uvTransform.Apply({x, y});
        const int px = std::clamp(int(uv.x * float(image.width)), 0, image.width - 1);
        const int py = std::clamp(int(uv.y * float(image.height)), 0, image.height - 1);
        return art::AlphaOf(image.pixels[size_t(py) * size_t(image.width) + size_t(px)]);
    };
    EXPECT_LT(alphaAt(0, 0), 10);
    // The three samples lie in different zones: the centre is in the hole, 0.7 is between the
    // hole's 0.4 and the rim's 1, and (0.99, 0.99) is about 1.4 from the centre, in a corner of
    // the picture.
    EXPECT_GT(alphaAt(0.7f, 0), 240);
    EXPECT_LT(alphaAt(0.99f, 0.99f), 10) << "outside the outline";
}

// The mean colour of a scenery picture over its opaque pixels.
art::Color MeanColour(const art::Image& image) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (uint32_t p : image.pixels)
        if (art::AlphaOf(p) > 250) r += art::RedOf(p), g += art::GreenOf(p), b += art::BlueOf(p), ++n;
    // With no opaque pixel the count is 0, so a default colour is returned instead of dividing by
    // it. The sums are in 0 to 255 and the result in 0 to 1.
    return n ? art::Color{float(r / n / 255), float(g / n / 255), float(b / n / 255), 1} : art::Color{};
}

// The first two shelves differ in position alone and the third in colour alone, which is what the
// picture comparisons below depend on. The last part loads the same folder without a library.
TEST(LevelBuilderLook, SceneryIsPaintedForItsOutlineInItsOwnColours) {
    const char* level = R"({ "moves": 1, "requiredStars": 0,
        "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [-1, -1] },
                     { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [1.5, -1] },
                     { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, -2],
                       "color": "#3050d0" },
                     { "kind": "paddle", "shape": { "type": "box", "width": 1.2, "height": 0.16 }, "position": [0, 2], "spin": 90 },
                     { "kind": "hook", "shape": { "type": "circle", "radius": 0.09 }, "position": [1.5, 3], "rod": true } ],
        "items": [ { "kind": "orange", "size": 0.6, "position": [-1, 0], "drop": true } ] })";
    LevelFolder folder;
    folder.Write("regular/01.json", level);
    folder.Write("bonus/01.json", kGoodBonus);
    art::PictureLibrary library;
    World world;
    const LevelLoader::Result result = LevelLoader::LoadFolder(folder.Path(), world, nullptr, &library);
    ASSERT_EQ(result.levels.size(), 1u) << (result.errors.empty() ? "" : result.errors[0]);
    const std::vector<GameObject*>& scenery = result.levels[0]->FindChild("Scenery")->children();
    ASSERT_EQ(scenery.size(), 5u);
    // Scenery is reached by its place in the file: 0 and 1 are the plain shelves, 2 the blue one,
    // 3 the paddle and 4 the hook.
    auto renderer = [&](size_t i) { return scenery[i]->GetComponent<PolygonRenderer>(); };
    for (size_t i = 0; i < scenery.size(); ++i) {
        SCOPED_TRACE(scenery[i]->name);
        ASSERT_FALSE(renderer(i)->picture.IsEmpty()) << "every kind is painted, the paddle too";
        // White as a tint leaves the picture as painted. Any other tint would apply the scenery's
        // colour a second time.
        EXPECT_EQ(renderer(i)->color, Color::White()) << "the picture carries the colour";
    }
    // Position is not part of what makes a picture, so equal outlines and colours lead to the same
    // image object. The comparison with the third shelf shows that colour is part of it.
    EXPECT_EQ(renderer(0)->picture.image(), renderer(1)->picture.image()) << "identical shelves share one picture";
    EXPECT_NE(renderer(0)->picture.image(), renderer(2)->picture.image());
    const art::Color wood = MeanColour(*renderer(0)->picture.image()), blue = MeanColour(*renderer(2)->picture.image());
    EXPECT_GT(wood.r, wood.b + 0.2f) << "the shelf's own wood colour";
    // "#3050d0" has about 0.82 blue and 0.19 red. A required lead of 0.2 leaves plenty of room for
    // shading while still ruling out the wood colour.
    EXPECT_GT(blue.b, blue.r + 0.2f) << "the colour the level asks for";
    const GameObject* rod = scenery[4]->FindChild("Rod");
    ASSERT_NE(rod, nullptr);
    EXPECT_FALSE(rod->GetComponent<PolygonRenderer>()->picture.IsEmpty()) << "the rod is steel like its peg";

    // Without a picture library the scenery is still drawn, flat in its colour.
    World bare;
    // A second world keeps these templates apart from the painted ones, which are still alive.
    const LevelLoader::Result flat = LevelLoader::LoadFolder(folder.Path(), bare, nullptr, nullptr);
    ASSERT_EQ(flat.levels.size(), 1u);
    // Picks the blue shelf again. With no picture to carry the colour, the renderer's own colour
    // must hold it, so white here would mean that the colour was lost.
    const auto* plain = flat.levels[0]->FindChild("Scenery")->children()[2]->GetComponent<PolygonRenderer>();
    EXPECT_TRUE(plain->picture.IsEmpty());
    EXPECT_NEAR(plain->color.b, 0xd0 / 255.0f, 1e-3f);
}

} // namespace

// Pins both limits from either side: the largest nesting and outline that load, and one level of
// nesting more that does not.
TEST(LevelParserLimits, FilesUpToTheLimitsLoad) {
    // Nested to the deepest allowed (the file's own object is the first level), with brackets
    // in text and comments that do not count.
    const std::string deepNote = Repeated(R"({"a": )", 63) + "1" + Repeated("}", 63);
    // The file's own object is level 1 and the note adds 63, which makes exactly 64. The title and
    // the two comments hold 300 opening brackets that are never closed, so a counter that did not
    // skip text and comments would refuse the file. The line comment ends at the line break at the
    // start of the next raw string; keep that break, or the comment would swallow what follows.
    const std::string text = R"({ "moves": 2, "requiredStars": 1, "title": ")" + Repeated("[", 100) + R"(",
        // )" + Repeated("{", 100) + R"(
        /* )" + Repeated("[", 100) + R"( */
        "note": )" + deepNote + R"(,
        "items": [ { "kind": "crate", "position": [0, 0], "outline": )" + CircleOutline(LevelParser::kMaxOutlinePoints) + " } ] }";
    const LevelData level = ParseOk(text);
    ASSERT_EQ(level.items.size(), 1u);
    // The full count must come back: an outline at the limit is accepted as it is, with no points
    // merged or dropped.
    EXPECT_EQ(level.items[0].outline.outer.size(), size_t(LevelParser::kMaxOutlinePoints));

    // Here the note adds 64 objects to the file's own, 65 in all, one more than allowed. The rest
    // of the text is a valid level, so the depth is the sole reason for refusing it.
    const LevelParser::Result deeper =
        LevelParser::Parse(R"({ "moves": 2, "requiredStars": 1, "note": )" + Repeated(R"({"a": )", 64) + "1" +
                               Repeated("}", 64) + R"(, "items": [ { "kind": "orange", "size": 1, "position": [0, 0] } ] })",
                           "deep.json", LevelType::REGULAR);
    EXPECT_FALSE(deeper.level.has_value());
    // Compared in full: the name passed to Parse opens the message, and the line is 1 because the
    // text holds no line break.
    EXPECT_EQ(deeper.error, "deep.json: lists and objects nest more than 64 deep (at line 1); a level needs only a few");
}
