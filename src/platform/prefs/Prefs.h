#pragma once
#include "prefs/PreferenceStore.h"

#include <cstdint>
#include <string_view>

namespace core {
class World;
}

namespace prefs {

// The preference store of the current world, for game code, used the way mobile engines' static
// prefs API is:
//
//   int level = prefs::Prefs::GetInt("currentLevel", 1);
//   prefs::Prefs::SetInt("currentLevel", level + 1);   // saved at the end of the frame
//
// The embedding program owns the store: it creates one, Open()s it on the per-user data folder,
// installs it in its world with Install(world, &store) before any game code runs, saves it at
// the end of every frame that changed it and when the app is paused or quits (PreferenceSaver),
// and installs nullptr before the store is destroyed. A world without an installed store has a
// built-in one of its own that is never opened: values live in memory only and saving reports so
// in the log. Every call reads the store directly, so callers need not cache anything.
class Prefs {
public:
    static PreferenceStore& Current();
    // Installs `store` (not owned) in a world, or in the current one; nullptr restores the
    // world's built-in store.
    static void Install(core::World& world, PreferenceStore* store);
    static void SetCurrent(PreferenceStore* store);

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return Current().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { Current().SetInt(key, value); }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Current().GetFloat(key, defaultValue);
    }
    static void SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
    // Stored booleans are ints, true exactly when the value is 1.
    static bool GetBool(std::string_view key, bool defaultValue = false) {
        return Current().GetBool(key, defaultValue);
    }
    static void SetBool(std::string_view key, bool value) { Current().SetBool(key, value); }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void DeleteAll() { Current().DeleteAll(); }
    // Writes now (e.g. right after the player finished a level); see PreferenceStore::Save.
    [[nodiscard]] static bool Save() { return Current().Save(); }
    [[nodiscard]] static bool SaveIfChanged() { return Current().SaveIfChanged(); }
};

} // namespace prefs
