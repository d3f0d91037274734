#include "feedback/EffectsManager.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Random.h"
#include "core/World.h"
#include "effects/AlphaFade.h"
#include "effects/ParticleSystem.h"
#include "feedback/AppLifetime.h"
#include "render/SpriteRenderer.h"

namespace {

constexpr float kEffectSeconds = 1.0f;

uint64_t Key(const core::Object* o) {
    const core::ObjectId id = o->Id();
    return (uint64_t(id.index) << 32) | id.generation;
}

// A colour drawn uniformly from the item's colours. An item without colours leaves the effect in
// the colour it was authored with rather than failing the effect.
bool DrawColor(std::span<const core::Color> colors, core::Color& out) {
    if (colors.empty()) return false;
    out = colors[size_t(core::Random::Range(0, int(colors.size())))];
    return true;
}

} // namespace

void EffectsManager::Awake() {
    if (!RegisterForWholeRun(Instance, this)) {
        // The copy comes with every scene load: a new level, or the same one again, starts with
        // nothing of the attempt before on screen.
        if (EffectsManager* first = Instance.Get()) first->ClearEffects();
        return;
    }

    for (const auto* pool : {&slicesParticles, &blenderParticles, &knifeCutParticles})
        for (const auto& m : *pool)
            if (m) KeepAcrossReloads(m->gameObject());
    for (const auto& s : wallSplatterSprites)
        if (s) KeepAcrossReloads(s->gameObject());
    if (confettiParticlesObject) KeepAcrossReloads(confettiParticlesObject.Get());
    if (sliceParticles) KeepAcrossReloads(sliceParticles->gameObject());

    // A stain is reused only once it is inactive again, and the manager never switches one off.
    // A stain whose fades never hand it back would stay on the wall for good and, once every stain
    // were used, the wall would take no more: so the fade that ends last hands it back, unless
    // the scene already made one of them do so. A stain without fades is left as authored.
    for (const auto& s : wallSplatterSprites) {
        if (!s) continue;
        auto fades = s->gameObject()->GetComponents<core::AlphaFade>();
        if (fades.empty() || std::any_of(fades.begin(), fades.end(), [](auto* f) { return f->deactivateOnEnd; }))
            continue;
        auto* last = *std::max_element(fades.begin(), fades.end(), [](auto* a, auto* b) {
            return a->delay + a->duration < b->delay + b->duration;
        });
        last->deactivateOnEnd = true;
    }
}

// The pools serve every level of the run, so they must outlive the scene like the manager. A
// member inside the manager's own hierarchy already does; a top-level one is marked to survive;
// one nested under another scene object is moved under the manager (keeping its place in the
// world), because marking it would keep that whole enclosing object alive instead.
void EffectsManager::KeepAcrossReloads(core::GameObject* member) {
    core::GameObject* own = gameObject();
    if (member->Root() == own->Root()) return;
    if (!member->parent()) {
        member->world().DontDestroyOnLoad(member);
        return;
    }
    member->SetParent(own, true);
}

void EffectsManager::Start() {
    for (const auto* pool : {&slicesParticles, &blenderParticles, &knifeCutParticles})
        for (const auto& m : *pool)
            if (m) m->gameObject()->SetActive(false);
}

void EffectsManager::ClearEffects() {
    for (const auto* pool : {&slicesParticles, &blenderParticles, &knifeCutParticles})
        for (const auto& m : *pool)
            if (core::ParticleSystem* p = m.Get()) {
                p->Stop();
                p->gameObject()->SetActive(false);
            }
    for (auto& [key, stop] : pendingStops) StopCoroutine(stop);
    pendingStops.clear();
    for (const auto& s : wallSplatterSprites)
        if (core::SpriteRenderer* stain = s.Get()) stain->gameObject()->SetActive(false);
}

bool EffectsManager::IsFree(const core::Ref<core::ParticleSystem>& member) {
    core::ParticleSystem* p = member.Get();
    return p && !p->gameObject()->activeSelf();
}

core::ParticleSystem* EffectsManager::FirstFree(const std::vector<core::Ref<core::ParticleSystem>>& pool) {
    for (const auto& m : pool)
        if (IsFree(m)) return m.Get();
    return nullptr;
}

void EffectsManager::StartPoolMember(core::ParticleSystem* particle, core::Color color) {
    particle->startColor = color;
    particle->gameObject()->SetActive(true);
    particle->Play();

    // A member can come back to the pool before its second is over (an effect set to switch itself
    // off when done) and be started again; the stop left from the earlier play must not cut the new
    // one short, so it is cancelled: a member only ever has the stop of its latest play.
    auto& pending = pendingStops[Key(particle)];
    if (pending) StopCoroutine(pending);
    pending = StartCoroutine(StopParticle(particle));
}

core::Sequence EffectsManager::StopParticle(core::Ref<core::ParticleSystem> particle) {
    const uint64_t key = Key(particle.Get());
    co_await core::WaitForSeconds(kEffectSeconds);
    pendingStops.erase(key);
    if (core::ParticleSystem* p = particle.Get()) {
        p->Stop();
        p->gameObject()->SetActive(false);
    }
}

void EffectsManager::MakeWallSplatter(core::Color itemColor, core::Vec2 position, float angle) {
    const core::Vec3 at{position.x, position.y, 0};

    // One draw only: a stain in use means no stain this time, even if others are free. An empty
    // stain list simply makes no stain; the burst below still plays.
    if (!wallSplatterSprites.empty()) {
        const int index = core::Random::Range(0, int(wallSplatterSprites.size()));
        core::SpriteRenderer* stain = wallSplatterSprites[size_t(index)].Get();
        if (stain && !stain->gameObject()->activeSelf()) {
            core::GameObject* o = stain->gameObject();
            o->SetLocalRotation(angle);
            o->SetPosition(at);
            o->SetActive(true);
            stain->color = itemColor;
            for (core::AlphaFade* fade : o->GetComponents<core::AlphaFade>()) {
                fade->Reset();
                fade->Play();
            }
        }
    }

    if (core::ParticleSystem* burst = FirstFree(knifeCutParticles)) {
        burst->gameObject()->SetPosition(at);
        StartPoolMember(burst, itemColor);
    }
}

void EffectsManager::GenerateBlenderParticles(std::span<const core::Color> itemColors) {
    for (const auto* pool : {&slicesParticles, &blenderParticles}) {
        core::ParticleSystem* p = FirstFree(*pool);
        if (!p) continue;
        core::Color color = p->startColor;
        DrawColor(itemColors, color); // a fresh draw per effect: the two may differ
        StartPoolMember(p, color);
    }
}

// The copy is switched on and its effects started even when the template is parked inactive in
// the scene (so it does not burst at load): the player must see confetti on every win.
void EffectsManager::GenerateLevelWinConfettis() {
    core::GameObject* original = confettiParticlesObject.Get();
    if (!original) return;
    core::GameObject* copy = original->world().Instantiate(original, nullptr);
    copy->SetPosition(original->position());
    copy->SetRotation(original->rotation());
    copy->SetActive(true);
    std::vector<core::GameObject*> stack{copy};
    while (!stack.empty()) {
        core::GameObject* o = stack.back();
        stack.pop_back();
        for (auto* p : o->GetComponents<core::ParticleSystem>())
            if (!p->isPlaying()) p->Play();
        for (auto* c : o->children()) stack.push_back(c);
    }
}

void EffectsManager::GenerateSliceParticles(std::span<const core::Color> itemColors, core::Vec3 position) {
    core::ParticleSystem* original = sliceParticles.Get();
    if (!original) return;
    core::GameObject* copy = original->gameObject()->world().Instantiate(original->gameObject(), nullptr);
    auto* p = copy->GetComponent<core::ParticleSystem>();
    DrawColor(itemColors, p->startColor);
    copy->SetPosition(position);
    copy->SetActive(true);
    p->Play();
}
