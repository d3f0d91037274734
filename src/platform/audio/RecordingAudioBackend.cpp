/*
 * Playback here is arithmetic on one clock: each request is appended to a log, and a play on a
 * valid channel also sets when that channel's voice will end. No timer ends a voice; IsPlaying,
 * RemainingSeconds and SetPaused notice through Expire that its time is up. Times are read through
 * Now, which moves the stored ones along when the clock jumps back.
 */
#include "audio/RecordingAudioBackend.h"

#include "audio/AudioClip.h"
#include "core/Time.h"

namespace core {

double RecordingAudioBackend::Now() {
    double now = Time::realtimeSinceStartup();
    if (now < lastNow) {
        // A new World restarted the real clock: keep every play's remaining time as it was.
        const double shift = now - lastNow;
        // If lastNow was 50 and the clock now reads 2, the shift is -48: a voice due to end at 53
        // ends at 5 and still has 3 seconds left.
        for (Voice& v : voices) v.end += shift;
        pausedAt += shift;
        for (AudioCall& c : calls) c.time += shift;
    }
    lastNow = now;
    return now;
}

void RecordingAudioBackend::Expire(Voice& v, double now) {
    // A loop has no end of its own; it stays active until Stop or another Play on its channel.
    if (!v.active || v.loop) return;
    // A frozen play does not run down; an unheard one started during the pause does.
    const double clock = (paused && !v.silent) ? pausedAt : now;
    if (clock >= v.end) v.active = false;
}

void RecordingAudioBackend::ReserveChannels(int count) {
    if (count > int(voices.size())) voices.resize(size_t(count));
}

void RecordingAudioBackend::Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) {
    const double now = Now();
    AudioCall call;
    call.kind = AudioCall::Kind::Play;
    call.channel = channel;
    call.clip = clip.Name();
    call.volume = volume;
    call.pitch = pitch;
    call.loop = loop;
    call.silent = paused && !loop;
    call.time = now;
    calls.push_back(call);
    // The call is already logged, so a request for a channel outside the reserved range is
    // recorded but starts no voice.
    if (!Valid(channel)) return;
    Voice& v = voices[size_t(channel)];
    v.length = clip.Duration() / double(pitch);
    // A clip of zero length is neither looped nor active, so looping it cannot keep the channel
    // busy.
    v.loop = loop && v.length > 0;
    v.silent = call.silent;
    v.active = v.length > 0;
    // A play frozen from its start (a loop started while paused) ends as if started at pausedAt.
    v.end = (paused && !v.silent ? pausedAt : now) + v.length;
}

void RecordingAudioBackend::Stop(int channel) {
    AudioCall call;
    call.kind = AudioCall::Kind::Stop;
    call.channel = channel;
    call.time = Now();
    calls.push_back(call);
    if (Valid(channel)) voices[size_t(channel)].active = false;
}

bool RecordingAudioBackend::IsPlaying(int channel) {
    if (!Valid(channel)) return false;
    Voice& v = voices[size_t(channel)];
    Expire(v, Now());
    return v.active;
}

double RecordingAudioBackend::RemainingSeconds(int channel) {
    // IsPlaying must come first: it refreshes lastNow and expires the voice, so the subtraction
    // below yields more than zero.
    if (!IsPlaying(channel)) return 0;
    const Voice& v = voices[size_t(channel)];
    if (v.loop) return v.length;
    const double clock = (paused && !v.silent) ? pausedAt : lastNow;
    return v.end - clock;
}

void RecordingAudioBackend::SetVolume(int channel, float volume) {
    AudioCall call;
    call.kind = AudioCall::Kind::Volume;
    call.channel = channel;
    call.volume = volume;
    call.time = Now();
    calls.push_back(call);
}

void RecordingAudioBackend::SetPaused(bool value) {
    const double now = Now();
    AudioCall call;
    call.kind = value ? AudioCall::Kind::Pause : AudioCall::Kind::Resume;
    call.time = now;
    calls.push_back(call);
    // A repeated pause must not move pausedAt, or frozen plays would lose the time between the two
    // calls.
    if (value == paused) return;
    if (value) {
        for (Voice& v : voices) Expire(v, now);
        pausedAt = now;
        paused = true;
        return;
    }
    // Resume: frozen plays continue with the time they had left.
    const double frozenFor = now - pausedAt;
    // Paused at 10 with an end at 12 and resumed at 15, a frozen voice now ends at 17, again 2
    // seconds away. A silent voice kept running, so its end stays.
    for (Voice& v : voices) {
        if (!v.active) continue;
        if (v.silent) Expire(v, now);
        else v.end += frozenFor;
    }
    paused = false;
}

std::vector<AudioCall> RecordingAudioBackend::CallsOf(AudioCall::Kind kind) const {
    std::vector<AudioCall> out;
    for (const AudioCall& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

} // namespace core
