#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioBackend.h"
#include "core/System.h"

namespace core {

class AudioClip;
class RecordingAudioBackend;
class MixerAudioBackend;
class World;

enum class AudioOutput {
    Mixer,     // the sound card through SDL_mixer
    Recording, // headless: records what was asked, plays on the real clock
};

// The audio service: owns the output, hands a channel to every audio player and switches the
// whole output on and off (SetPaused). Create one per run and add it to the world
// (world.AddSystem): audio players find it among their world's systems. It must outlive the
// world, or be removed from it before it goes.
//
// Asking for the mixer when there is no usable sound card never fails: the system then uses
// the recording output, says so once in the log, and the game runs on unheard.
// The system never pauses by itself (not even when the application goes to the background):
// when the output is silenced is the game's decision, through SetPaused.
class AudioSystem : public System {
public:
    explicit AudioSystem(AudioOutput requested = AudioOutput::Mixer);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The audio system of the current world, or null.
    static AudioSystem* Current();
    // The audio system of a world, or null.
    static AudioSystem* Of(World* world);

    // The output actually in use (Recording after a fallback).
    AudioOutput Output() const { return output; }
    // The recorder when the recording output is in use, else null.
    RecordingAudioBackend* Recorder() const { return recorder; }
    // The mixer output when it is in use, else null.
    MixerAudioBackend* Mixer() const { return mixer; }

    // Pause of all audio output at once: what is playing is frozen (not heard, keeps its place
    // and counts as playing) and continues on SetPaused(false). See AudioBackend for plays
    // started while paused.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }

    // Channels for audio players: one each, for as long as the player lives.
    int OpenChannel();
    void CloseChannel(int channel);
    int OpenChannelCount() const { return int(channelOpen.size() - freeChannels.size()); }

    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop);
    void Stop(int channel);
    bool IsPlaying(int channel) const;
    void SetVolume(int channel, float volume);

    // Identity of this system among all systems ever made: a player keeps it to find out
    // whether its world's system is still the one that gave it its channel.
    uint64_t Serial() const { return serial; }

    void EndFrame() override;

private:
    bool Owns(int channel) const { return channel >= 0 && channel < int(channelOpen.size()) && channelOpen[size_t(channel)]; }

    std::unique_ptr<AudioBackend> backend;
    RecordingAudioBackend* recorder = nullptr;
    MixerAudioBackend* mixer = nullptr;
    AudioOutput output = AudioOutput::Recording;
    bool paused = false;
    std::vector<bool> channelOpen;
    std::vector<int> freeChannels;
    uint64_t serial;
};

} // namespace core
