#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "audio/AudioBackend.h"

namespace core {

// The sound-card output over SDL_mixer: one mixer channel per audio player, per-channel
// volume, one-shot plays of chunks built from a clip's samples in the device format, and
// global pause of every channel. Only one can be open at a time (the mixer is process-wide).
//
// A chunk is built once per (clip, pitch): the samples are resampled to the device rate and
// the pitch in one pass and converted to the device's sample format and channel count. Built
// chunks are kept for reuse up to kCacheBudgetBytes; beyond that the least recently used ones
// that are not playing are freed.
class MixerAudioBackend : public AudioBackend {
public:
    static constexpr size_t kCacheBudgetBytes = size_t(16) << 20;

    // Opens the audio device. Null when it cannot be opened, with the reason in `error`.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void ReserveChannels(int count) override;
    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPaused(bool paused) override;
    void Update() override { Trim(kCacheBudgetBytes); }

    int DeviceFrequency() const { return frequency; }
    int DeviceChannels() const { return outputChannels; }
    size_t CachedChunks() const { return cache.size(); }
    size_t CachedBytes() const { return cachedBytes; }

private:
    MixerAudioBackend(int frequency, uint16_t format, int outputChannels);

    struct CachedChunk {
        uint64_t clipSerial = 0;
        uint32_t pitchBits = 0;
        std::vector<uint8_t> buffer; // owned here; the chunk only points into it
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    struct Channel {
        Mix_Chunk* chunk = nullptr; // what was last started here
        bool silent = false;        // a one-shot started while paused: runs down unheard
        float volume = 1;
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    bool InUse(const Mix_Chunk* chunk) const;
    void Trim(size_t budget);
    bool Valid(int channel) const { return channel >= 0 && channel < int(channels.size()); }
    static int MixerVolume(float volume);

    int frequency;
    uint16_t format;
    int outputChannels;
    std::vector<Channel> channels;
    std::vector<std::unique_ptr<CachedChunk>> cache;
    size_t cachedBytes = 0;
    uint64_t useCounter = 0;
    bool paused = false;
    static inline bool deviceOpen = false;
};

} // namespace core
