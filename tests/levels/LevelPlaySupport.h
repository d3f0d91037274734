#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/Level.h"
#include "levels/LaunchOnStart.h"
#include "levels/LevelData.h"
#include "levels/ShapePresets.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "slicing/Slicer.h"

namespace leveltest {

#ifndef LEVELS_ASSET_DIR
#error "LEVELS_ASSET_DIR must name the shipped levels folder"
#endif
inline const std::string kAssetDir = LEVELS_ASSET_DIR;

// A stand-in play field: side walls like the real field's, and a bottom band where pieces count
// as having reached the blender (the blender and its shredder consume whatever gets there; pieces
// still lying on the scenery count nothing).
struct PlayField {
    static constexpr float kBlenderLine = -3.5f;

    explicit PlayField(core::World& world) {
        for (float x : {-3.01f, 3.01f}) { // faces at +-2.86, as the real walls
            core::GameObject* wall = world.CreateObject("Wall");
            wall->SetLocalPosition({x, 0, 0});
            wall->AddComponent<core::PolygonCollider2D>(geom::Polygon{ShapePresets::Box(0.3f, 14), {}});
        }
    }
};

struct PlayOutcome {
    double consumedPercent = 0; // area that reached the blender, % of the level's total
    int movesUsed = 0;          // strokes that cut something
    float settleDrift = 0;      // largest move of an uncut item while the level settles
    int itemsFallenWhileSettling = 0;
    double totalArea = 0;
};

// Plays a level template with physics: lets it settle, applies the strokes one by one (a stroke
// that cuts nothing costs nothing, as in the game), waits for the pieces and measures the area
// that reached the blender line.
class LevelPlayer {
public:
    LevelPlayer() : physics(world), field(world) {}

    core::World world;
    core::PhysicsWorld physics;
    PlayField field;
    core::GameObject* level = nullptr;

    core::GameObject* Create(const core::GameObject* levelTemplate) {
        level = world.Instantiate(levelTemplate, nullptr, [](core::GameObject* c) { c->SetActive(true); });
        return level;
    }

    void Run(float seconds) {
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60);
            Consume();
        }
    }

    // Active item objects of the created level: its items and every piece cut from them.
    std::vector<core::GameObject*> Pieces() const {
        std::vector<core::GameObject*> out;
        world.ForEachObject([&](core::GameObject* o) {
            if (o->activeInHierarchy() && !o->IsMarkedForDestroy() && o->GetComponent<Item>()) out.push_back(o);
        });
        return out;
    }

    PlayOutcome Play(const std::vector<StrokeData>& strokes, float settleSeconds = 1.5f, float betweenStrokes = 1.2f,
                     float afterLast = 5.0f) {
        PlayOutcome out;
        const Level* l = level->GetComponent<Level>();
        out.totalArea = l->totalArea;
        std::vector<std::pair<core::GameObject*, core::Vec2>> start;
        // A thrown item flies in and lands: only the items put in place are expected to stay there.
        for (core::GameObject* p : Pieces())
            if (!p->GetComponent<LaunchOnStart>()) start.push_back({p, p->position().XY()});
        Run(settleSeconds);
        for (auto& [o, at] : start) {
            if (o->IsMarkedForDestroy() || !o->activeInHierarchy()) {
                ++out.itemsFallenWhileSettling;
                continue;
            }
            out.settleDrift = std::max(out.settleDrift, core::Vec2::Distance(o->position().XY(), at));
        }
        for (const StrokeData& s : strokes) {
            bool cut = false;
            for (const auto& r : core::Slicer::SliceAll({{s.a.x, s.a.y}, {s.b.x, s.b.y}}, core::kAllSliceLayers, true))
                cut = cut || !r.cutSegments.empty();
            if (cut) ++out.movesUsed;
            Run(betweenStrokes);
        }
        Run(afterLast);
        out.consumedPercent = out.totalArea > 0 ? consumed / out.totalArea * 100 : 0;
        return out;
    }

    double consumed = 0;

private:
    void Consume() {
        for (core::GameObject* p : Pieces())
            if (p->position().y < PlayField::kBlenderLine) {
                consumed += p->GetComponent<Item>()->currentArea;
                p->SetActive(false);
            }
    }
};

inline int StarsFor(double percent) { return percent >= 80 ? 3 : percent >= 50 ? 2 : percent >= 20 ? 1 : 0; }

} // namespace leveltest
