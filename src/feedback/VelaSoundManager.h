#pragma once
#include <vector>

#include "audio/AudioSource.h"
#include "core/Component.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "feedback/SoundType.h"
#include "feedback/VelaSound.h"

// The one place the game asks for a sound. A kind is looked up in the sound table, one of its
// variants is picked at random and played once on the first idle audio player of a small fixed
// pool: the audio players on the manager's own scene object. The manager lives for the whole run:
// its object survives scene reloads and the copy that comes with a reloaded scene removes itself.
//
// Muting is not the manager's business: Play never reads the sound choice. Whoever switches
// sound off pauses the shared audio output (core::AudioSystem::SetPaused); plays requested while
// it is paused are served and run down unheard.
class VelaSoundManager : public core::Behaviour<VelaSoundManager> {
public:
    static inline core::InstanceSlot<VelaSoundManager> Instance;

    // The pool, gathered once at creation from the audio players on this object, in their order.
    std::vector<core::Ref<core::AudioSource>> audioSources;
    // The sound table (scene data). Only the first row of a kind is ever used.
    std::vector<VelaSound> sounds;

    // The stored sound choice: true only when "IsSoundEnabled" holds exactly 1 (absent: 1).
    // Read from the store on every call.
    bool IsSoundEnabled() const;
    // Stores the choice as 1 or 0; changes nothing else (it does not pause the output).
    void SetSound(bool enabled);

    // Plays one sound of the kind, or nothing when the kind has no row or every player is busy.
    void Play(SoundType soundType);
    // The same, by the kind's number, for controls and animations configured in the scene.
    void Play(int soundType);

    void Awake() override;
};
