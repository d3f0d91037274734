#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Opens a web address (privacy policy) or a store page with the platform. Game code calls
// UrlOpener::Open; the program installs a backend with SetCurrent (SdlUrlOpener in the desktop
// game, RecordingUrlOpener in tests and the replay tool). Without one, addresses are recorded
// by a built-in recorder and nothing opens.
//
// An address that is empty or has no scheme ("https:", "market:", "itms-apps:", ...) is not
// passed on: the log names it and says what is missing, and Open answers false.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    static bool Open(std::string_view url);
    static UrlOpener& Current();
    // Installs `opener` (not owned); nullptr restores the built-in recorder.
    static void SetCurrent(UrlOpener* opener);
    // Whether `url` has a scheme and something after it.
    static bool IsWellFormed(std::string_view url);

protected:
    virtual bool OpenWithPlatform(const std::string& url) = 0;
};

} // namespace core
