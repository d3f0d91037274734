#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {

class World;

// Opens a web address (privacy policy) or a store page with the platform. Game code calls
// UrlOpener::Open; the program installs a backend in its world (SdlUrlOpener in the desktop game,
// RecordingUrlOpener in tests and the replay tool). Without one, addresses are recorded by the
// world's built-in recorder and nothing opens.
//
// An address that is empty or has no scheme ("https:", "market:", "itms-apps:", ...) is not
// passed on: the log names it and says what is missing, and Open answers false.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    static bool Open(std::string_view url);
    // The current world's opener.
    static UrlOpener& Current();
    // Installs `opener` (not owned) in a world, or in the current one; nullptr restores the
    // built-in recorder.
    static void Install(World& world, UrlOpener* opener);
    static void SetCurrent(UrlOpener* opener);
    // Whether `url` has a scheme and something after it.
    static bool IsWellFormed(std::string_view url);

protected:
    virtual bool OpenWithPlatform(const std::string& url) = 0;
};

} // namespace core
