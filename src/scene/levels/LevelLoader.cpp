#include "levels/LevelLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "levels/ItemPictures.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelParser.h"
#include "render/Picture.h"

namespace fs = std::filesystem;

namespace {

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Play order: numbered files by number (so 9 comes before 10), then the rest by name.
bool PlayOrder(const fs::path& a, const fs::path& b) {
    const std::string sa = a.stem().string(), sb = b.stem().string();
    const bool na = AllDigits(sa), nb = AllDigits(sb);
    if (na != nb) return na;
    if (na && sa.size() != sb.size()) {
        const std::string ta = sa.substr(std::min(sa.find_first_not_of('0'), sa.size() - 1));
        const std::string tb = sb.substr(std::min(sb.find_first_not_of('0'), sb.size() - 1));
        if (ta.size() != tb.size()) return ta.size() < tb.size();
        if (ta != tb) return ta < tb;
    }
    return sa < sb;
}

void Error(LevelLoader::Result& result, const std::string& message) {
    core::Log::Error("Level file " + message);
    result.errors.push_back(message);
}

core::GameObject* Load(const std::string& path, const std::string& name, std::optional<LevelType> type,
                       core::World& world, core::GameObject* parent, LevelLoader::Result& result,
                       ItemPictures& pictures) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error(result, name + ": cannot be read (missing or not permitted)");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Error(result, name + ": cannot be read");
        return nullptr;
    }
    LevelParser::Result parsed = LevelParser::Parse(text.str(), name, type);
    for (const std::string& w : parsed.warnings) {
        core::Log::Warning("Level file " + w);
        result.warnings.push_back(w);
    }
    if (!parsed.level) {
        Error(result, parsed.error);
        return nullptr;
    }
    core::GameObject* root = LevelBuilder::Build(*parsed.level, world, parent, pictures);
    if (parsed.level->type == LevelType::BONUS) {
        result.bonusLevels.emplace_back(root);
        result.bonusLevelData.push_back(std::move(*parsed.level));
    } else {
        result.levels.emplace_back(root);
        result.levelData.push_back(std::move(*parsed.level));
    }
    return root;
}

void LoadKind(const fs::path& folder, const std::string& folderName, const char* kind, LevelType type,
              core::World& world, core::GameObject* parent, LevelLoader::Result& result, ItemPictures& pictures) {
    const fs::path dir = folder / kind;
    const std::string dirName = folderName + "/" + kind;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Error(result, dirName + ": folder not found; the game needs at least one " + kind + " level");
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().extension() == ".json") files.push_back(entry.path());
        else if (entry.path().filename().string()[0] != '.') {
            const std::string w = dirName + "/" + entry.path().filename().string() + ": not a .json file (ignored)";
            core::Log::Warning("Level file " + w);
            result.warnings.push_back(w);
        }
    }
    if (ec) Error(result, dirName + ": cannot be listed (" + ec.message() + ")");
    std::sort(files.begin(), files.end(), PlayOrder);
    const size_t before = type == LevelType::BONUS ? result.bonusLevels.size() : result.levels.size();
    for (const fs::path& file : files)
        Load(file.string(), dirName + "/" + file.filename().string(), type, world, parent, result, pictures);
    const size_t after = type == LevelType::BONUS ? result.bonusLevels.size() : result.levels.size();
    if (after == before) Error(result, dirName + ": no " + kind + " level loaded; the game needs at least one");
}

} // namespace

art::PictureLibrary* LevelLoader::DefaultLibrary() { return core::Picture::Library(); }

LevelLoader::Result LevelLoader::LoadFolder(const std::string& folder, core::World& world, core::GameObject* parent,
                                            art::PictureLibrary* library) {
    Result result;
    const fs::path root(folder);
    std::string folderName = root.filename().string();
    if (folderName.empty()) folderName = root.parent_path().filename().string(); // "levels/"
    ItemPictures pictures(library);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Error(result, folderName + ": levels folder " + folder + " not found");
        return result;
    }
    LoadKind(root, folderName, "regular", LevelType::REGULAR, world, parent, result, pictures);
    LoadKind(root, folderName, "bonus", LevelType::BONUS, world, parent, result, pictures);
    core::Log::Info("Loaded " + std::to_string(result.levels.size()) + " regular and " +
                    std::to_string(result.bonusLevels.size()) + " bonus levels from " + folder);
    return result;
}

core::GameObject* LevelLoader::LoadFile(const std::string& path, const std::string& name, std::optional<LevelType> type,
                                        core::World& world, core::GameObject* parent, Result& result,
                                        art::PictureLibrary* library) {
    ItemPictures pictures(library);
    return Load(path, name, type, world, parent, result, pictures);
}
