// Renders every shipped level before and after its designed solution into one contact sheet and
// prints how much of each level the solution brings to the blender. A designer's tool:
//     levels_preview <levels folder> <sheet.png> [level name filter]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "LevelPlaySupport.h"
#include "art/PictureLibrary.h"
#include "levels/LevelLoader.h"
#include "levels/LevelLook.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"

namespace {

// The cell keeps the background's proportions: 270 / 480 and 5.625 / 10 are both 0.5625, so change
// the two sizes together.
constexpr int kW = 270, kH = 480;

// Copies without clipping, so the caller must pass an offset at which the whole frame fits inside
// the sheet. The casts to size_t come before the multiplication, which keeps the index out of int
// arithmetic.
void Blit(art::Image& sheet, const art::Image& frame, int ox, int oy) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            sheet.pixels[size_t(oy + y) * size_t(sheet.width) + size_t(ox + x)] =
                frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
}

// The camera, the level's chapter background (or the play field's own) and the blender.
void Stage(core::World& world, const core::GameObject* level) {
    core::GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<core::Camera>();
    core::GameObject* bg = world.CreateObject("Background");
    // A level without a LevelLook, or with an empty picture in it, falls back to the play field's
    // background.
    const LevelLook* look = level->GetComponent<LevelLook>();
    auto* s = bg->AddComponent<core::SpriteRenderer>(look && !look->background.IsEmpty() ? look->background
                                                                                        : core::Picture::Named("bg/playfield"));
    s->size = {5.625f, 10};
    s->sortingLayer = core::SortingLayer::Background;
    core::GameObject* blender = world.CreateObject("Blender");
    blender->SetLocalPosition({0, -3.23f, 0});
    auto* b = blender->AddComponent<core::SpriteRenderer>(core::Picture::Named("bg/blender"));
    b->size = {4.4f, 2.4f};
    b->pivot = {0.5f, 1.0f};
    b->sortingLayer = core::SortingLayer::Background + 1;
}

// Draws each stroke as a thin box centred on its midpoint and turned along its direction. A stroke
// from (0, 0) to (3, 4) becomes a 5 x 0.05 box at (1.5, 2), turned by about 53 degrees. The shared
// parent is returned so that the caller can hide the marks with one call.
core::GameObject* StrokeMarks(core::World& world, const std::vector<StrokeData>& strokes) {
    core::GameObject* marks = world.CreateObject("Strokes");
    for (const StrokeData& s : strokes) {
        core::GameObject* o = world.CreateObject("Stroke", marks);
        const core::Vec2 d = s.b - s.a;
        const float len = d.Length();
        o->SetLocalPosition({(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2, 0});
        o->SetLocalRotation(std::atan2(d.y, d.x) * core::kRad2Deg);
        auto* r = o->AddComponent<core::PolygonRenderer>();
        r->SetOutline({ShapePresets::Box(len, 0.05f), {}});
        r->color = {1, 0.1f, 0.4f, 0.85f};
        r->sortingLayer = core::SortingLayer::Foreground;
    }
    return marks;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : leveltest::kAssetDir;
    const std::string out = argc > 2 ? argv[2] : "levels_sheet.png";
    const std::string filter = argc > 3 ? argv[3] : "";
    // The dummy driver lets the tool run without a display. The hint has to be set before anything
    // starts SDL's video.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Every world draws from the one library: the templates' pictures are painted from it.
    art::PictureLibrary library;
    // Declared after the library and therefore destroyed before it. This world and the load result
    // must outlive the loop below, which works with raw pointers taken from them.
    core::World loadWorld;
    core::Picture::InstallLibrary(loadWorld, &library);
    const LevelLoader::Result set = LevelLoader::LoadFolder(folder, loadWorld);
    for (const auto& e : set.errors) std::printf("ERROR %s\n", e.c_str());
    for (const auto& w : set.warnings) std::printf("warning %s\n", w.c_str());

    // Pairs a level's data with its template object. Neither pointer owns anything.
    struct Entry {
        const LevelData* data;
        const core::GameObject* tmpl;
    };
    std::vector<Entry> entries;
    // Data and template are matched by index, so the two lists must stay parallel. The same holds
    // for the bonus lists, whose entries follow the normal levels on the sheet.
    for (size_t i = 0; i < set.levels.size(); ++i) entries.push_back({&set.levelData[i], set.levels[i].Get()});
    for (size_t i = 0; i < set.bonusLevels.size(); ++i)
        entries.push_back({&set.bonusLevelData[i], set.bonusLevels[i].Get()});
    // A level stays if its name contains the filter, or if the filter contains the two characters
    // that start seven from the end of the name. For a name like level_12.json those are "12", so
    // a filter of "03,12" keeps it.
    if (!filter.empty())
        std::erase_if(entries, [&](const Entry& e) { return e.data->name.find(filter) == std::string::npos && filter.find(e.data->name.substr(e.data->name.size() - 7, 2)) == std::string::npos; });

    const int columns = 8; // four levels a row: before and after
    // Rounds up: 5 levels give 10 frames and (10 + 7) / 8 = 2 rows. With no levels this is 0, and
    // the max below still leaves a sheet one row high.
    const int rows = int((entries.size() * 2 + columns - 1) / columns);
    art::Image sheet{columns * kW, std::max(rows, 1) * kH, {}};
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), art::PackRgba(20, 20, 24, 255));

    std::printf("%-22s %-24s moves stars strokes used  reached%%  stars drift fell\n", "file", "title");
    for (size_t i = 0; i < entries.size(); ++i) {
        const LevelData& d = *entries[i].data;
        // A fresh world for each level, so nothing left over from one solution can affect the
        // next.
        leveltest::LevelPlayer player;
        core::Picture::InstallLibrary(player.world, &library);
        Stage(player.world, entries[i].tmpl);
        core::OffscreenRenderer renderer(player.world, kW, kH);
        player.Create(entries[i].tmpl);
        core::GameObject* marks = StrokeMarks(player.world, d.solution);
        player.world.Step(1.0f / 60);
        // Frame 2i is the before picture and 2i + 1 the after picture. Level 5 gets frames 10 and
        // 11, which are columns 2 and 3 of row 1, at pixels (540, 480) and (810, 480). An even
        // column count keeps each pair on one row.
        Blit(sheet, renderer.ReadPixels(), int((i * 2) % columns) * kW, int((i * 2) / columns) * kH);
        // The marks belong to the before picture only.
        marks->SetActive(false);
        const leveltest::PlayOutcome o = player.Play(d.solution);
        player.world.Step(1.0f / 60);
        Blit(sheet, renderer.ReadPixels(), int((i * 2 + 1) % columns) * kW, int((i * 2 + 1) / columns) * kH);
        std::printf("%-22s %-24s %5d %5d %7zu %4d  %7.1f  %5d %5.2f %4d\n", d.name.c_str(), d.title.c_str(),
                    d.movesAllowed, d.requiredStarsForLevel, d.solution.size(), o.movesUsed, o.consumedPercent,
                    leveltest::StarsFor(o.consumedPercent), o.settleDrift, o.itemsFallenWhileSettling);
    }
    // The surface borrows the sheet's pixels and does not copy them, so the sheet must stay alive
    // and unresized until the surface is freed. The pitch of width * 4 relies on four bytes per
    // pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(sheet.pixels.data(), sheet.width, sheet.height, 32,
                                                             sheet.width * 4, SDL_PIXELFORMAT_RGBA32);
    const int rc = IMG_SavePNG(surface, out.c_str());
    SDL_FreeSurface(surface);
    std::printf("%s %s\n", rc == 0 ? "wrote" : "could not write", out.c_str());
    // The exit code reflects only the saving of the sheet. Loading errors are printed but do not
    // change it.
    return rc == 0 ? 0 : 1;
}
