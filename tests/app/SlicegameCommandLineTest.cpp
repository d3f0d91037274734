// The desktop game's command line: counts that do not fit are refused before anything runs, and
// a smoke run whose screenshot could not be written fails.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "CaseName.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1; // the exit status; -1 when the program did not exit by itself
    std::string errors;
};

// Runs the game on the dummy video and audio drivers. `timeout` ends a run that would go on
// for ever, which is itself the fault some cases look for.
Outcome Slicegame(const std::string& arguments, const fs::path& folder) {
    const fs::path errors = folder / "stderr.txt";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME='" + folder.string() + "' XDG_DATA_HOME='" +
                                folder.string() + "' timeout 60 '" SLICEGAME_BINARY "' " + arguments + " 2>'" + errors.string() + "' >/dev/null";
    const int raw = std::system(command.c_str());
    Outcome run;
    if (raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) != 124) run.status = WEXITSTATUS(raw);
    std::ifstream in(errors);
    run.errors.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

class SlicegameCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "slicegame-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

struct BadFrames {
    const char* name;
    const char* value;  // as the shell reads it
    const char* echoed; // as the message quotes it
    friend void PrintTo(const BadFrames& c, std::ostream* out) { *out << "--frames " << c.value; }
};

class SlicegameFrames : public SlicegameCommandLine, public ::testing::WithParamInterface<BadFrames> {};

// Each would have run another number of frames than asked: for ever, one, or none at all.
TEST_P(SlicegameFrames, ACountThatIsNotAPositiveIntIsRefused) {
    const Outcome run = Slicegame(std::string("--frames ") + GetParam().value, folder);
    EXPECT_EQ(run.status, 2) << run.errors;
    EXPECT_NE(run.errors.find("--frames needs a whole number from 1 to 2147483647"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(std::string("not \"") + GetParam().echoed + "\""), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, SlicegameFrames,
                         ::testing::Values(BadFrames{"OneAboveTheLargest", "2147483648", "2147483648"},
                                           BadFrames{"WrapsToOne", "4294967297", "4294967297"},
                                           BadFrames{"BeyondEveryInteger", "99999999999999999999999", "99999999999999999999999"},
                                           BadFrames{"Zero", "0", "0"}, BadFrames{"Negative", "-3", "-3"},
                                           BadFrames{"TrailingText", "12x", "12x"}, BadFrames{"Empty", "''", ""}),
                         CaseName{});

TEST_F(SlicegameCommandLine, TheLargestCountIsAccepted) {
    // Read and accepted; --help then ends the run before any frame.
    const Outcome run = Slicegame("--frames 2147483647 --help", folder);
    EXPECT_EQ(run.status, 0) << run.errors;
}

TEST_F(SlicegameCommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path target = folder / "no such folder" / "last.png";
    const Outcome run = Slicegame("--frames 2 --screenshot '" + target.string() + "'", folder);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find(target.string()), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(SlicegameCommandLine, AScreenshotThatIsWrittenEndsTheRunWell) {
    const fs::path target = folder / "last.png";
    const Outcome run = Slicegame("--frames 2 --screenshot '" + target.string() + "'", folder);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::ifstream png(target, std::ios::binary);
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
