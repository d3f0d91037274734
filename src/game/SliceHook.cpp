#include "game/SliceHook.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Trace.h"
#include "core/World.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Knife.h"
#include "game/StrokePreview.h"
#include "slicing/Slicer.h"

namespace {

// The knife is looked up by name on every call, so a knife the scene switches off is left alone.
Knife* FindKnife() {
    core::GameObject* o = core::Find("Knife");
    return o ? o->GetComponent<Knife>() : nullptr;
}

// Without a controller there are no moves to spend: nothing is cut and no trail is drawn.
bool HasMovesLeft() {
    const GameManager* gm = GameManager::Instance.Get();
    return gm && gm->currentMoves >= 1;
}

void Play(SoundType sound) {
    if (VelaSoundManager* s = VelaSoundManager::Instance.Get()) s->Play(sound);
}

} // namespace

void SliceHook::Awake() {
    if (auto* controller = gameObject()->GetComponent<core::StrokeController>()) Install(*controller);
}

void SliceHook::Install(core::StrokeController& controller) {
    controller.sliceHook = &SliceHook::LinearSliceAll;
    controller.trailGenerator = &SliceHook::GenerateMesh;
}

std::vector<core::SliceResult> SliceHook::LinearSliceAll(geom::Segment segment, int sliceLayer, bool perform) {
    std::vector<core::SliceResult> results;
    if (!HasMovesLeft()) return results;

    Knife* knife = FindKnife();
    if (knife) knife->Move(geom::Distance(segment.a, segment.b));

    // The pieces are copies of what they are cut from: the preview's outlines go first.
    if (StrokePreview* preview = StrokePreview::Instance.Get()) preview->ClearAll();

    bool anyCut = false;
    // A snapshot: the pieces made by this stroke are not cut again by it.
    for (core::Sliceable2D* sliceable : core::Slicer::ActiveSliceables(sliceLayer)) {
        core::SliceResult r = core::Slicer::LinearCut(*sliceable, segment, perform);
        anyCut = anyCut || !r.cutSegments.empty();
        if (perform ? !r.newObjects.empty() : !r.polygons.empty()) results.push_back(std::move(r));
    }

    if (perform && core::Trace::Enabled() && !results.empty()) {
        size_t pieces = 0;
        for (const core::SliceResult& r : results) pieces += r.newObjects.size();
        core::Trace::Emit("cut", {{"source", "stroke"}, {"objects", results.size()}, {"pieces", pieces}});
    }

    if (!results.empty() && knife) {
        knife->isPieceCut = true;
        // The first result in the slicer's order gives the colour, not the object nearest to the
        // stroke's start. An origin without an Item or colours has no main colour: white, which
        // leaves no stain.
        const core::GameObject* origin = results.front().originObject.Get();
        const Item* item = origin ? origin->GetComponent<Item>() : nullptr;
        knife->currentItemColor = item && !item->colors.empty() ? item->colors.front() : core::Color::White();
        // The stain goes on that item's cut: the middle of its first cut segment.
        knife->hasSplatterSpot = !results.front().cutSegments.empty();
        if (knife->hasSplatterSpot) {
            const geom::Segment& cut = results.front().cutSegments.front();
            knife->splatterAt = {(cut.a.x + cut.b.x) * 0.5f, (cut.a.y + cut.b.y) * 0.5f};
        }
    }

    if (anyCut) {
        GameManager::Instance->MoveUtilized();
        Play(SoundType::SPLAT);
        if (VelaVibrationsManager* v = VelaVibrationsManager::Instance.Get()) v->HeavyImpact();
        Play(SoundType::KNIFE_CUT);
    } else {
        Play(SoundType::KNIFE_SWING);
    }
    return results;
}

core::TrailMesh SliceHook::GenerateMesh(const std::vector<core::Vec2>& points, core::GameObject* /*transform*/,
                                        const core::TrailSettings& settings) {
    core::TrailMesh mesh;
    if (!HasMovesLeft() || points.empty()) return mesh;

    core::TrailBuilder::AddLinePieces(mesh, points, settings);

    const core::Vec2 a = points.front(), b = points.back();
    if (core::GameObject* o = core::Find("Knife")) {
        // Single precision throughout, π included: the knife's up axis points from A to B.
        const float theta = std::atan2(b.y - a.y, b.x - a.x) * 180.0f / core::kPi;
        o->SetLocalPosition({a.x, a.y, 0});
        o->SetRotation(theta - 90.0f);
    }

    core::TrailBuilder::AddLineEnding(mesh, a, b - a, settings);
    core::TrailBuilder::AddLineEnding(mesh, b, b - a, settings);
    return mesh;
}
