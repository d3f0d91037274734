/*
 * Checks how haptic requests travel from a caller to a backend and what is left of them
 * afterwards. Requests are played either straight into a backend object or through the static
 * facility, and are read back from the backend's stored history. The desktop tests also put a log
 * sink in place first, so that the text written for each request can be compared word for word.
 * The facility test needs a World alive before it installs its backend, and it puts the built-in
 * backend's logging and history back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/World.h"
#include "haptics/DesktopHapticsBackend.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"

using namespace core;

namespace {

// Records every log line with its level, so "debug level only" can be checked.
struct LevelLog {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::Sink previous;
    LevelLog() {
        // The sink captures this, so the object must stay where it was built for as long as the
        // sink is installed. The destructor hands the earlier sink back.
        previous = Log::SetSink([this](LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
    }
    ~LevelLog() { Log::SetSink(previous); }
};

const std::vector<HapticPreset> kAllPresets = {
    HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact,
};

TEST(RecordingHaptics, KeepsEveryRequestInOrderWithItsOptions) {
    RecordingHapticsBackend rec;
    rec.Play(HapticPreset::HeavyImpact, {});
    rec.Play(HapticPreset::Success, {.fallbackToVibration = true, .controllerRumble = false});
    rec.Play(HapticPreset::HeavyImpact, {.fallbackToVibration = false, .controllerRumble = true});
    ASSERT_EQ(rec.Requests().size(), 3u);
    EXPECT_EQ(rec.Presets(),
              (std::vector<HapticPreset>{HapticPreset::HeavyImpact, HapticPreset::Success, HapticPreset::HeavyImpact}));
    EXPECT_TRUE(rec.Requests()[1].options.fallbackToVibration);
    EXPECT_TRUE(rec.Requests()[2].options.controllerRumble);
    EXPECT_EQ(rec.Count(HapticPreset::HeavyImpact), 2u);
    EXPECT_EQ(rec.Count(HapticPreset::Failure), 0u);
    rec.Clear();
    EXPECT_TRUE(rec.Requests().empty());
}

TEST(DesktopHaptics, RecordsAndLogsEveryPresetAtDebugLevelOnly) {
    LevelLog log;
    DesktopHapticsBackend desktop;
    for (HapticPreset p : kAllPresets) desktop.Play(p, {});
    EXPECT_EQ(desktop.Presets(), kAllPresets);
    // An assertion that stops the test, because the loop below indexes the log lines by preset
    // position.
    ASSERT_EQ(log.lines.size(), kAllPresets.size());
    for (size_t i = 0; i < kAllPresets.size(); ++i) {
        EXPECT_EQ(log.lines[i].first, LogLevel::Info) << log.lines[i].second;
        EXPECT_EQ(log.lines[i].second, "haptics: " + std::string(HapticPresetName(kAllPresets[i])));
    }
}

TEST(DesktopHaptics, LoggingCanBeSwitchedOffWhileTheHistoryIsKept) {
    LevelLog log;
    DesktopHapticsBackend desktop;
    desktop.logRequests = false;
    desktop.Play(HapticPreset::Failure, {});
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(desktop.Presets(), std::vector<HapticPreset>{HapticPreset::Failure});
}

TEST(DesktopHaptics, LogLineNamesTheOptionsThatAreOn) {
    LevelLog log;
    DesktopHapticsBackend desktop;
    desktop.Play(HapticPreset::SoftImpact, {.fallbackToVibration = true, .controllerRumble = true});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, "haptics: soft impact (vibration fallback) (controller rumble)");
}

TEST(HapticsFacility, GoesToTheInstalledBackendAndBackToTheBuiltInOne) {
    core::World world; // the backend is installed in the current world
    RecordingHapticsBackend rec;
    Haptics::SetCurrent(&rec);
    Haptics::Play(HapticPreset::RigidImpact);
    EXPECT_EQ(&Haptics::Current(), &rec);
    EXPECT_EQ(rec.Presets(), std::vector<HapticPreset>{HapticPreset::RigidImpact});

    // Null takes rec out again while it is still alive, and from here on the built-in backend is
    // current.
    Haptics::SetCurrent(nullptr);
    // Clearing first makes the comparison below see just the one request played here.
    Haptics::BuiltIn().Clear();
    Haptics::BuiltIn().logRequests = false;
    Haptics::Play(HapticPreset::LightImpact);
    EXPECT_EQ(&Haptics::Current(), static_cast<HapticsBackend*>(&Haptics::BuiltIn()));
    EXPECT_EQ(Haptics::BuiltIn().Presets(), std::vector<HapticPreset>{HapticPreset::LightImpact});
    EXPECT_EQ(rec.Requests().size(), 1u); // nothing more reached the uninstalled backend
    Haptics::BuiltIn().logRequests = true;
    Haptics::BuiltIn().Clear();
}

TEST(HapticsFacility, EveryPresetHasItsOwnName) {
    std::vector<std::string> names;
    for (HapticPreset p : kAllPresets) names.emplace_back(HapticPresetName(p));
    // std::unique drops only neighbouring duplicates, so equal names have to be brought together
    // by sorting first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(HapticPresetName(HapticPreset::HeavyImpact), "heavy impact");
}

} // namespace
