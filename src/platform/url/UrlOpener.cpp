/*
 * Checks an address and passes it to the opener of the current world. Open rejects empty or
 * malformed text with a warning before Current picks the backend: the installed service first,
 * then the world's own recorder, or a per-thread recorder when there is no world.
 */
#include "url/UrlOpener.h"

#include <cctype>

#include "core/Log.h"
#include "core/World.h"
#include "url/RecordingUrlOpener.h"

namespace core {

namespace {
struct BuiltInOpener {
    RecordingUrlOpener recorder;
};
} // namespace

UrlOpener& UrlOpener::Current() {
    World* world = World::Current();
    if (!world) {
        thread_local RecordingUrlOpener noWorld;
        return noWorld;
    }
    if (UrlOpener* installed = world->Service<UrlOpener>()) return *installed;
    return world->Local<BuiltInOpener>().recorder;
}

void UrlOpener::Install(World& world, UrlOpener* opener) { world.SetService<UrlOpener>(opener); }

// Without a world, passing nullptr is silently accepted, since there is nothing to reset.
void UrlOpener::SetCurrent(UrlOpener* opener) {
    if (World* world = World::Current()) Install(*world, opener);
    else if (opener) Log::Error("UrlOpener::SetCurrent: there is no world to install the opener in; make the world first");
}

bool UrlOpener::IsWellFormed(std::string_view url) {
    // The first colon ends the scheme: "https:" fails for having nothing after it, while "host:80"
    // passes with "host" as its scheme.
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        // The cast matters: the cctype functions are undefined for negative char values.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (unsigned char c : url)
        if (std::isspace(c) || std::iscntrl(c)) return false;
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (url.empty()) {
        Log::Warning("open link: the address is empty; set it in the app settings");
        return false;
    }
    if (!IsWellFormed(url)) {
        Log::Warning("open link: \"" + std::string(url) +
                     "\" is not an address (it needs a scheme such as https: and no spaces)");
        return false;
    }
    return Current().OpenWithPlatform(std::string(url));
}

} // namespace core
