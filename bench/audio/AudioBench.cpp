// Cost of starting a pitched play: the one-time resampling of a 0.5 s clip, and the whole
// start of a play on the mixer output (dummy driver) with and without a cached chunk.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/MixerAudioBackend.h"
#include "audio/Resampler.h"
#include "core/GameObject.h"
#include "core/World.h"

using namespace core;

namespace {

std::shared_ptr<const AudioClip> HalfSecond() {
    std::vector<int16_t> s(22050);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(12000 * std::sin(2 * std::numbers::pi * 440 * double(i) / 44100));
    return AudioClip::Create("half", std::move(s));
}

void BM_ResampleHalfSecondAtPitch(benchmark::State& state) {
    auto clip = HalfSecond();
    const double pitch = double(state.range(0)) / 100.0;
    for (auto _ : state) {
        auto out = Resampler::Resample(clip->Samples(), 44100 * pitch, 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("pitch " + std::to_string(pitch) + " to 48 kHz");
}
BENCHMARK(BM_ResampleHalfSecondAtPitch)->Arg(50)->Arg(125)->Arg(200)->Unit(benchmark::kMicrosecond);

// cached = 0: every play has a new pitch, so each start resamples, converts and evicts.
void BM_StartPitchedPlayOnMixer(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    World world;
    AudioSystem audio(AudioOutput::Mixer);
    if (audio.Output() != AudioOutput::Mixer) {
        state.SkipWithError("no audio device, not even the dummy driver");
        return;
    }
    auto* player = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto clip = HalfSecond();
    const bool cached = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        player->pitch = cached ? 1.25f : 1.0f + float(++n % 50000) * 1e-5f;
        player->PlayOneShot(clip);
    }
    player->Stop();
    state.SetLabel(cached ? "cached chunk" : "new pitch every play");
}
BENCHMARK(BM_StartPitchedPlayOnMixer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StartPlayOnRecorder(benchmark::State& state) {
    World world;
    AudioSystem audio(AudioOutput::Recording);
    auto* player = world.CreateObject("Sounds")->AddComponent<AudioSource>();
    auto clip = HalfSecond();
    player->pitch = 1.25f;
    for (auto _ : state) {
        player->PlayOneShot(clip);
        benchmark::DoNotOptimize(player->isPlaying());
    }
}
BENCHMARK(BM_StartPlayOnRecorder);

} // namespace
