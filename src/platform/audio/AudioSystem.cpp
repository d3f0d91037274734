/*
 * Picks the audio output and hands out numbered channels on it. channelOpen is indexed by channel
 * number and freeChannels lists the closed ones, so the two must change together. Play, Stop,
 * IsPlaying and SetVolume pass through Owns, which drops calls for a channel that is not open.
 */
#include "audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include <atomic>

#include "audio/MixerAudioBackend.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Log.h"
#include "core/World.h"

namespace core {

namespace {
std::atomic<uint64_t> nextSerial{1};
} // namespace

AudioSystem::AudioSystem(AudioOutput requested) : serial(nextSerial++) {
    if (requested == AudioOutput::Mixer) {
        std::string error;
        if (auto m = MixerAudioBackend::Open(error)) {
            // Taken before ownership moves to backend; the pointer stays valid as long as backend
            // holds the object.
            mixer = m.get();
            backend = std::move(m);
            output = AudioOutput::Mixer;
        } else {
            Log::Warning("Audio: " + error + ". The game runs without sound; check the sound card or "
                         "set SDL_AUDIODRIVER to a working driver.");
        }
    }
    // Reached both when recording was requested and when the mixer failed to open, so backend is
    // set in either case and the other methods use it unchecked.
    if (!backend) {
        auto r = std::make_unique<RecordingAudioBackend>();
        recorder = r.get();
        backend = std::move(r);
        output = AudioOutput::Recording;
    }
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() { return Of(World::Current()); }

AudioSystem* AudioSystem::Of(World* world) { return world ? world->FindSystem<AudioSystem>() : nullptr; }

void AudioSystem::SetPaused(bool value) {
    // Every request reaches the output (the recorder keeps each); only a change acts.
    backend->SetPaused(value);
    paused = value;
}

// With channels 0, 1 and 2 open, closing 2 and then 0 makes the next call return 0.
int AudioSystem::OpenChannel() {
    if (!freeChannels.empty()) {
        // Reuse the lowest freed channel so channel numbers stay small and stable.
        auto it = std::min_element(freeChannels.begin(), freeChannels.end());
        const int channel = *it;
        freeChannels.erase(it);
        channelOpen[size_t(channel)] = true;
        return channel;
    }
    const int channel = int(channelOpen.size());
    channelOpen.push_back(true);
    // The backend is given the total, not the increase: opening channel 3 asks for 4.
    backend->ReserveChannels(int(channelOpen.size()));
    return channel;
}

// A second close is ignored because Owns is already false; otherwise the number would be listed
// twice and could go to two players.
void AudioSystem::CloseChannel(int channel) {
    if (!Owns(channel)) return;
    if (backend->IsPlaying(channel)) backend->Stop(channel);
    channelOpen[size_t(channel)] = false;
    freeChannels.push_back(channel);
}

void AudioSystem::Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) {
    if (Owns(channel)) backend->Play(channel, clip, volume, pitch, loop);
}

void AudioSystem::Stop(int channel) {
    if (Owns(channel)) backend->Stop(channel);
}

bool AudioSystem::IsPlaying(int channel) const { return Owns(channel) && backend->IsPlaying(channel); }

void AudioSystem::SetVolume(int channel, float volume) {
    if (Owns(channel)) backend->SetVolume(channel, volume);
}

void AudioSystem::EndFrame() { backend->Update(); }

} // namespace core
