#pragma once
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace core {

// One request that reached the audio output, as the recording backend saw it.
struct AudioCall {
    enum class Kind { Play, Stop, Volume, Pause, Resume };
    Kind kind = Kind::Play;
    int channel = -1;      // -1 for Pause and Resume
    std::string clip;      // Play only
    float volume = 0;      // Play and Volume
    float pitch = 1;       // Play only
    bool loop = false;     // Play only
    bool silent = false;   // Play only: started while the output was paused, never heard
    double time = 0;       // real clock when the call was made
};

// The headless output: records every call and lets each play last its real length
// (duration / pitch) on the real clock (core::Time::realtimeSinceStartup), so that busy and
// freed players behave as with a sound card when frames are advanced. Global pause freezes
// the plays in progress exactly as described on AudioBackend.
class RecordingAudioBackend : public AudioBackend {
public:
    void ReserveChannels(int count) override;
    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPaused(bool paused) override;
    void Update() override { Now(); } // notices a restarted real clock within a frame

    const std::vector<AudioCall>& Calls() const { return calls; }
    std::vector<AudioCall> CallsOf(AudioCall::Kind kind) const;
    void ClearCalls() { calls.clear(); }
    bool IsPaused() const { return paused; }
    int ChannelCount() const { return int(voices.size()); }
    // Seconds of the play on `channel` still to be heard (0 when idle; a loop reports its
    // clip length). Frozen while paused.
    double RemainingSeconds(int channel);

private:
    struct Voice {
        bool active = false;
        bool loop = false;
        bool silent = false;
        double end = 0;    // real-clock time the play ends, once the pause time is accounted for
        double length = 0; // seconds of one pass
    };
    double Now();
    void Expire(Voice& voice, double now);
    bool Valid(int channel) const { return channel >= 0 && channel < int(voices.size()); }

    std::vector<Voice> voices;
    std::vector<AudioCall> calls;
    bool paused = false;
    double pausedAt = 0;
    double lastNow = 0;
};

} // namespace core
