#pragma once
#include <cstdint>
#include <memory>

#include "audio/AudioClip.h"
#include "core/Component.h"

namespace core {

class AudioSystem;

// An audio player on a scene object: plays one clip at a time on its own channel of the
// current AudioSystem, at `volume`, resampled for `pitch`.
//
// - `pitch` is fixed for each play: the clip is resampled once when the play starts (and the
//   result reused for the next play of the same clip at the same pitch), so a pitched play
//   costs nothing per frame. Changing `pitch` affects the next play.
// - `volume` applies from the start of a play; a change during a play is applied by the
//   player's next Update.
// - A new play replaces the one in progress on this player.
// - Disabling the player or its object stops it; destroying it frees its channel.
// - A copy (Instantiate) has the same clip and settings and a channel of its own, idle.
class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 10.0f;

    std::shared_ptr<const AudioClip> clip; // what Play() plays
    float volume = 1;                      // 0..1
    float pitch = 1;                       // 1 = unchanged, 2 = an octave up and half as long
    bool loop = false;                     // Play() repeats the clip until Stop()

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Plays `clip` from its start (looping if `loop`).
    void Play();
    // Plays `oneShotClip` once at volume * volumeScale; `clip` is left as it is.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale = 1);
    void PlayOneShot(const AudioClip& oneShotClip, float volumeScale = 1);
    void Stop();
    // True from the start of a play until the clip has ended or was stopped; a play frozen by
    // the global pause still counts.
    bool isPlaying() const;

    // The output channel, -1 until one is assigned (at Awake, or at the first play).
    int Channel() const { return channel; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum Warning : uint8_t { NoSystem = 1, Inactive = 2, NoClip = 4, BadPitch = 8, BadVolume = 16, EmptyClip = 32 };

    AudioSystem* WorldSystem() const;
    AudioSystem* BoundSystem() const;
    AudioSystem* EnsureChannel();
    void BeginPlay(const AudioClip& playClip, float volumeScale, bool looping);
    void ReleaseChannel();
    float PlayPitch();
    float PlayVolume(float volumeScale);
    void WarnOnce(Warning which, const std::string& text);
    std::string Describe() const;

    int channel = -1;
    uint64_t systemSerial = 0;
    float playScale = 1;     // volumeScale of the play in progress
    float playVolume = 1;    // `volume` as last sent to the output
    uint8_t warned = 0;
};

} // namespace core
