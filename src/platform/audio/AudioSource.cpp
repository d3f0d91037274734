/*
 * Plays clips for a scene object through one channel borrowed from the audio system of its world.
 * Play and both PlayOneShot forms meet in BeginPlay, which refuses inactive players, secures a
 * channel and sends the clip with checked volume and pitch. The channel number counts only
 * together with the serial of the system that issued it, so Stop, isPlaying and Update do nothing
 * once that system is gone or replaced.
 */
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioSystem.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"

namespace core {

// Channel, system serial and warning bits keep their defaults, so the copy cannot stop or free the
// original's channel and gives its own warnings.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour<AudioSource>(other), clip(other.clip), volume(other.volume), pitch(other.pitch), loop(other.loop) {}

// After OnDestroy this does nothing more, because channel is then -1 and BoundSystem returns null.
AudioSource::~AudioSource() { ReleaseChannel(); }

AudioSystem* AudioSource::WorldSystem() const {
    GameObject* o = gameObject();
    return o ? AudioSystem::Of(&o->world()) : AudioSystem::Current();
}

// The same channel number may belong to another player in a replacement system, hence the serial
// check.
AudioSystem* AudioSource::BoundSystem() const {
    if (channel < 0) return nullptr;
    AudioSystem* system = WorldSystem();
    return system && system->Serial() == systemSerial ? system : nullptr;
}

AudioSystem* AudioSource::EnsureChannel() {
    if (AudioSystem* bound = BoundSystem()) return bound;
    AudioSystem* system = WorldSystem();
    if (!system) {
        channel = -1;
        return nullptr;
    }
    // A number left from an earlier system is overwritten, not closed, since it means nothing to
    // this one.
    channel = system->OpenChannel();
    systemSerial = system->Serial();
    return system;
}

void AudioSource::ReleaseChannel() {
    if (AudioSystem* system = BoundSystem()) system->CloseChannel(channel);
    channel = -1;
    systemSerial = 0;
}

std::string AudioSource::Describe() const {
    GameObject* o = gameObject();
    return "AudioSource on '" + (o ? o->name : std::string("?")) + "'";
}

void AudioSource::WarnOnce(Warning which, const std::string& text) {
    if (warned & which) return;
    warned |= which;
    Log::Warning(Describe() + ": " + text);
}

float AudioSource::PlayPitch() {
    if (!std::isfinite(pitch) || pitch <= 0) {
        WarnOnce(BadPitch, "pitch " + std::to_string(pitch) + " is not a positive number; playing at pitch 1");
        return 1;
    }
    // Pitch 20 plays at 10 and 0.01 at 0.1. This shares its warning bit with the case above, so a
    // player logs only the first of the two.
    if (pitch < kMinPitch || pitch > kMaxPitch) {
        const float clamped = std::clamp(pitch, kMinPitch, kMaxPitch);
        WarnOnce(BadPitch, "pitch " + std::to_string(pitch) + " is outside " + std::to_string(kMinPitch) + ".." +
                               std::to_string(kMaxPitch) + "; playing at " + std::to_string(clamped));
        return clamped;
    }
    return pitch;
}

float AudioSource::PlayVolume(float volumeScale) {
    const float v = volume * volumeScale;
    // NaN fails both comparisons in std::clamp and would pass through to the output, so it is
    // caught first.
    if (std::isnan(v)) {
        WarnOnce(BadVolume, "volume is not a number; playing silently");
        return 0;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::BeginPlay(const AudioClip& playClip, float volumeScale, bool looping) {
    if (!IsActiveAndEnabled()) {
        WarnOnce(Inactive, "cannot play '" + playClip.Name() +
                               "' while the player is disabled or its object inactive; the play is ignored");
        return;
    }
    AudioSystem* system = EnsureChannel();
    if (!system) {
        WarnOnce(NoSystem, "no AudioSystem is in this world, so '" + playClip.Name() +
                               "' is not played; add one to the world before playing sounds");
        return;
    }
    if (playClip.Empty()) WarnOnce(EmptyClip, "clip '" + playClip.Name() + "' has no samples; it plays as silence");
    // Update uses these to notice a change and keep the scale: volume 0.5 at scale 0.5 sends 0.25,
    // and raising volume to 1 during the play sends 0.5.
    playScale = volumeScale;
    playVolume = volume;
    system->Play(channel, playClip, PlayVolume(volumeScale), PlayPitch(), looping);
}

void AudioSource::Play() {
    if (!clip) {
        WarnOnce(NoClip, "Play() without a clip; set `clip` first or use PlayOneShot");
        return;
    }
    BeginPlay(*clip, 1, loop);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        WarnOnce(NoClip, "PlayOneShot() without a clip; the play is ignored");
        return;
    }
    BeginPlay(*oneShotClip, volumeScale, false);
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale) {
    BeginPlay(oneShotClip, volumeScale, false);
}

void AudioSource::Stop() {
    if (AudioSystem* system = BoundSystem()) system->Stop(channel);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = BoundSystem();
    return system && system->IsPlaying(channel);
}

void AudioSource::Awake() {
    // Take the channel now so that the first play costs no allocation.
    EnsureChannel();
}

void AudioSource::Update() {
    // NaN never equals itself, so without the second test a NaN volume would be sent again on each
    // frame of a play.
    if (volume == playVolume || (std::isnan(volume) && std::isnan(playVolume))) return;
    AudioSystem* system = BoundSystem();
    if (!system || !system->IsPlaying(channel)) return;
    playVolume = volume;
    system->SetVolume(channel, PlayVolume(playScale));
}

// Only the sound stops; the channel is kept for when the player is enabled again.
void AudioSource::OnDisable() {
    if (isPlaying()) Stop();
}

void AudioSource::OnDestroy() { ReleaseChannel(); }

} // namespace core
