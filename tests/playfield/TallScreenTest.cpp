// On a phone taller than the design (the web build fills it, Viewport::Extend), the play field
// goes on above the design space: the chapter's background, mirrored, and the side walls.
#include <gtest/gtest.h>

#include <cstdlib>

#include "art/Image.h"
#include "levelbot/BotSession.h"
#include "render/OffscreenRenderer.h"

namespace {

using levelbot::BotSession;

int Diff(uint32_t a, uint32_t b) {
    return std::abs(int(art::RedOf(a)) - int(art::RedOf(b))) + std::abs(int(art::GreenOf(a)) - int(art::GreenOf(b))) +
           std::abs(int(art::BlueOf(a)) - int(art::BlueOf(b)));
}

TEST(TallScreen, TheFieldGoesOnAboveTheDesignSpaceWithItsWallsAndBackground) {
    // A 19.5:9 phone: 390 x 845 points, the design space (540 x 960 scaled to 390 wide, 693 tall)
    // standing on the bottom, 152 rows of field above it.
    BotSession::Options o;
    o.assetsFolder = PLAYFIELD_ASSETS_DIR;
    o.width = 390;
    o.height = 845;
    BotSession session(o);
    core::OffscreenRenderer* screen = session.runtime().offscreen();
    ASSERT_NE(screen, nullptr);
    screen->extendTallScreens = true;
    session.Start({false, 11});
    session.Frames(90); // past the start-up curtain
    const art::Image frame = screen->ReadPixels();
    ASSERT_EQ(frame.height, 845);
    ASSERT_TRUE(screen->viewport().extended);
    const int above = int(screen->viewport().offsetY);
    ASSERT_GT(above, 100);

    const uint32_t letterbox = art::PackColor({screen->letterboxColor.r, screen->letterboxColor.g, screen->letterboxColor.b, 1});
    // A row of the extension below the HUD (which moves up to the top of the phone): field all
    // across it, nothing of the letterbox's colour.
    const int row = above - 20;
    for (int x = 0; x < frame.width; x += 13) EXPECT_GT(Diff(frame.At(x, row), letterbox), 30) << "x " << x;
    // The walls run on up at both edges: the same tiles up there as beside the items.
    for (int x : {2, frame.width - 3}) {
        SCOPED_TRACE(x);
        const uint32_t top = frame.At(x, row), beside = frame.At(x, above + 300);
        EXPECT_LT(Diff(top, beside), 60) << "wall at the top as at the middle";
        EXPECT_GT(Diff(top, frame.At(frame.width / 2, row)), 20) << "and not the background between them";
    }
    // The mirrored background meets the design space's top without a seam: the rows just above
    // and just below the join are alike.
    int step = 0;
    for (int x = 40; x < frame.width - 40; x += 7) step += Diff(frame.At(x, above - 1), frame.At(x, above));
    EXPECT_LT(step / ((frame.width - 80) / 7), 18);
}

} // namespace
