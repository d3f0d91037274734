// Bad input from outside at start-up: level files and folder entries, and the preference file.
// Every case must give a clear message naming the file and the fault, start the game with the
// rest, and lose nothing that was stored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UniqueTempFolder.h"
#include "CaseName.h"
#include "LevelPlaySupport.h"
#include "core/Log.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "levels/LevelLoader.h"
#include "prefs/PreferenceStore.h"
#include "scene/GameRuntime.h"

namespace {

namespace fs = std::filesystem;

// Joins count copies of part; a count of 0 gives an empty string. The space is reserved up front
// because some cases ask for a million copies.
std::string Repeated(const std::string& part, size_t count) {
    std::string out;
    out.reserve(part.size() * count);
    for (size_t i = 0; i < count; ++i) out += part;
    return out;
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before the game reads them.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A regular level around one item; `item` is the JSON of the items list.
std::string Level(const std::string& items) { return R"({ "moves": 3, "requiredStars": 1, "items": [ )" + items + " ] }"; }

const char* const kOrange = R"({ "kind": "orange", "size": 1, "position": [0, 0] })";

// Gives count points on a circle of radius 0.5, counter-clockwise and without repeating the first.
// Even 100000 points lie about 0.00003 apart, which six decimals still tell apart, so the number
// of points remains the fault to be reported.
std::string PointsOutline(int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        const double t = 6.283185307179586 * i / count;
        out += (i ? ", [" : "[") + std::to_string(0.5 * std::cos(t)) + ", " + std::to_string(0.5 * std::sin(t)) + "]";
    }
    return out + "]";
}

// The paths a case may damage. SetUp fills them in before the damage runs.
struct Folders {
    fs::path levels; // <assets>/levels
    fs::path prefsFile;
};

// One way to spoil the input and what must follow from it. The defaults suit the level cases,
// which spoil one of three regular files; the preference cases set the count to 3 and, where the
// file is moved away, valuesInFile to false.
struct BadInput {
    std::string name;
    std::function<void(const Folders&)> damage;
    std::string message;        // what the log must say, from the file's name on
    size_t regularLevels = 2;   // of the three regular files, the ones that still load
    bool valuesInFile = true;   // the damage left the stored values in the file
};

// GoogleTest finds this by argument type and prints the case's name in place of a dump of the
// object's bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

// The tests hand the store only a folder, so this name has to match the one the store uses itself,
// or the damage would miss its file.
const std::string kPrefsFile = "prefs.dat";

std::vector<BadInput> Cases() {
    return {
        {"level nested 100000 deep",
         [](const Folders& f) {
             // The brackets are balanced, so the depth is what gets reported. A parser that
             // recursed for each bracket without a limit could run out of stack here.
             Write(f.levels / "regular/02.json",
                   R"({ "moves": )" + Repeated("[", 100000) + Repeated("]", 100000) + R"(, "items": [] })");
         },
         "levels/regular/02.json: lists and objects nest more than 64 deep"},
        {"level quoting a huge value",
         [](const Folders& f) {
             // One MiB stays below the 4 MiB limit for a file, so the unknown kind is reported and
             // not the size. The message must quote just the start of it, which the line length
             // check in the test enforces.
             Write(f.levels / "regular/02.json",
                   Level(R"({ "kind": ")" + Repeated("x", 1 << 20) + R"(", "size": 1, "position": [0, 0] })"));
         },
         "levels/regular/02.json: item 1 kind \"xxxxxxxxxx"},
        {"level outline of 100000 points",
         [](const Folders& f) {
             // At about 23 bytes a point the file is some 2.3 MB, still under the file limit, so
             // the limit on outline points is the one that answers.
             Write(f.levels / "regular/02.json",
                   Level(R"({ "kind": "crate", "position": [0, 0], "outline": )" + PointsOutline(100000) + " }"));
         },
         "levels/regular/02.json: item 1 outline has 100000 points; an outline has at most 1024"},
        {"level file of 5 MiB",
         [](const Folders& f) { Write(f.levels / "regular/02.json", Level(kOrange) + std::string(5 << 20, ' ')); },
         "levels/regular/02.json: is " + std::to_string(Level(kOrange).size() + (5 << 20)) +
             " bytes; a level file has at most 4194304"},
        {"level of two boxes side by side",
         [](const Folders& f) {
             // Each box is 1 wide and they stand 0.5 apart, so they share half their width.
             Write(f.levels / "regular/02.json",
                   Level(R"({ "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0, 0] },
                            { "kind": "crate", "shape": { "type": "box", "width": 1, "height": 1 }, "position": [0.5, 0] })"));
         },
         "levels/regular/02.json: item 2 overlaps item 1 (crate)"},
        {"level entry that is a folder",
         [](const Folders& f) {
             // The file has to go first, since a folder cannot be created under a name that is
             // taken.
             fs::remove(f.levels / "regular/02.json");
             fs::create_directory(f.levels / "regular/02.json");
         },
         "levels/regular/02.json: is a folder, not a level file"},
        {"level entry that is a broken link",
         [](const Folders& f) {
             fs::remove(f.levels / "regular/02.json");
             // The first argument is the target, which is never created. A check that follows
             // links would see nothing at all here, yet the entry must still be reported.
             fs::create_symlink(f.levels / "regular/gone.json", f.levels / "regular/02.json");
         },
         "levels/regular/02.json: is a link to nothing (its target is missing)"},
        {"level entry that is a pipe",
         [](const Folders& f) {
             fs::remove(f.levels / "regular/02.json");
             // Opening a pipe for reading blocks until someone writes to it, so the loader has to
             // look at the type before it opens the entry, or the test would hang.
             ASSERT_EQ(::mkfifo((f.levels / "regular/02.json").c_str(), 0644), 0);
         },
         "levels/regular/02.json: is not a regular file"},
        {"level entry that links to a pipe",
         [](const Folders& f) {
             fs::remove(f.levels / "regular/02.json");
             ASSERT_EQ(::mkfifo((f.levels / "regular/pipe").c_str(), 0644), 0);
             // Looking at the entry itself shows only a link; the loader must judge what the link
             // leads to before opening it.
             fs::create_symlink(f.levels / "regular/pipe", f.levels / "regular/02.json");
         },
         "levels/regular/02.json: is not a regular file"},
        {"preference file with 17 MiB appended",
         [](const Folders& f) {
             // The junk is a fixed pattern, the same in every run: 0, 131, 11 and so on, repeating
             // after 251 bytes. It is appended, so the stored values in front of it are intact and
             // must still be read.
             std::string junk(17u << 20, '\0');
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 % 251);
             std::ofstream(f.prefsFile, std::ios::binary | std::ios::app) << junk;
         },
         kPrefsFile + ": file has extra data", 3},
        {"preference file that is a pipe",
         [](const Folders& f) {
             // Moving the file away frees its name for the pipe. The values are then no longer
             // under that name, hence the false at the end of this case.
             fs::rename(f.prefsFile, f.prefsFile.string() + ".saved");
             ASSERT_EQ(::mkfifo(f.prefsFile.c_str(), 0644), 0);
         },
         kPrefsFile + " could not be read (it is a folder or a special file, not a regular file)", 3, false},
        {"preference file that is a folder",
         [](const Folders& f) {
             fs::rename(f.prefsFile, f.prefsFile.string() + ".saved");
             fs::create_directory(f.prefsFile);
         },
         kPrefsFile + " could not be read (it is a folder or a special file, not a regular file)", 3, false},
    };
}

class BadInputAtStart : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override {
        root = UniqueTempFolder("bad_input_");
        // With an empty root the paths below would become relative and the test would write into
        // the working folder.
        ASSERT_FALSE(root.empty());
        folders.levels = root / "assets/levels";
        folders.prefsFile = root / "prefs" / kPrefsFile;
        fs::create_directories(folders.levels / "regular");
        fs::create_directories(folders.levels / "bonus");
        fs::create_directories(root / "prefs");
        const fs::path shipped = leveltest::kAssetDir;
        // Three regular levels and one bonus level, the counts the test expects to find again less
        // the damaged one.
        for (const char* file : {"regular/01.json", "regular/02.json", "regular/03.json", "bonus/01.json"})
            fs::copy_file(shipped / file, folders.levels / file);

        prefs::PreferenceStore store;
        store.Open((root / "prefs").string());
        // The stored level is the one the level cases damage, so the game must find another level
        // to play and still keep the number 2.
        store.SetInt("currentLevel", 2);
        store.SetInt("IsSoundEnabled", 0);
        store.SetInt("prefsSet", 1);
        store.SetFloat("currentBonusLevelPercentageCompleted", 0.5f);
        ASSERT_TRUE(store.Save());
        saved = store.Values();
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    Folders folders;
    prefs::ValueMap saved;
};

TEST_P(BadInputAtStart, IsNamedWithItsFaultAndTheGameStartsWithTheRestKeepingWhatWasStored) {
    const BadInput& c = GetParam();
    c.damage(folders);
    // An ASSERT in a damage function leaves only that function. Without this check the test would
    // go on with input that was never damaged.
    if (HasFatalFailure()) return;

    // Capturing starts before the runtime exists, so messages from its construction and start are
    // caught too.
    core::LogCapture log;
    {
        // The runtime lives in this inner block and is destroyed at its end, before a second store
        // opens the same folder.
        GameRuntimeOptions options;
        options.headless = true;
        options.prefsFolder = (root / "prefs").string();
        options.assetsFolder = (root / "assets").string();
        GameRuntime runtime(options);
        runtime.Start();
        for (int frame = 0; frame < 5; ++frame) runtime.Step();

        // One clear line, and no more of the bad value than a glance needs.
        const size_t at = log.Text().find(c.message);
        ASSERT_NE(at, std::string::npos) << log.Text().substr(0, 2000);
        // If the message is on the first line, rfind returns npos, and adding 1 wraps to 0, the
        // correct start.
        const size_t lineStart = log.Text().rfind('\n', at) + 1;
        EXPECT_LE(log.Text().find('\n', at) - lineStart, 300u) << log.Text().substr(lineStart, 400);

        EXPECT_EQ(runtime.levels().levels.size(), c.regularLevels);
        EXPECT_EQ(runtime.levels().bonusLevels.size(), 1u);
        ASSERT_TRUE(GameManager::Instance) << "the game scene is up";
        EXPECT_TRUE(GameManager::Instance->currentLevel) << "and plays a level";
        if (c.valuesInFile) {
            EXPECT_EQ(runtime.preferences().GetInt("currentLevel"), 2) << "the stored level number was read";
        }
    }

    prefs::PreferenceStore after;
    core::LogCapture quiet;
    const prefs::LoadResult result = after.Open((root / "prefs").string());
    if (c.valuesInFile) {
        EXPECT_EQ(result, prefs::LoadResult::Loaded) << "the game saved a clean file";
        // The whole map is compared, so the run may neither change a stored value nor add one.
        EXPECT_EQ(after.Values(), saved);
    } else {
        // What lay in the file's place is kept aside, not deleted, and the place is free.
        EXPECT_TRUE(fs::exists(fs::symlink_status(folders.prefsFile.string() + ".damaged")));
        // Either result is right, depending on whether the game wrote a new file after the old
        // entry was moved aside. The save that follows proves that the name can be used again.
        EXPECT_TRUE(result == prefs::LoadResult::Missing || result == prefs::LoadResult::Loaded);
        after.SetInt("currentLevel", 3);
        EXPECT_TRUE(after.Save());
    }
}

// GoogleTest allows only letters, digits and underscores in a test's name, while the cases are
// named in words with spaces, so CaseName supplies the suffix.
INSTANTIATE_TEST_SUITE_P(Cases, BadInputAtStart, ::testing::ValuesIn(Cases()), CaseName{});

} // namespace
