// Every shipped level, played by its stored solution in the real game: no cut piece rests on the
// play field's walls, chute or jug mouth for long. A piece lying there for seconds reads as a jam
// (it is neither in play nor on its way to the blender). Whole items are reported, not judged: one
// leaning on a wall is still the player's to cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RestWatch.h"
#include "levelbot/BotSession.h"

namespace {

namespace fs = std::filesystem;
using levelbot::BotSession;
using levelbot::LevelChoice;

constexpr float kLongestRest = 2.0f; // seconds a piece may lie on a field part
constexpr int kSettleFrames = 90, kBetweenStrokes = 150, kAfterLast = 600;

struct Case {
    LevelChoice choice;
    std::string name;
};

std::vector<Case> Levels() {
    std::vector<Case> out;
    for (const char* kind : {"regular", "bonus"}) {
        std::error_code ec;
        int count = 0;
        for (const auto& e : fs::directory_iterator(fs::path(PLAYFIELD_ASSETS_DIR) / "levels" / kind, ec))
            count += e.path().extension() == ".json" ? 1 : 0;
        for (int n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", kind, n);
            out.push_back({{std::string(kind) == "bonus", n}, name});
        }
    }
    return out;
}

class NoJam : public ::testing::TestWithParam<Case> {};

TEST_P(NoJam, NoPieceRestsOnTheWallsChuteOrJugMouth) {
    BotSession::Options options;
    options.assetsFolder = PLAYFIELD_ASSETS_DIR;
    BotSession session(options);
    const LevelChoice choice = GetParam().choice;
    const auto& set = session.runtime().levels();
    const auto& data = choice.bonus ? set.bonusLevelData : set.levelData;
    ASSERT_LE(size_t(choice.number), data.size());
    const LevelData& level = data[size_t(choice.number) - 1];
    ASSERT_FALSE(level.solution.empty()) << level.name;

    playfield::RestWatch watch({"WallLeft", "WallRight", "ChuteLeft", "ChuteRight", "JugWall"});
    session.afterFrame = [&] { watch.Sample(session.world(), BotSession::kFrameSeconds); };
    session.Start(choice);
    session.Frames(kSettleFrames);
    for (const StrokeData& s : level.solution) {
        session.WorldStroke(s.a, s.b);
        session.Frames(kBetweenStrokes);
    }
    session.Frames(kAfterLast);

    const playfield::RestWatch::Rest& r = watch.Longest();
    const playfield::RestWatch::Rest& whole = watch.LongestWhole();
    std::printf("%s: longest rest of a piece %.2f s%s%s%s%s; of a whole item %.2f s%s%s\n", level.name.c_str(),
                double(r.seconds), r.part.empty() ? "" : " on ", r.part.c_str(), r.part.empty() ? "" : " by ",
                r.piece.c_str(), double(whole.seconds), whole.part.empty() ? "" : " on ", whole.part.c_str());
    EXPECT_LE(r.seconds, kLongestRest) << level.name << ": " << r.piece << " rested on " << r.part << " at "
                                       << r.at.x << ", " << r.at.y;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, NoJam, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
