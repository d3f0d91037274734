/*
 * Checks the picture library as a name-to-picture store: which names exist, when pictures are
 * made, and that results repeat exactly. Tests that just read use the shared, fully generated
 * library. Those that count generated pictures or register generators create their own, because
 * the shared one would already hold everything and their changes would leak into other tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArtTestSupport.h"
#include "art/PictureLibrary.h"

using arttest::Alpha;
using arttest::Library;

namespace {

// Every name the library's header promises to the rest of the game.
std::vector<std::string> DocumentedNames() {
    // This list is kept by hand, so a new picture is checked here once its name is added. Chapter
    // backgrounds such as bg/kitchen are not in it and so are not held to the 512 pixel limit
    // below.
    std::vector<std::string> names = {
        "star/filled", "star/empty", "knife", "hud/moves_normal", "hud/moves_infinity",
        "hud/progress_back", "hud/progress_fill", "button/green", "button/blue", "button/red",
        "button/yellow", "icon/sound_on", "icon/sound_off", "icon/vibration_on",
        "icon/vibration_off", "icon/settings", "icon/privacy", "icon/play", "icon/restart",
        "icon/video", "icon/close", "icon/skip", "panel/background", "panel/dim", "panel/ribbon",
        "bg/playfield", "bg/blender", "bg/wall", "stain/1", "stain/2", "stain/3", "stain/4",
        "particle/dot", "particle/drop", "particle/confetti", "particle/star", "water/blob"};
    for (const char* kind : {"watermelon", "orange", "cake", "cheese", "crate", "jelly", "kiwi", "lemon",
                             "tomato", "bread", "avocado", "apple"}) {
        // An item has three pictures: the finished one and the two textures it is painted from.
        names.push_back(std::string("item/") + kind);
        names.push_back(std::string("item/") + kind + "/skin");
        names.push_back(std::string("item/") + kind + "/flesh");
    }
    for (int n = 1; n <= 4; ++n)
        for (const char* part : {"main", "fill", "background"})
            names.push_back("bonus/" + std::to_string(n) + "/" + part);
    return names;
}

TEST(PictureLibrary, EveryDocumentedNameHasAPictureOfPlausibleSize) {
    for (const std::string& name : DocumentedNames()) {
        SCOPED_TRACE(name);
        const art::Image* img = Library().Find(name);
        ASSERT_NE(img, nullptr);
        // The dimming overlay is one uniform colour, so a single pixel is enough for it; other
        // pictures need at least 16 on each side.
        EXPECT_GE(img->width, name == "panel/dim" ? 1 : 16);
        EXPECT_GE(img->height, name == "panel/dim" ? 1 : 16);
        EXPECT_LE(img->width, 512);
        EXPECT_LE(img->height, 512);
        EXPECT_EQ(img->pixels.size(), size_t(img->width) * size_t(img->height));
        // Something is drawn.
        EXPECT_TRUE(std::any_of(img->pixels.begin(), img->pixels.end(),
                                [](uint32_t p) { return art::AlphaOf(p) > 0; }));
    }
}

// The order is checked first because the binary search below gives meaningful answers just on a
// sorted list. The list may hold more names than the documented ones.
TEST(PictureLibrary, NamesAreSortedAndListEveryDocumentedName) {
    std::vector<std::string> names = Library().Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const std::string& name : DocumentedNames())
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
}

// Covers a missing item, an empty name, a name differing in case and a number one past the last
// stain. Lookups must match the name exactly and report absence through null, false or unset
// insets.
TEST(PictureLibrary, UnknownNamesGiveNothing) {
    art::PictureLibrary lib;
    EXPECT_EQ(lib.Find("item/banana"), nullptr);
    EXPECT_EQ(lib.Find(""), nullptr);
    EXPECT_EQ(lib.Find("STAR/FILLED"), nullptr);
    EXPECT_FALSE(lib.Contains("stain/5"));
    EXPECT_FALSE(lib.Insets("nothing").IsSet());
}

TEST(PictureLibrary, GeneratesLazilyAndKeepsWhatItMade) {
    art::PictureLibrary lib;
    EXPECT_EQ(lib.GeneratedCount(), 0u);
    const art::Image* first = lib.Find("icon/play");
    EXPECT_EQ(lib.GeneratedCount(), 1u);
    // The same address shows that the second call returned the stored picture instead of painting
    // it again.
    EXPECT_EQ(lib.Find("icon/play"), first);
    // An item picture is painted from its two textures, which are kept as well.
    lib.Find("item/orange");
    // One icon, plus the orange and its skin and flesh textures, makes four. Asking for the skin
    // afterwards finds the stored texture, so the count stays at four.
    EXPECT_EQ(lib.GeneratedCount(), 4u);
    EXPECT_NE(lib.Find("item/orange/skin"), nullptr);
    EXPECT_EQ(lib.GeneratedCount(), 4u);
}

// Guards against generators that depend on shared state or on the order in which they run, such as
// one random sequence used by several pictures. One library is filled on a single thread and
// compared with the one filled on four, byte for byte.
TEST(PictureLibrary, OutputIsDeterministicAndTheSameOnManyThreads) {
    art::PictureLibrary serial;
    serial.GenerateAll(1);
    const art::PictureLibrary& threaded = Library();  // generated on four threads
    for (const std::string& name : serial.Names()) {
        SCOPED_TRACE(name);
        const art::Image* a = serial.Find(name);
        const art::Image* b = Library().Find(name);
        // Sizes are compared first and end the test on a mismatch, since the pixels would mean
        // little after that.
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        EXPECT_TRUE(a->pixels == b->pixels);
    }
    EXPECT_EQ(threaded.GeneratedCount(), serial.GeneratedCount());
}

TEST(PictureLibrary, AGeneratorAskingForItselfGetsNothingInsteadOfLooping) {
    art::PictureLibrary lib;
    bool sawNull = false;
    lib.Register("test/self", [&sawNull](art::PictureLibrary& l) {
        // This inner call runs while the same picture is still being made. It has to return null,
        // or the generator would call itself without end. The flag starts false, so the test also
        // fails if the generator is not run at all.
        sawNull = l.Find("test/self") == nullptr;
        art::Image img;
        img.width = img.height = 1;
        img.pixels = {art::PackRgba(1, 2, 3, 4)};
        return img;
    });
    // The failed inner request must not spoil the outer one: the picture the generator returns is
    // still stored and handed out.
    const art::Image* img = lib.Find("test/self");
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(sawNull);
    EXPECT_EQ(img->pixels[0], art::PackRgba(1, 2, 3, 4));
}

TEST(PictureLibrary, RegisteringAgainReplacesThePicture) {
    art::PictureLibrary lib;
    const art::Image* before = lib.Find("particle/dot");
    ASSERT_NE(before, nullptr);
    // The width is copied before registering again, so the old picture is not read through its
    // pointer after it has been replaced.
    int w = before->width;
    lib.Register("particle/dot", [](art::PictureLibrary&) {
        art::Image img;
        img.width = img.height = 2;
        img.pixels.assign(4, art::PackRgba(255, 255, 255, 255));
        return img;
    });
    // The picture had already been generated, so this also shows that registering drops the stored
    // result and not just the generator. The replacement is 2 pixels wide, which differs from the
    // original's width of at least 16.
    const art::Image* after = lib.Find("particle/dot");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->width, w);
    EXPECT_EQ(after->width, 2);
}

}  // namespace
