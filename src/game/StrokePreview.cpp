/*
 * On each update with a stroke held and moves left, tries an unperformed cut on every candidate,
 * outlines the renderers it would split and restores those it no longer crosses. The map of saved
 * looks ties these steps together: an entry is made just before a look is overwritten and goes
 * once that look is put back.
 */
#include "game/StrokePreview.h"

#include <algorithm>

#include "core/GameObject.h"
#include "game/GameManager.h"
#include "render/PolygonRenderer.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"

namespace {

uint64_t Key(const core::Object* o) {
    const core::ObjectId id = o->Id();
    // The index fills the high 32 bits and the generation the low ones: index 2, generation 3
    // gives 0x200000003.
    return (uint64_t(id.index) << 32) | id.generation;
}

} // namespace

bool StrokePreview::IsOutlined(const core::GameObject* object) const {
    if (!object) return false;
    const auto* renderer = object->GetComponent<core::PolygonRenderer>();
    return renderer && outlined.count(Key(renderer)) > 0;
}

void StrokePreview::Outline(core::PolygonRenderer& renderer) {
    const uint64_t key = Key(&renderer);
    // Recorded even when already outlined, because Update restores every renderer missing from
    // this list.
    keep.push_back(key);
    if (outlined.count(key)) return;
    // The look is saved before it is overwritten, and only once: a second save would store the
    // preview's own outline as the original.
    outlined[key] = {&renderer, renderer.outlineWidth, renderer.outlineColor};
    renderer.outlineWidth = outlineWidth;
    renderer.outlineColor = outlineColor;
}

void StrokePreview::ClearAll() {
    for (auto& [key, saved] : outlined)
        if (core::PolygonRenderer* r = saved.renderer.Get()) {
            r->outlineWidth = saved.width;
            r->outlineColor = saved.color;
        }
    outlined.clear();
}

void StrokePreview::Update() {
    const auto* controller = gameObject()->GetComponent<core::StrokeController>();
    const GameManager* gm = GameManager::Instance.Get();
    if (!controller || !controller->IsHeld() || !gm || gm->currentMoves < 1) {
        if (!outlined.empty()) ClearAll();
        return;
    }
    // What a release now would split, by the platform's own test of one object (not performed).
    keep.clear();
    const geom::Segment stroke = controller->Stroke();
    core::Slicer::ActiveSliceables(controller->sliceLayer, candidates);
    for (core::Sliceable2D* s : candidates) {
        auto* renderer = s->gameObject()->GetComponent<core::PolygonRenderer>();
        if (!renderer) continue;
        if (!core::Slicer::LinearCut(*s, stroke, false).cutSegments.empty()) Outline(*renderer);
    }
    // What the stroke no longer crosses goes back to its own look.
    for (auto it = outlined.begin(); it != outlined.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        if (core::PolygonRenderer* r = it->second.renderer.Get()) {
            r->outlineWidth = it->second.width;
            r->outlineColor = it->second.color;
        }
        // Erasing yields the next valid iterator, so the loop steps forward itself only for kept
        // entries.
        it = outlined.erase(it);
    }
}
