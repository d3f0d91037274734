/*
 * Plays clips through SDL_mixer on a single audio device. Open starts SDL and learns the device's
 * actual format; Play gets the clip from ChunkFor, resampled for its pitch and converted to that
 * format, and starts it on the channel. Converted chunks are cached by clip serial and pitch, and
 * Trim evicts the least recently used ones that are not playing. A channel's chunk pointer must be
 * null or name a cached chunk, because InUse relies on it to protect playing sounds.
 */
#include "audio/MixerAudioBackend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "audio/AudioClip.h"
#include "audio/Resampler.h"
#include "core/Log.h"

namespace core {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    // SDL_mixer keeps one set of channels for the whole process, so two instances would halt and
    // reallocate each other's.
    if (deviceOpen) {
        error = "the audio device is already in use by another AudioSystem";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio could not start: ") + SDL_GetError();
        return nullptr;
    }
    // A small buffer keeps the latency of a slice sound short.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("the audio device could not be opened: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may settle on other values than those requested, and ChunkFor must convert to the
    // real ones.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0) {
        error = std::string("the audio device reported no usable format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0); // channels are made as players ask for them
    deviceOpen = true;
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(freq, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int freq, uint16_t fmt, int outChannels)
    : frequency(freq), format(fmt), outputChannels(outChannels) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback ends before the chunks it reads are freed, and the chunks are freed before their
    // buffers go with the cache and the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& c : cache) Mix_FreeChunk(c->chunk);
    cache.clear();
    Mix_AllocateChannels(0);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// The mixer's full volume is 128, so 0.5 gives 64 and 0.3 gives 38 (38.4 rounded).
int MixerAudioBackend::MixerVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void MixerAudioBackend::ReserveChannels(int count) {
    if (count <= int(channels.size())) return;
    const int got = Mix_AllocateChannels(count);
    if (got < count) {
        Log::Error("Audio: the mixer gave " + std::to_string(got) + " of " + std::to_string(count) +
                   " channels; the players beyond them stay silent");
        // The table follows what the mixer really gave but does not shrink: 6 of 8 leaves 6
        // entries if it held fewer before.
        count = std::max(got, int(channels.size()));
    }
    channels.resize(size_t(count));
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip, float pitch) {
    // Pitches match only when their bits are identical, so each slightly different pitch gets a
    // cached chunk of its own.
    const uint32_t pitchBits = std::bit_cast<uint32_t>(pitch);
    for (auto& c : cache)
        if (c->clipSerial == clip.Serial() && c->pitchBits == pitchBits) {
            c->lastUse = ++useCounter;
            return c->chunk;
        }

    // Resample to the device rate and the pitch at once, then let SDL convert the format and
    // spread the mono signal over the device's channels.
    std::vector<int16_t> mono =
        Resampler::Resample(clip.Samples(), double(clip.SampleRate()) * double(pitch), double(frequency));
    // Pitch 2 makes a 44100 Hz clip count as an 88200 Hz source, leaving about half the samples on
    // a 44100 Hz device. A clip without samples ends here, uncached, and its channel stays idle.
    if (mono.empty()) return nullptr;
    SDL_AudioCVT cvt;
    // Source and target rates are equal because resampling is already done; only sample format and
    // channel count change.
    const int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, frequency, format, Uint8(outputChannels), frequency);
    if (needed < 0) {
        Log::Error(std::string("Audio: cannot convert clip '") + clip.Name() + "' to the device format: " +
                   SDL_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<CachedChunk>();
    const size_t monoBytes = mono.size() * sizeof(int16_t);
    if (needed == 0) {
        entry->buffer.resize(monoBytes);
        std::memcpy(entry->buffer.data(), mono.data(), monoBytes);
    } else {
        // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 mono
        // samples are 2000 bytes, and a len_mult of 2 needs 4000.
        entry->buffer.resize(monoBytes * size_t(cvt.len_mult));
        std::memcpy(entry->buffer.data(), mono.data(), monoBytes);
        cvt.buf = entry->buffer.data();
        cvt.len = int(monoBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error(std::string("Audio: converting clip '") + clip.Name() + "' failed: " + SDL_GetError());
            return nullptr;
        }
        entry->buffer.resize(size_t(cvt.len_cvt));
    }
    // The chunk points into this buffer instead of copying it, so the buffer must not be resized
    // from here on. Moving the entry into the cache moves only its unique_ptr and leaves the
    // samples in place.
    entry->chunk = Mix_QuickLoad_RAW(entry->buffer.data(), Uint32(entry->buffer.size()));
    if (!entry->chunk) {
        Log::Error(std::string("Audio: the mixer refused clip '") + clip.Name() + "': " + Mix_GetError());
        return nullptr;
    }
    entry->clipSerial = clip.Serial();
    entry->pitchBits = pitchBits;
    entry->lastUse = ++useCounter;
    // Room is made before the new entry joins the cache, since it is not playing yet and could
    // itself be evicted. An entry larger than the whole budget asks for 0, which drops everything
    // idle.
    Trim(kCacheBudgetBytes > entry->buffer.size() ? kCacheBudgetBytes - entry->buffer.size() : 0);
    cachedBytes += entry->buffer.size();
    cache.push_back(std::move(entry));
    return cache.back()->chunk;
}

// A channel keeps its chunk pointer after a sound runs out, so the pointer alone does not prove
// use. Paused channels count as playing.
bool MixerAudioBackend::InUse(const Mix_Chunk* chunk) const {
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].chunk == chunk && Mix_Playing(int(i))) return true;
    return false;
}

void MixerAudioBackend::Trim(size_t budget) {
    while (cachedBytes > budget) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (!InUse((*it)->chunk) && (oldest == cache.end() || (*it)->lastUse < (*oldest)->lastUse)) oldest = it;
        if (oldest == cache.end()) return; // everything left is playing
        // Finished channels may still name this chunk, and a later one could be allocated at the
        // same address and be mistaken for it.
        for (Channel& ch : channels)
            if (ch.chunk == (*oldest)->chunk) ch.chunk = nullptr;
        Mix_FreeChunk((*oldest)->chunk);
        cachedBytes -= (*oldest)->buffer.size();
        cache.erase(oldest);
    }
}

void MixerAudioBackend::Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) {
    if (!Valid(channel)) return;
    Channel& ch = channels[size_t(channel)];
    // Halting and clearing first lets ChunkFor evict the chunk this channel was using, and leaves
    // the channel idle if no new chunk can be made.
    Mix_HaltChannel(channel);
    ch.chunk = nullptr;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return;
    ch.volume = volume;
    // Marks a one-shot that must stay unheard to its end, even if the pause is lifted while it
    // runs.
    ch.silent = paused && !loop;
    // While paused: a one-shot runs unheard; a loop waits frozen at its start.
    Mix_Volume(channel, (paused ? 0 : MixerVolume(volume)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error(std::string("Audio: the mixer could not play clip '") + clip.Name() + "': " + Mix_GetError());
        return;
    }
    ch.chunk = chunk;
    // The loop was started at volume 0 so that nothing is heard before the pause takes hold; its
    // real volume is then set for the resume.
    if (paused && loop) {
        Mix_Pause(channel);
        Mix_Volume(channel, MixerVolume(volume));
    }
}

void MixerAudioBackend::Stop(int channel) {
    if (!Valid(channel)) return;
    Mix_HaltChannel(channel);
    channels[size_t(channel)].chunk = nullptr;
    channels[size_t(channel)].silent = false;
}

bool MixerAudioBackend::IsPlaying(int channel) {
    return Valid(channel) && channels[size_t(channel)].chunk && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
    if (!Valid(channel)) return;
    Channel& ch = channels[size_t(channel)];
    ch.volume = volume;
    // For a silent one-shot the volume is only stored, since setting it would make the sound
    // audible halfway through.
    if (!ch.silent) Mix_Volume(channel, MixerVolume(volume));
}

void MixerAudioBackend::SetPaused(bool value) {
    // AudioSystem forwards repeated requests too, so those without a change end here.
    if (value == paused) return;
    paused = value;
    if (value) {
        Mix_Pause(-1);
        // Unheard one-shots keep running down, as they did during an earlier pause.
        for (size_t i = 0; i < channels.size(); ++i)
            if (channels[i].silent && channels[i].chunk) Mix_Resume(int(i));
        return;
    }
    // Resuming leaves volumes alone, so one-shots started during the pause finish at 0 while
    // frozen sounds continue at their own level.
    Mix_Resume(-1);
}

} // namespace core
