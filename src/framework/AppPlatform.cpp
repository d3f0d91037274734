/*
 * Settles the platform at compile time from predefined macros, and lets a value set for testing
 * replace that answer at run time.
 */
#include "framework/AppPlatform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace {
constexpr RuntimePlatform BuiltFor() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    // Apple's phone and desktop builds both define __APPLE__, so this test must precede the plain
    // Apple branch; otherwise a phone would report OSXPlayer.
    return RuntimePlatform::IPhonePlayer;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(_WIN32)
#if defined(SLICE_DEVELOPMENT_EDITOR)
    return RuntimePlatform::WindowsEditor;
#else
    return RuntimePlatform::WindowsPlayer;
#endif
#elif defined(__APPLE__)
#if defined(SLICE_DEVELOPMENT_EDITOR)
    return RuntimePlatform::OSXEditor;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#else
#if defined(SLICE_DEVELOPMENT_EDITOR)
    return RuntimePlatform::LinuxEditor;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
#endif
}
} // namespace

RuntimePlatform AppPlatform::Current() { return overridden ? *overridden : BuiltFor(); }
