#include "feedback/VelaSoundManager.h"

#include "audio/AudioSystem.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Trace.h"
#include "feedback/AppLifetime.h"
#include "prefs/Prefs.h"

namespace {
constexpr const char* kSoundKey = "IsSoundEnabled";

const char* SoundTypeName(SoundType type) {
    switch (type) {
    case SoundType::KNIFE_SWING: return "KNIFE_SWING";
    case SoundType::SHRED: return "SHRED";
    case SoundType::SPLAT: return "SPLAT";
    case SoundType::BUTTON_CLICK: return "BUTTON_CLICK";
    case SoundType::STAR1: return "STAR1";
    case SoundType::STAR2: return "STAR2";
    case SoundType::STAR3: return "STAR3";
    case SoundType::KNIFE_CUT: return "KNIFE_CUT";
    case SoundType::WIN: return "WIN";
    }
    return "UNKNOWN";
}

void TraceSound(SoundType type, bool dropped) {
    if (core::Trace::Enabled()) core::Trace::Emit("sound", {{"type", SoundTypeName(type)}, {"dropped", dropped}});
}
} // namespace

void VelaSoundManager::Awake() {
    if (!RegisterForWholeRun(Instance, this)) return;

    audioSources.clear();
    for (core::AudioSource* source : gameObject()->GetComponents<core::AudioSource>()) audioSources.emplace_back(source);

    // The stored choice also governs the output at launch: a player who switched sound off must
    // not hear the game after restarting the app while the settings button shows sound off. Only
    // the silencing direction is applied, so a launch never undoes a pause someone else set.
    if (!IsSoundEnabled())
        if (core::AudioSystem* audio = core::AudioSystem::Current()) audio->SetPaused(true);
}

bool VelaSoundManager::IsSoundEnabled() const { return prefs::Prefs::GetInt(kSoundKey, 1) == 1; }

void VelaSoundManager::SetSound(bool enabled) { prefs::Prefs::SetInt(kSoundKey, enabled ? 1 : 0); }

void VelaSoundManager::Play(int soundType) { Play(static_cast<SoundType>(soundType)); }

void VelaSoundManager::Play(SoundType soundType) {
    const VelaSound* row = nullptr;
    for (const VelaSound& s : sounds)
        if (s.type == soundType) {
            row = &s;
            break;
        }
    // A row without clips has nothing to play: the request is dropped like a missing row rather
    // than indexing an empty list.
    if (!row || row->clips.empty()) {
        TraceSound(soundType, true);
        return;
    }

    core::AudioSource* player = nullptr;
    for (const auto& ref : audioSources)
        if (core::AudioSource* s = ref.Get(); s && !s->isPlaying()) {
            player = s;
            break;
        }
    TraceSound(soundType, player == nullptr);
    if (!player) return; // all busy: dropped, nothing playing is cut off

    player->volume = row->volume;
    player->pitch = row->pitch;
    const int index = core::Random::Range(0, int(row->clips.size()));
    player->PlayOneShot(row->clips[size_t(index)]);
}
