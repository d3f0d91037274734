#pragma once
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "framework/VelaAppSettings.h"
#include "render/Picture.h"

namespace core {
class Image;
} // namespace core

// The settings screen: sound and vibration switches and the privacy-policy link. The flags
// belong to the sound and haptics managers; the screen reads and flips them and shows their
// stored state every time it is shown and after every change. Switching sound off silences all
// audio output at once, sounds already playing included; switching it on resumes it.
class Screen_Settings : public core::Behaviour<Screen_Settings> {
public:
    // Scene configuration
    core::Ref<core::Image> button_sound;
    core::Ref<core::Image> button_vibration;
    core::Picture sprite_soundOn;
    core::Picture sprite_soundOff;
    core::Picture sprite_vibrationOn;
    core::Picture sprite_vibrationOff;
    std::string privacyPolicyUrl = VelaAppSettings{}.privacyPolicyUrl;

    // The show handler.
    void OnEnable() override;

    void Button_SoundClicked();
    void Button_VibrationClicked();
    void Button_PrivacyClicked();

    void SetSoundOnUI();
    void SetVibrationOnUI();
};
