#pragma once

namespace core {

class AudioClip;

// What the audio system asks of an output. Channels are numbered from 0 and are created with
// ReserveChannels; the system hands them to players and reuses the freed ones.
//
// Global pause (SetPaused(true)) freezes every play in progress: it is not heard, its remaining
// time does not run down and it still counts as playing; SetPaused(false) continues it where it
// stopped. A one-shot play started while paused is served but never heard: it runs down unheard
// on the clock (so a pool of players is not jammed by sounds nobody hears, and turning sound on
// later does not release a burst of stale sounds). A looping play started while paused waits
// frozen at its start and is heard on resume.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void ReserveChannels(int count) = 0;
    // Starts `clip` on `channel` at `volume` (0..1), resampled for `pitch` (> 0), replacing any
    // play in progress there.
    virtual void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Update() {} // once a frame: housekeeping
};

} // namespace core
