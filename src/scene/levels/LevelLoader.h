#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Handle.h"
#include "levels/ChapterData.h"
#include "levels/LevelData.h"

namespace art {
class PictureLibrary;
}
namespace core {
class GameObject;
class World;
} // namespace core

// Loads the level templates of a levels folder:
//
//   <folder>/regular/*.json   regular levels, in play order of their file names (01, 02, ... 10)
//   <folder>/bonus/*.json     bonus levels, in unlock order
//   <folder>/chapters.json    the chapters: which levels each holds, its background and its
//                             scenery colours (optional; without it every level has the field's look)
//
// Each good file becomes an inactive template (see LevelBuilder) under `parent`. A file with a
// fault is skipped with one message naming it and the fault; the others still load, and the play
// order is that of the levels that loaded. An entry named *.json that is no regular file (a
// folder, a broken link, a pipe) is a fault like any other. Every message also goes to the
// debug log.
class LevelLoader {
public:
    // A level is a few kilobytes; far larger files are not levels and are not read.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr const char* kChaptersFile = "chapters.json";

    struct Result {
        std::vector<core::Ref<core::GameObject>> levels;      // regular templates
        std::vector<core::Ref<core::GameObject>> bonusLevels; // bonus templates
        std::vector<LevelData> levelData;                     // what each template was built from
        std::vector<LevelData> bonusLevelData;
        std::vector<ChapterData> chapters;                   // from the chapters file, in its order
        std::vector<std::string> errors;   // one per skipped file (or missing folder)
        std::vector<std::string> warnings; // unknown keys and other things that were ignored
    };

    // Item pictures come from `library` (by default the game's picture library); without one the
    // items are drawn in their main colour.
    static Result LoadFolder(const std::string& folder, core::World& world, core::GameObject* parent = nullptr,
                             art::PictureLibrary* library = DefaultLibrary());

    // One file; `name` is how messages call it. Returns the template, or null with the fault in
    // `result.errors`. `type` is the folder's level type, if the file lies in one.
    static core::GameObject* LoadFile(const std::string& path, const std::string& name, std::optional<LevelType> type,
                                      core::World& world, core::GameObject* parent, Result& result,
                                      art::PictureLibrary* library = DefaultLibrary());

    static art::PictureLibrary* DefaultLibrary();
};
