#include "scene/SceneFeedback.h"

#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "effects/AlphaFade.h"
#include "effects/ParticleSystem.h"
#include "feedback/EffectsManager.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "render/SpriteRenderer.h"
#include "scene/GameRuntime.h"
#include "scene/GameScene.h"
#include "scene/UiBuilder.h"

using core::GameObject;
using core::ParticleLook;
using core::Vec2;

namespace {

// The effects, as presets over a particle system's defaults.
// Juice splashing up out of the jug when it takes a piece.
const ParticleLook kBlenderSplash{.brightnessJitter = 0.15f, .burstCount = 14, .emitRadius = 0.8f, .lifetimeMin = 0.45f,
                                  .lifetimeMax = 0.8f, .speedMin = 2.5f, .speedMax = 5.0f, .direction = 90, .spread = 70,
                                  .alignToVelocity = true, .sizeMin = 0.10f, .sizeMax = 0.20f, .aspect = 1.5f,
                                  .picture = "particle/drop"};
// Bits of the piece flying out of the jug with it.
const ParticleLook kBlenderBits{.brightnessJitter = 0.25f, .burstCount = 18, .emitRadius = 1.0f, .lifetimeMin = 0.35f,
                                .lifetimeMax = 0.7f, .speedMin = 1.0f, .speedMax = 3.0f, .direction = 90, .spread = 140,
                                .sizeMin = 0.06f, .sizeMax = 0.14f, .picture = "particle/dot"};
// Juice where the knife cut, with the stain.
const ParticleLook kKnifeCutBurst{.brightnessJitter = 0.2f, .burstCount = 16, .lifetimeMin = 0.4f, .lifetimeMax = 0.8f,
                                  .speedMin = 1.5f, .speedMax = 4.5f, .alignToVelocity = true, .sizeMin = 0.08f,
                                  .sizeMax = 0.18f, .aspect = 1.5f, .picture = "particle/drop"};
// Paper confetti over the whole screen when a level is won; each copy removes itself when done.
const ParticleLook kConfetti{.palette = {{1.0f, 0.35f, 0.45f, 1}, {1.0f, 0.80f, 0.20f, 1}, {0.30f, 0.80f, 0.45f, 1},
                                        {0.30f, 0.60f, 1.0f, 1}, {0.75f, 0.45f, 1.0f, 1}, {1.0f, 0.55f, 0.15f, 1}},
                             .burstCount = 140, .emitRadius = 3.2f, .lifetimeMin = 2.5f, .lifetimeMax = 3.5f,
                             .speedMin = 0.5f, .speedMax = 2.5f, .direction = -90, .spread = 50, .gravity = {0, -3.0f},
                             .drag = 0.25f, .spinMin = -360, .spinMax = 360, .flutter = 1.5f, .sizeMin = 0.16f,
                             .sizeMax = 0.26f, .sizeAtEnd = 1.0f, .fadeStart = 0.8f, .aspect = 0.66f,
                             .picture = "particle/confetti", .stopAction = core::ParticleStopAction::Destroy};
// Stars where a slice was made; each copy removes itself when done.
const ParticleLook kSliceStars{.burstCount = 8, .lifetimeMin = 0.3f, .lifetimeMax = 0.6f, .speedMin = 1, .speedMax = 2.5f,
                               .picture = "particle/star", .stopAction = core::ParticleStopAction::Destroy};

core::ParticleSystem* Effect(core::World& w, GameObject* parent, const std::string& name, Vec2 at, const ParticleLook& look) {
    GameObject* o = w.CreateObject(name, parent);
    o->SetPosition({at.x, at.y, 0});
    auto* system = o->AddComponent<core::ParticleSystem>();
    static_cast<ParticleLook&>(*system) = look;
    return system;
}

} // namespace

void SceneFeedback::Build(core::World& w, GameRuntime& runtime) {
    BuildSoundManager(w, runtime);
    w.CreateObject("VelaVibrationsManager")->AddComponent<VelaVibrationsManager>();
    BuildEffectsManager(w);
}

void SceneFeedback::BuildSoundManager(core::World& w, GameRuntime& runtime) {
    GameObject* o = w.CreateObject("VelaSoundManager");
    for (int i = 0; i < GameScene::kAudioPlayers; ++i) o->AddComponent<core::AudioSource>();
    auto* manager = o->AddComponent<VelaSoundManager>();
    // A reloaded scene's manager removes itself when it wakes (the first one lives on): only the
    // first one needs the clips.
    if (!VelaSoundManager::Instance) manager->sounds = runtime.soundTable();
}

void SceneFeedback::BuildEffectsManager(core::World& w) {
    GameObject* o = w.CreateObject("EffectsManager");
    auto* effects = o->AddComponent<EffectsManager>();
    if (EffectsManager::Instance) return; // the copy of a reload removes itself when it wakes

    // The pools, in the order their members are made.
    const Vec2 jugMouth{0, GameScene::kBlenderRimY + 0.1f};
    for (int i = 0; i < 4; ++i) {
        effects->slicesParticles.emplace_back(Effect(w, o, "BlenderSplash", jugMouth, kBlenderSplash));
        effects->blenderParticles.emplace_back(Effect(w, o, "BlenderBits", jugMouth, kBlenderBits));
    }
    for (int i = 0; i < 3; ++i) effects->knifeCutParticles.emplace_back(Effect(w, o, "KnifeCutBurst", {0, 0}, kKnifeCutBurst));

    // Stains: they pop in, stay a while on the wall and fade away, which hands them back.
    static const char* kStains[] = {"stain/1", "stain/2", "stain/3", "stain/4"};
    for (int i = 0; i < 8; ++i) {
        GameObject* s = w.CreateObject("Stain", o);
        s->SetActive(false);
        auto* sprite = s->AddComponent<core::SpriteRenderer>(Pic(kStains[i % 4]));
        sprite->size = {1.5f, 1.5f};
        sprite->sortingLayer = core::SortingLayer::Background;
        sprite->orderInLayer = 10;
        auto* in = s->AddComponent<core::AlphaFade>();
        in->from = 0;
        in->to = 0.85f;
        in->duration = 0.12f;
        auto* out = s->AddComponent<core::AlphaFade>();
        out->from = 0.85f;
        out->to = 0;
        out->delay = 2.5f;
        out->duration = 1.5f;
        out->ease = core::Ease::InOutSine;
        out->deactivateOnEnd = true;
        effects->wallSplatterSprites.emplace_back(sprite);
    }

    // The templates, parked switched off.
    core::ParticleSystem* confetti =
        Effect(w, o, "Confetti", {0, GameScene::kCameraY + GameScene::kCameraSize + 0.4f}, kConfetti);
    confetti->sortingLayer = core::SortingLayer::Foreground;
    confetti->gameObject()->SetActive(false);
    effects->confettiParticlesObject = confetti->gameObject();

    core::ParticleSystem* slice = Effect(w, o, "SliceParticles", {0, 0}, kSliceStars);
    slice->gameObject()->SetActive(false);
    effects->sliceParticles = slice;
}
