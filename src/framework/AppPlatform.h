#pragma once
#include <optional>

// Where the program runs. The editor values stand for a desktop development build.
enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    WebGLPlayer,
    LinuxEditor,
    WindowsEditor,
    OSXEditor,
};

// The run-time platform query. A desktop build configured with SLICE_DEVELOPMENT_EDITOR (on in
// Debug builds) reports the editor of its desktop system; release builds report the player.
class AppPlatform {
public:
    static RuntimePlatform Current();
    static bool IsDesktopEditor() { return IsEditor(Current()); }
    static bool IsEditor(RuntimePlatform p) {
        return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
    }
    // Tests pretend to run somewhere else; nullopt returns to the real answer.
    static void SetForTesting(std::optional<RuntimePlatform> platform) { overridden = platform; }

private:
    static inline std::optional<RuntimePlatform> overridden;
};
