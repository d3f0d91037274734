// slicedrop-replay SCRIPT [--trace FILE]: runs the game headless from a script and writes the
// trace as JSON lines to stdout or FILE. Exit status: 0 when the script ran to its end (its
// errors are events in the trace), 1 when the trace could not be written in full, 2 when the
// script cannot be read or the command line is wrong.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "replay/ReplayScript.h"
#include "replay/Replayer.h"
#include "replay/TraceWriter.h"

namespace {

constexpr const char* kUsage =
    "usage: slicedrop-replay SCRIPT [--trace FILE]\n"
    "Runs the game headless from SCRIPT (one command a line, '#' starts a comment) and writes\n"
    "the trace as JSON lines to stdout, or to FILE.\n";

} // namespace

int main(int argc, char** argv) {
    std::string scriptPath, tracePath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--trace") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "slicedrop-replay: --trace needs a file name\n%s", kUsage);
                return 2;
            }
            tracePath = argv[++i];
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "slicedrop-replay: unknown option '%s'\n%s", argv[i], kUsage);
            return 2;
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            std::fprintf(stderr, "slicedrop-replay: one script at a time ('%s' and '%s')\n%s", scriptPath.c_str(), argv[i], kUsage);
            return 2;
        }
    }
    if (scriptPath.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    replay::ReplayScript script;
    std::string error;
    if (!replay::ReplayScript::Load(scriptPath, script, error)) {
        std::fprintf(stderr, "slicedrop-replay: %s\n", error.c_str());
        return 2;
    }

    std::FILE* out = stdout;
    if (!tracePath.empty()) {
        out = std::fopen(tracePath.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "slicedrop-replay: cannot write the trace to '%s': %s\n", tracePath.c_str(), std::strerror(errno));
            return 2;
        }
    }

    bool written = false;
    {
        replay::TraceWriter writer(out);
        writer.Attach();
        replay::Replayer replayer;
        replayer.Run(script);
        writer.Detach();
        written = writer.Finish();
    }
    if (out != stdout && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "slicedrop-replay: the trace could not be written in full%s%s\n",
                     tracePath.empty() ? "" : " to ", tracePath.c_str());
        return 1;
    }
    return 0;
}
