/*
 * Ties two picture buttons to flags that live in the sound and haptics managers; this class keeps
 * no copy of either. A click stores the opposite of the current flag, then runs the same refresh
 * that OnEnable runs, which reads the flag back and picks the on or off picture.
 */
#include "ui/Screen_Settings.h"

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "url/UrlOpener.h"
#include "widgets/Image.h"

void Screen_Settings::OnEnable() {
    SetSoundOnUI();
    SetVibrationOnUI();
}

void Screen_Settings::SetSoundOnUI() {
    const VelaSoundManager* sounds = VelaSoundManager::Instance.Get();
    core::Image* image = button_sound.Get();
    // With no manager or no image the picture stays as it is, without a log line; only the click
    // handlers warn about an absent manager.
    if (!sounds || !image) return;
    image->picture = sounds->IsSoundEnabled() ? sprite_soundOn : sprite_soundOff;
}

void Screen_Settings::SetVibrationOnUI() {
    const VelaVibrationsManager* haptics = VelaVibrationsManager::Instance.Get();
    core::Image* image = button_vibration.Get();
    if (!haptics || !image) return;
    image->picture = haptics->IsVibrationEnabled() ? sprite_vibrationOn : sprite_vibrationOff;
}

void Screen_Settings::Button_SoundClicked() {
    VelaSoundManager* sounds = VelaSoundManager::Instance.Get();
    if (!sounds) {
        core::Log::Warning("Screen_Settings: no VelaSoundManager; the sound switch does nothing");
        return;
    }
    // Must come before the two steps below, as both read the flag back. From on, this stores off,
    // so SetPaused receives true.
    sounds->SetSound(!sounds->IsSoundEnabled());
    // Read back from the store: the output follows what is stored, not what was meant.
    if (core::AudioSystem* audio = core::AudioSystem::Current()) audio->SetPaused(!sounds->IsSoundEnabled());
    SetSoundOnUI();
}

void Screen_Settings::Button_VibrationClicked() {
    VelaVibrationsManager* haptics = VelaVibrationsManager::Instance.Get();
    if (!haptics) {
        core::Log::Warning("Screen_Settings: no VelaVibrationsManager; the vibration switch does nothing");
        return;
    }
    haptics->SetVibration(!haptics->IsVibrationEnabled());
    SetVibrationOnUI();
}

void Screen_Settings::Button_PrivacyClicked() { core::UrlOpener::Open(privacyPolicyUrl); }
