// The chapters file: every chapter's levels, title, background, frame tint and scenery colours;
// each level template carries its chapter's look, and a broken file is reported by name while
// every level still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "UniqueTempFolder.h"
#include "LevelPlaySupport.h"
#include "art/PictureLibrary.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "levels/ChapterParser.h"
#include "levels/LevelLoader.h"
#include "levels/LevelLook.h"
#include "render/PolygonRenderer.h"

namespace fs = std::filesystem;

namespace {

// The text holds a comment, so the parser must accept comments in its JSON. "levels" is an
// inclusive first-to-last range, not a list. Shelf sets just a fill and hook just an outline, so a
// test can tell a colour that was written from one left out. Both the parser test and the loading
// test check these values; change them together.
const char* kTwoChapters = R"({
  // comments are allowed
  "chapters": [
    { "title": "One", "levels": [1, 2], "background": "bg/kitchen", "frame": "#ff0000",
      "scenery": { "shelf": { "color": "#3050d0" }, "hook": { "outlineColor": [0, 1, 0] } } },
    { "title": "Party", "bonus": true, "background": "bg/party" }
  ] })";

TEST(ChapterParser, ReadsEveryChapterAsWritten) {
    const ChapterParser::Result r = ChapterParser::Parse(kTwoChapters, "levels/chapters.json");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.chapters.size(), 2u);
    const ChapterData& one = r.chapters[0];
    EXPECT_EQ(one.title, "One");
    EXPECT_FALSE(one.bonus);
    EXPECT_TRUE(one.Holds(1));
    EXPECT_TRUE(one.Holds(2));
    EXPECT_FALSE(one.Holds(3));
    EXPECT_EQ(one.background, "bg/kitchen");
    EXPECT_TRUE(one.hasFrame);
    EXPECT_EQ(one.frame, core::Color(1, 0, 0, 1));
    ASSERT_EQ(one.scenery.count("shelf"), 1u);
    // The has-flags record whether the file gave a colour. Shelf has no "outlineColor", so its
    // flag must stay false or a default colour could pass for one the chapter asked for.
    EXPECT_TRUE(one.scenery.at("shelf").hasColor);
    EXPECT_FALSE(one.scenery.at("shelf").hasOutlineColor);
    // The last two hex digits of "#3050d0" are d0, or 208, so blue is 208 / 255, about 0.816. The
    // tolerance takes up float rounding.
    EXPECT_NEAR(one.scenery.at("shelf").color.b, 0xd0 / 255.0f, 1e-4f);
    EXPECT_EQ(one.scenery.at("hook").outlineColor, core::Color(0, 1, 0, 1));
    EXPECT_TRUE(r.chapters[1].bonus);
    EXPECT_FALSE(r.chapters[1].Holds(1)) << "the bonus chapter holds no regular level";
    EXPECT_TRUE(r.warnings.empty());
}

// One row of the fault table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits, as GoogleTest demands.
struct BadChapters {
    const char* name;
    const char* text;
    const char* fault; // part of the message after the file's name
};

class ChapterParserFaults : public ::testing::TestWithParam<BadChapters> {};

// Runs once for each row. A fault anywhere must leave the chapter list empty, so a caller cannot
// pick up the chapters read before it.
TEST_P(ChapterParserFaults, AreReportedWithTheFileAndTheFault) {
    const ChapterParser::Result r = ChapterParser::Parse(GetParam().text, "levels/chapters.json");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.chapters.empty()) << "nothing of a faulty file is used";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the message has to open with the file's name.
    EXPECT_EQ(r.error.rfind("levels/chapters.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(GetParam().fault), std::string::npos) << r.error;
}

// Each row is meant to trip one check, so a new row should be valid in all other respects or an
// earlier check may answer first. In Overlap, 1..10 and 9..15 share levels 9 and 10, and the
// message must quote both ranges. The lambda at the end turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChapterParserFaults,
    ::testing::Values(
        BadChapters{"NotJson", "{ \"chapters\": [ ", "not valid JSON"},
        BadChapters{"NoChapters", R"({ "chapters": [] })", "needs \"chapters\""},
        BadChapters{"NoTitle", R"({ "chapters": [ { "levels": [1, 2], "background": "bg/kitchen" } ] })", "chapter 1 needs a \"title\""},
        BadChapters{"NoLevelsNorBonus", R"({ "chapters": [ { "title": "A", "background": "bg/kitchen" } ] })", "not neither"},
        BadChapters{"LevelsAndBonus", R"({ "chapters": [ { "title": "A", "bonus": true, "levels": [1, 2], "background": "b" } ] })",
                    "not both"},
        BadChapters{"BackwardsRange", R"({ "chapters": [ { "title": "A", "levels": [5, 2], "background": "b" } ] })",
                    "5..2 end before they begin"},
        BadChapters{"FractionalLevel", R"({ "chapters": [ { "title": "A", "levels": [1.5, 2], "background": "b" } ] })",
                    "first level must be a whole number"},
        BadChapters{"LevelZero", R"({ "chapters": [ { "title": "A", "levels": [0, 2], "background": "b" } ] })", "numbered from 1"},
        BadChapters{"Overlap",
                    R"({ "chapters": [ { "title": "A", "levels": [1, 10], "background": "b" },
                                       { "title": "B", "levels": [9, 15], "background": "b" } ] })",
                    "chapter 2 \"levels\" 9..15 overlap chapter 1 (1..10)"},
        BadChapters{"TwoBonus",
                    R"({ "chapters": [ { "title": "A", "bonus": true, "background": "b" },
                                       { "title": "B", "bonus": true, "background": "b" } ] })",
                    "second bonus chapter"},
        BadChapters{"NoBackground", R"({ "chapters": [ { "title": "A", "levels": [1, 2] } ] })", "needs a \"background\""},
        BadChapters{"UnknownKind",
                    R"({ "chapters": [ { "title": "A", "levels": [1, 2], "background": "b", "scenery": { "trampoline": {} } } ] })",
                    "kind \"trampoline\" is not scenery; use shelf, pedestal, hook, wall, paddle"},
        BadChapters{"BadColour",
                    R"({ "chapters": [ { "title": "A", "levels": [1, 2], "background": "b", "scenery": { "shelf": { "color": "red" } } } ] })",
                    "\"red\" is not a colour"},
        BadChapters{"BadFrame", R"({ "chapters": [ { "title": "A", "levels": [1, 2], "background": "b", "frame": [2, 0, 0] } ] })",
                    "\"frame\" channel 1 must be a number from 0 to 1"},
        BadChapters{"TooDeep", "{ \"chapters\": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]] }", "nest more than"}),
    [](const ::testing::TestParamInfo<BadChapters>& info) { return std::string(info.param.name); });

// An unknown key is milder than a fault: the parse succeeds, and the one warning names both the
// chapter, counted from 1, and the key.
TEST(ChapterParser, UnknownKeysWarnAndAreIgnored) {
    const ChapterParser::Result r = ChapterParser::Parse(
        R"({ "chapters": [ { "title": "A", "levels": [1, 2], "background": "b", "music": "jazz" } ] })", "levels/chapters.json");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("chapter 1 has unknown key \"music\""), std::string::npos) << r.warnings[0];
}

// A levels folder of three regular levels and one bonus level, each with a shelf and a hook, the
// second level's shelf in a colour of its own.
class ChapterLoading : public ::testing::Test {
protected:
    // Lies exactly one folder below the unique temporary one, which lets TearDown take the parent
    // and leave nothing behind.
    fs::path root = UniqueTempFolder("chapters_test_") / "levels";
    // Declared before the world, so it is destroyed after it; the levels' looks point at pictures
    // this library owns.
    art::PictureLibrary library;
    core::World world;

    // Writes the files afresh for each test but leaves out chapters.json. A test adds that file,
    // or overwrites a level, before it calls Load.
    void SetUp() override {
        fs::create_directories(root / "regular");
        fs::create_directories(root / "bonus");
        for (int i = 1; i <= 3; ++i) Write("regular/0" + std::to_string(i) + ".json", Level(i == 2 ? R"(, "color": "#ffff00")" : ""));
        Write("bonus/01.json", R"({ "items": [ { "kind": "cake", "size": 1, "position": [0, 0], "bonusPictures": 2 } ],
                                   "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, -2] } ] })");
    }
    void TearDown() override { fs::remove_all(root.parent_path()); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Load reads it. Writing to an existing name replaces its content.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    // The extra text is spliced in straight after the shelf's position, so it must be empty or
    // begin with a comma. The shelf comes first and the hook second; tests rely on that order when
    // they index scenery 0 and 1.
    static std::string Level(const std::string& shelfExtra) {
        return R"({ "moves": 1, "requiredStars": 0,
            "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2, "height": 0.2 }, "position": [0, -2])" +
               shelfExtra + R"( },
                         { "kind": "hook", "shape": { "type": "circle", "radius": 0.1 }, "position": [0, 3] } ],
            "items": [ { "kind": "orange", "size": 0.6, "position": [0, 0], "drop": true } ] })";
    }
    LevelLoader::Result Load() { return LevelLoader::LoadFolder(root.string(), world, nullptr, &library); }
};

TEST_F(ChapterLoading, EachLevelTakesItsChaptersLookAndItsOwnColoursWin) {
    Write("chapters.json", kTwoChapters);
    const LevelLoader::Result r = Load();
    // The streamed message is evaluated only when the assertion fails, so the first error is not
    // read from an empty list.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.levels.size(), 3u);
    ASSERT_EQ(r.chapters.size(), 2u);
    // Levels 1 and 2 are chapter One's; level 3 belongs to no chapter.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const LevelLook* look = r.levels[size_t(i)]->GetComponent<LevelLook>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->chapter, "One");
        // Compares addresses: the look must use the library's own picture, not an equal copy.
        EXPECT_EQ(look->background.image(), library.Find("bg/kitchen"));
        EXPECT_EQ(look->frameTint, core::Color(1, 0, 0, 1));
        EXPECT_EQ(r.levelData[size_t(i)].chapter, "One");
        // The hook takes the chapter's outline colour and keeps its own fill.
        EXPECT_EQ(r.levelData[size_t(i)].scenery[1].outlineColor, core::Color(0, 1, 0, 1));
    }
    EXPECT_NEAR(r.levelData[0].scenery[0].color.b, 0xd0 / 255.0f, 1e-4f) << "the chapter's shelf colour";
    // The level wrote "#ffff00" and the chapter "#3050d0"; yellow has to survive the merge.
    EXPECT_EQ(r.levelData[1].scenery[0].color, core::Color(1, 1, 0, 1)) << "a level's own colour wins";
    EXPECT_EQ(r.levels[2]->GetComponent<LevelLook>(), nullptr) << "no chapter: the play field's own look";
    EXPECT_TRUE(r.levelData[2].chapter.empty());
    // A bonus level has no number to match a range with; it takes its look from the chapter marked
    // "bonus".
    const LevelLook* bonus = r.bonusLevels[0]->GetComponent<LevelLook>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->background.image(), library.Find("bg/party"));
    // The painted shelf is in its chapter's colour, not the kind's own.
    const auto* shelf = r.levels[0]->FindChild("Scenery")->children()[0]->GetComponent<core::PolygonRenderer>();
    const art::Image& picture = *shelf->picture.image();
    double red = 0, blue = 0;
    // Pixels with alpha of 250 or less are skipped, so see-through parts of the picture do not
    // weigh in the sums.
    for (uint32_t p : picture.pixels)
        if (art::AlphaOf(p) > 250) red += art::RedOf(p), blue += art::BlueOf(p);
    // In "#3050d0" blue is 208 against a red of 48, over four times as much. A factor of 1.5
    // leaves room for painted light and shade.
    EXPECT_GT(blue, red * 1.5);
}

TEST_F(ChapterLoading, ChaptersFollowThePlayOrderOfTheLevelsThatLoad) {
    // Level 1 is broken: the file after it becomes level 1 and takes level 1's chapter.
    Write("regular/01.json", "{ broken");
    // The range 1..1 holds a single level. The range 2..9 runs past the two levels that load,
    // which is allowed.
    Write("chapters.json", R"({ "chapters": [ { "title": "First", "levels": [1, 1], "background": "bg/garden" },
                                               { "title": "Second", "levels": [2, 9], "background": "bg/beach" } ] })");
    const LevelLoader::Result r = Load();
    ASSERT_EQ(r.levels.size(), 2u);
    // Index 0 holds 02.json: chapters go by the position among loaded levels, not by the number in
    // the file name.
    EXPECT_EQ(r.levelData[0].name, "levels/regular/02.json");
    EXPECT_EQ(r.levelData[0].chapter, "First");
    EXPECT_EQ(r.levelData[1].chapter, "Second");
}

// The chapter lacks its background. That costs all levels their chapter look, though not their
// place in the game, and yields a single error.
TEST_F(ChapterLoading, ABrokenChaptersFileIsReportedAndEveryLevelStillLoads) {
    Write("chapters.json", R"({ "chapters": [ { "title": "A", "levels": [1, 2] } ] })");
    const LevelLoader::Result r = Load();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("levels/chapters.json: chapter 1 needs a \"background\""), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("own look"), std::string::npos) << "it says what happens instead";
    EXPECT_EQ(r.levels.size(), 3u);
    EXPECT_EQ(r.bonusLevels.size(), 1u);
    for (const auto& level : r.levels) EXPECT_EQ(level->GetComponent<LevelLook>(), nullptr);
}

// An unknown picture is a smaller fault than a broken file: the chapter stays in use without its
// background, so its shelf colour still reaches the levels.
TEST_F(ChapterLoading, ABackgroundThatIsNoPictureIsReportedAndTheColoursStay) {
    Write("chapters.json", R"({ "chapters": [ { "title": "A", "levels": [1, 3], "background": "bg/moon",
                                                 "scenery": { "shelf": { "color": "#00ff00" } } } ] })");
    const LevelLoader::Result r = Load();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("chapter 1 background \"bg/moon\" is not a picture"), std::string::npos) << r.errors[0];
    ASSERT_EQ(r.levels.size(), 3u);
    EXPECT_EQ(r.levelData[0].scenery[0].color, core::Color(0, 1, 0, 1));
    EXPECT_TRUE(r.levelData[0].background.empty());
}

// A missing chapters file is a normal case, unlike a broken one, so no error is expected.
TEST_F(ChapterLoading, WithoutAChaptersFileEveryLevelHasTheFieldsLook) {
    const LevelLoader::Result r = Load();
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.chapters.empty());
    for (const auto& level : r.levels) EXPECT_EQ(level->GetComponent<LevelLook>(), nullptr);
}

TEST(ShippedChapters, EveryShippedLevelHasAChapterWithAPainting) {
    art::PictureLibrary library;
    core::World world;
    const LevelLoader::Result r = LevelLoader::LoadFolder(leveltest::kAssetDir, world, nullptr, &library);
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_GE(r.chapters.size(), 5u);
    // Ten regular levels a chapter, from level 1, and one for the bonus levels.
    for (size_t i = 0; i < r.chapters.size(); ++i) {
        const ChapterData& c = r.chapters[i];
        SCOPED_TRACE(c.title);
        EXPECT_NE(library.Find(c.background), nullptr);
        // The bonus chapter is skipped but still uses up an index, so it has to come after the
        // regular chapters; placed earlier, it would shift the expected ranges behind it by ten.
        if (c.bonus) continue;
        // The index gives the range: chapter 0 must hold 1 to 10, and chapter 2 must hold 21 to
        // 30.
        EXPECT_EQ(c.firstLevel, int(i) * 10 + 1);
        EXPECT_EQ(c.lastLevel, int(i) * 10 + 10);
    }
    for (const auto& level : r.levels) EXPECT_NE(level->GetComponent<LevelLook>(), nullptr) << level->name;
    for (const auto& level : r.bonusLevels) EXPECT_NE(level->GetComponent<LevelLook>(), nullptr) << level->name;
}

} // namespace
