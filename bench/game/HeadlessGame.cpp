/*
 * Runs the game without a display on a temporary preferences folder and steps it frame by frame
 * until a level can be measured. The constructor makes the folder and starts the runtime on it,
 * and the destructor takes both down in reverse.
 */
#include "HeadlessGame.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "game/GameManager.h"
#include "slicing/Slicer.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreenName.h"

namespace {

// mkdtemp writes the unique name over the X characters in place, so pattern then holds the real
// path.
std::string MakeTempFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "slice-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace

HeadlessGame::HeadlessGame(uint64_t seed) : prefsFolder(MakeTempFolder()) {
    GameRuntimeOptions options;
    options.headless = true;
    options.prefsFolder = prefsFolder;
    options.seed = seed;
    game = std::make_unique<GameRuntime>(options);
    game->Start();
}

HeadlessGame::~HeadlessGame() {
    // The runtime goes first, so nothing of it still uses the folder when that is deleted.
    game.reset();
    std::error_code ec;
    if (!prefsFolder.empty()) std::filesystem::remove_all(prefsFolder, ec);
}

size_t HeadlessGame::LivePieces() { return core::Slicer::ActiveSliceables().size(); }

// Steps before each check; the default 600 frames are 10 seconds of game time.
bool HeadlessGame::StepUntilPlaying(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        const GameManager* gm = GameManager::Instance.Get();
        const GUIManager* gui = GUIManager::Instance.Get();
        // The framework's pre-loader curtain covers the field for its first second.
        const bool curtain = game->world().Find("VelaPreLoaderCanvas") != nullptr;
        if (gm && gm->currentMoves > 0 && gui && gui->CURRENTSCREENNAME() == VelaScreenName::GamePlay &&
            LivePieces() > 0 && !curtain)
            return true;
    }
    return false;
}
