// The desktop game: the game runtime in a window, with the test ads, until the player closes it.
//
//   slicegame [--frames N] [--screenshot FILE.png]
//
// --frames N stops after N frames (smoke runs) and --screenshot saves the last one as a PNG; the
// exit status is 1 when that picture could not be written.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/GameRuntime.h"

namespace {

void Usage() { std::fprintf(stderr, "usage: slicegame [--frames N] [--screenshot FILE.png]\n"); }

} // namespace

int main(int argc, char** argv) {
    GameRuntimeOptions options;
    options.testAds = true; // the desktop has no ad network: placeholder ads stand in
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const long long frames = std::strtoll(argv[++i], &end, 10);
            // A count that does not fit the frame counter would wrap into another one.
            if (!end || *end != '\0' || end == argv[i] || errno == ERANGE || frames <= 0 || frames > INT_MAX) {
                std::fprintf(stderr, "slicegame: --frames needs a whole number from 1 to %d, not \"%s\"\n", INT_MAX, argv[i]);
                return 2;
            }
            options.maxFrames = int(frames);
        } else if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshotPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "slicegame: unknown argument \"%s\"\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    if (!options.screenshotPath.empty() && options.maxFrames == 0)
        std::fprintf(stderr, "slicegame: --screenshot is saved after the last of --frames N; without it nothing is saved\n");

    GameRuntime runtime(options);
    runtime.Start();
    return runtime.RunWindowed();
}
