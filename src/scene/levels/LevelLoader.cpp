/*
 * Turns a levels folder on disk into level templates plus the data each was built from. LoadFolder
 * reads the chapters first, then the regular and the bonus folder, because Load picks a level's
 * chapter by how many levels loaded before it. A file passes through ReadLevelFile, LevelParser,
 * ApplyChapter and LevelBuilder in that order. One Result travels through these steps and gathers
 * levels, chapters and messages; a fault in one level file is recorded there and the next file
 * still gets its turn.
 */
#include "levels/LevelLoader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "art/PictureLibrary.h"
#include "levels/ChapterParser.h"
#include "levels/ItemPictures.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelParser.h"
#include "render/Picture.h"

namespace fs = std::filesystem;

namespace {

// An empty string does not count as a number, although all_of alone would accept it; PlayOrder
// relies on at least one digit being there for size() - 1.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Play order: numbered files by number (so 9 comes before 10), then the rest by name.
bool PlayOrder(const fs::path& a, const fs::path& b) {
    const std::string sa = a.stem().string(), sb = b.stem().string();
    const bool na = AllDigits(sa), nb = AllDigits(sb);
    if (na != nb) return na;
    // Digit strings of equal length already sort by value as text. For unequal lengths the leading
    // zeros are dropped, keeping one digit of an all-zero name; then the longer rest is the larger
    // number. For 010 and 9 the rests are 10 and 9, so 9 comes first. Nothing is converted to an
    // integer, so a very long number cannot overflow.
    if (na && sa.size() != sb.size()) {
        const std::string ta = sa.substr(std::min(sa.find_first_not_of('0'), sa.size() - 1));
        const std::string tb = sb.substr(std::min(sb.find_first_not_of('0'), sb.size() - 1));
        if (ta.size() != tb.size()) return ta.size() < tb.size();
        if (ta != tb) return ta < tb;
    }
    // This also settles 01 against 1, equal in value: text order puts 01 first, so two different
    // stems never tie.
    return sa < sb;
}

void Error(LevelLoader::Result& result, const std::string& message) {
    core::Log::Error("Level file " + message);
    result.errors.push_back(message);
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// What kind of thing a directory entry is when it is not a regular file.
std::string NotAFile(const fs::directory_entry& entry) {
    // The status follows links, so a link to a folder is reported as a folder; is_symlink looks at
    // the entry itself, which is how a link whose target is gone is recognised.
    std::error_code ec;
    const fs::file_status status = entry.status(ec);
    if (fs::is_directory(status)) return "is a folder, not a level file";
    if (entry.is_symlink(ec) && !fs::exists(status)) return "is a link to nothing (its target is missing)";
    if (ec && !fs::exists(status)) return "cannot be examined (" + ec.message() + ")";
    return "is not a regular file (a pipe, device or socket); only regular files are read";
}

// Reads a whole level file, or says why not. Only regular files are read, and the open does not
// wait: a pipe put in the file's place must not hang start-up.
bool ReadLevelFile(const std::string& path, std::string& text, std::string& fault) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fault = "cannot be read (" + ErrorText(errno) + ")";
        return false;
    }
    // The checks look at the open descriptor and not at the path again, so they describe the very
    // file that is then read, even if the path is replaced meanwhile.
    struct stat info {};
    bool ok = false;
    if (::fstat(fd, &info) != 0) fault = "cannot be read (" + ErrorText(errno) + ")";
    else if (!S_ISREG(info.st_mode)) fault = "is not a regular file; only regular files are read";
    else if (static_cast<unsigned long long>(info.st_size) > LevelLoader::kMaxFileBytes)
        fault = "is " + std::to_string(info.st_size) + " bytes; a level file has at most " +
                std::to_string(LevelLoader::kMaxFileBytes);
    else ok = true;
    text.clear();
    char buffer[65536];
    // Reads to the end of the file, whatever size fstat gave. A failure clears ok instead of
    // returning, so the descriptor is closed on each path. After a failure text may hold part of
    // the file; the callers use it only on true.
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            fault = "cannot be read (" + ErrorText(errno) + ")";
            ok = false;
        } else if (got == 0) {
            break;
        } else if (text.size() + size_t(got) > LevelLoader::kMaxFileBytes) {
            // Grew while it was read.
            fault = "is more than " + std::to_string(LevelLoader::kMaxFileBytes) + " bytes; a level file has at most that";
            ok = false;
        } else {
            text.append(buffer, size_t(got));
        }
    }
    ::close(fd);
    return ok;
}

// A level takes its chapter's look: the background, and the chapter's colours for every piece of
// scenery whose colours the level file does not give itself.
void ApplyChapter(LevelData& level, const ChapterData& chapter) {
    level.chapter = chapter.title;
    level.background = chapter.background;
    level.hasFrameTint = chapter.hasFrame;
    level.frameTint = chapter.frame;
    for (SceneryData& s : level.scenery) {
        // A kind the chapter does not mention keeps the colours the parser gave it. The two
        // colours are decided separately: a piece whose file sets only "color" keeps that and
        // still takes the chapter's outline colour, if there is one.
        auto it = chapter.scenery.find(s.kind);
        if (it == chapter.scenery.end()) continue;
        if (it->second.hasColor && !s.ownColor) s.color = it->second.color;
        if (it->second.hasOutlineColor && !s.ownOutlineColor) s.outlineColor = it->second.outlineColor;
    }
}

// The chapter of a regular level by its play number, or of the bonus levels.
const ChapterData* ChapterOf(const std::vector<ChapterData>& chapters, LevelType type, int number) {
    // The first match wins if chapters overlap. Bonus levels ignore the number, and null means
    // that no chapter look is applied.
    for (const ChapterData& c : chapters)
        if (type == LevelType::BONUS ? c.bonus : c.Holds(number)) return &c;
    return nullptr;
}

// Nothing is added to the lists until the parse has succeeded, and a template and its data are
// then added together, so index i means the same level in levels and levelData, and likewise for
// the bonus pair.
core::GameObject* Load(const std::string& path, const std::string& name, std::optional<LevelType> type,
                       core::World& world, core::GameObject* parent, LevelLoader::Result& result,
                       ItemPictures& pictures) {
    std::string text, fault;
    if (!ReadLevelFile(path, text, fault)) {
        Error(result, name + ": " + fault);
        return nullptr;
    }
    LevelParser::Result parsed = LevelParser::Parse(text, name, type);
    // Warnings are passed on before the parse result is looked at, so a file that fails still
    // reports them.
    for (const std::string& w : parsed.warnings) {
        core::Log::Warning("Level file " + w);
        result.warnings.push_back(w);
    }
    if (!parsed.level) {
        Error(result, parsed.error);
        return nullptr;
    }
    // Its number in play order: the levels that loaded before it, plus one.
    const int number = int(parsed.level->type == LevelType::BONUS ? result.bonusLevels.size() : result.levels.size()) + 1;
    // The look goes on before the build, so that the template and the stored data agree.
    if (const ChapterData* chapter = ChapterOf(result.chapters, parsed.level->type, number)) ApplyChapter(*parsed.level, *chapter);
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

// Collects the .json files and sorts them before loading any, because a directory listing comes in
// no set order and the load order fixes each level's number.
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
        std::error_code statusError;
        const bool regular = entry.is_regular_file(statusError);
        if (entry.path().extension() == ".json") {
            // Named as a level but not one: said, like a broken file, so that the levels after
            // it are not renumbered in silence.
            if (regular) files.push_back(entry.path());
            else Error(result, dirName + "/" + entry.path().filename().string() + ": " + NotAFile(entry));
        } else if (regular && entry.path().filename().string()[0] != '.') {
            const std::string w = dirName + "/" + entry.path().filename().string() + ": not a .json file (ignored)";
            core::Log::Warning("Level file " + w);
            result.warnings.push_back(w);
        }
    }
    // If the folder cannot be opened the iterator starts at its end, the loop above is skipped and
    // the cause is reported here.
    if (ec) Error(result, dirName + ": cannot be listed (" + ec.message() + ")");
    std::sort(files.begin(), files.end(), PlayOrder);
    // Comparing the counts before and after shows whether any file loaded, so a folder with only
    // broken files gets this error on top of one for each file.
    const size_t before = type == LevelType::BONUS ? result.bonusLevels.size() : result.levels.size();
    for (const fs::path& file : files)
        Load(file.string(), dirName + "/" + file.filename().string(), type, world, parent, result, pictures);
    const size_t after = type == LevelType::BONUS ? result.bonusLevels.size() : result.levels.size();
    if (after == before) Error(result, dirName + ": no " + kind + " level loaded; the game needs at least one");
}

// The chapters file of a levels folder, if it has one. A faulty file is reported and the levels
// play with the play field's own look; a background that is no picture is reported and its
// chapter keeps its colours.
void LoadChapters(const fs::path& folder, const std::string& folderName, LevelLoader::Result& result,
                  art::PictureLibrary* library) {
    const fs::path file = folder / LevelLoader::kChaptersFile;
    const std::string name = folderName + "/" + LevelLoader::kChaptersFile;
    std::error_code ec;
    // symlink_status looks at the entry and not at its target, so a link to nothing counts as
    // present and is reported by the read below, while an absent chapters file is passed over in
    // silence.
    if (!fs::exists(fs::symlink_status(file, ec))) return;
    std::string text, fault;
    if (!ReadLevelFile(file.string(), text, fault)) {
        Error(result, name + ": " + fault);
        return;
    }
    ChapterParser::Result parsed = ChapterParser::Parse(text, name);
    for (const std::string& w : parsed.warnings) {
        core::Log::Warning("Level file " + w);
        result.warnings.push_back(w);
    }
    if (!parsed.ok) {
        Error(result, parsed.error + " (the levels play with the play field's own look)");
        return;
    }
    for (size_t i = 0; i < parsed.chapters.size(); ++i) {
        ChapterData& c = parsed.chapters[i];
        if (library && !library->Contains(c.background)) {
            Error(result, name + ": chapter " + std::to_string(i + 1) + " background \"" + c.background +
                              "\" is not a picture of the game (its levels keep the play field's own background)");
            c.background.clear();
        }
    }
    result.chapters = std::move(parsed.chapters);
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
    LoadChapters(root, folderName, result, library);
    LoadKind(root, folderName, "regular", LevelType::REGULAR, world, parent, result, pictures);
    LoadKind(root, folderName, "bonus", LevelType::BONUS, world, parent, result, pictures);
    core::Log::Info("Loaded " + std::to_string(result.levels.size()) + " regular and " +
                    std::to_string(result.bonusLevels.size()) + " bonus levels from " + folder);
    return result;
}

// The chapter comes from what the caller's result already holds: its chapters and the levels
// loaded into it so far. With a fresh result there are no chapters, so no chapter look is applied.
core::GameObject* LevelLoader::LoadFile(const std::string& path, const std::string& name, std::optional<LevelType> type,
                                        core::World& world, core::GameObject* parent, Result& result,
                                        art::PictureLibrary* library) {
    ItemPictures pictures(library);
    return Load(path, name, type, world, parent, result, pictures);
}
