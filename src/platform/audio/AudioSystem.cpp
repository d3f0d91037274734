#include "audio/AudioSystem.h"

#include <algorithm>
#include <string>

#include "audio/MixerAudioBackend.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Log.h"

namespace core {

namespace {
std::vector<AudioSystem*>& LiveSystems() {
    static std::vector<AudioSystem*> systems;
    return systems;
}
uint64_t nextSerial = 1;
} // namespace

AudioSystem::AudioSystem(AudioOutput requested) : serial(nextSerial++) {
    if (requested == AudioOutput::Mixer) {
        std::string error;
        if (auto m = MixerAudioBackend::Open(error)) {
            mixer = m.get();
            backend = std::move(m);
            output = AudioOutput::Mixer;
        } else {
            Log::Warning("Audio: " + error + ". The game runs without sound; check the sound card or "
                         "set SDL_AUDIODRIVER to a working driver.");
        }
    }
    if (!backend) {
        auto r = std::make_unique<RecordingAudioBackend>();
        recorder = r.get();
        backend = std::move(r);
        output = AudioOutput::Recording;
    }
    LiveSystems().push_back(this);
}

AudioSystem::~AudioSystem() {
    auto& live = LiveSystems();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioSystem* AudioSystem::Current() {
    auto& live = LiveSystems();
    return live.empty() ? nullptr : live.back();
}

AudioSystem* AudioSystem::FindBySerial(uint64_t id) {
    for (AudioSystem* s : LiveSystems())
        if (s->serial == id) return s;
    return nullptr;
}

void AudioSystem::SetPaused(bool value) {
    // Every request reaches the output (the recorder keeps each); only a change acts.
    backend->SetPaused(value);
    paused = value;
}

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
    backend->ReserveChannels(int(channelOpen.size()));
    return channel;
}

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
