/*
 * Checks the path from a vibration call on the manager, past the stored on/off choice, to the
 * haptics facility that records the request. SetUp loads the scene, so each test begins with a
 * living manager and no stored choice. The operations sit in one table of member pointers, which
 * lets the tests run the same checks over all of them.
 */
#include <optional>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "feedback/VelaVibrationsManager.h"

using namespace core;

namespace {

class VibrationsManagerTest : public FeedbackTest {
protected:
    void RegisterScene(World& w) override {
        w.RegisterScene(0, [](World& w) { w.CreateObject("VibrationsManager")->AddComponent<VelaVibrationsManager>(); });
    }
    void SetUp() override {
        FeedbackTest::SetUp();
        Load();
    }
    VelaVibrationsManager& Manager() { return *VelaVibrationsManager::Instance; }
    // An empty value deletes the key, which is the state of an install where the choice was never
    // made.
    void Stored(std::optional<int> value) {
        if (value) store.SetInt("IsVibrationEnabled", *value);
        else store.DeleteKey("IsVibrationEnabled");
    }
};

// Pairs a manager method with the preset it must request; the name only labels failures.
struct Operation {
    const char* name;
    void (VelaVibrationsManager::*call)();
    HapticPreset preset;
};

const Operation kOperations[] = {
    {"LightImpact", &VelaVibrationsManager::LightImpact, HapticPreset::LightImpact},
    {"MediumImpact", &VelaVibrationsManager::MediumImpact, HapticPreset::MediumImpact},
    {"HeavyImpact", &VelaVibrationsManager::HeavyImpact, HapticPreset::HeavyImpact},
    {"SoftImpact", &VelaVibrationsManager::SoftImpact, HapticPreset::SoftImpact},
    {"RigidImpact", &VelaVibrationsManager::RigidImpact, HapticPreset::RigidImpact},
    {"Success", &VelaVibrationsManager::Success, HapticPreset::Success},
    {"Failure", &VelaVibrationsManager::Failure, HapticPreset::Failure},
};

TEST_F(VibrationsManagerTest, OnAFreshInstallEveryOperationPlaysItsPresetOnceWithoutFallbacks) {
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.name);
        // Requests pile up in the recorder, so it is emptied to let the count of one hold for this
        // operation alone.
        haptics.Clear();
        (Manager().*op.call)();
        ASSERT_EQ(haptics.Requests().size(), 1u);
        EXPECT_EQ(haptics.Requests()[0].preset, op.preset);
        EXPECT_EQ(haptics.Requests()[0].options, (HapticOptions{.fallbackToVibration = false, .controllerRumble = false}));
    }
    EXPECT_FALSE(store.HasKey("IsVibrationEnabled")) << "reading the choice writes nothing";
}

TEST_F(VibrationsManagerTest, OnlyAStoredOneLetsAnyOperationReachTheFacility) {
    const std::pair<std::optional<int>, bool> cases[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}, {100, false},
    };
    for (auto [stored, on] : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        Stored(stored);
        EXPECT_EQ(Manager().IsVibrationEnabled(), on);
        haptics.Clear();
        for (const auto& op : kOperations) (Manager().*op.call)();
        // All seven operations get through when the choice is on, and not one when it is off.
        EXPECT_EQ(haptics.Requests().size(), on ? std::size(kOperations) : 0u);
    }
}

// Five of the calls are operations and three are heard: the second HeavyImpact falls under a
// stored 0 and the second Success under a stored 2.
TEST_F(VibrationsManagerTest, ChangeOfTheStoredChoiceAppliesToTheVeryNextCall) {
    Manager().HeavyImpact();
    Manager().SetVibration(false);
    EXPECT_EQ(store.GetInt("IsVibrationEnabled", -7), 0);
    Manager().HeavyImpact();
    Stored(1); // written behind the manager's back: still read on the next call
    Manager().Success();
    Stored(2);
    Manager().Success();
    Manager().SetVibration(true);
    EXPECT_EQ(store.GetInt("IsVibrationEnabled", -7), 1);
    Manager().Failure();
    EXPECT_EQ(haptics.Presets(),
              (std::vector<HapticPreset>{HapticPreset::HeavyImpact, HapticPreset::Success, HapticPreset::Failure}));
}

TEST_F(VibrationsManagerTest, FeedbackGoesToWhicheverFacilityIsCurrentAtTheCall) {
    RecordingHapticsBackend other;
    Haptics::SetCurrent(&other);
    Manager().SoftImpact();
    // `other` is a local object, so the current facility must be switched back before the test
    // ends and it is destroyed.
    Haptics::SetCurrent(&haptics);
    Manager().RigidImpact();
    EXPECT_EQ(other.Presets(), std::vector<HapticPreset>{HapticPreset::SoftImpact});
    EXPECT_EQ(haptics.Presets(), std::vector<HapticPreset>{HapticPreset::RigidImpact});
}

} // namespace
