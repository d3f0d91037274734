// Cost of generating the game's art at start-up and at level load.
#include <benchmark/benchmark.h>

#include <string>

#include "art/ItemArt.h"
#include "art/ItemBaker.h"
#include "art/PictureLibrary.h"
#include "art/SoundLibrary.h"

namespace {

// Every picture, generated eagerly.
void BM_PictureLibraryAll(benchmark::State& state) {
    for (auto _ : state) {
        art::PictureLibrary lib;
        lib.GenerateAll();
        benchmark::DoNotOptimize(lib.GeneratedCount());
    }
}
BENCHMARK(BM_PictureLibraryAll)->Unit(benchmark::kMillisecond);

// Every picture on a pool of threads (a phone has 4 to 8 cores).
void BM_PictureLibraryAllThreads(benchmark::State& state) {
    for (auto _ : state) {
        art::PictureLibrary lib;
        lib.GenerateAll(unsigned(state.range(0)));
        benchmark::DoNotOptimize(lib.GeneratedCount());
    }
}
BENCHMARK(BM_PictureLibraryAllThreads)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a first game-play frame asks for with lazy generation: background, HUD, knife, the
// settings button and three item kinds.
void BM_PictureLibraryFirstFrame(benchmark::State& state) {
    const char* names[] = {"bg/playfield", "bg/blender", "hud/progress_back", "hud/progress_fill",
                           "hud/moves_normal", "star/filled", "star/empty", "knife",
                           "button/blue", "icon/settings", "item/watermelon", "item/orange",
                           "item/cake"};
    for (auto _ : state) {
        art::PictureLibrary lib;
        for (const char* n : names) benchmark::DoNotOptimize(lib.Find(n));
    }
}
BENCHMARK(BM_PictureLibraryFirstFrame)->Unit(benchmark::kMillisecond);

// One picture of each group, to see where the time goes.
void BM_Picture(benchmark::State& state, std::string name) {
    for (auto _ : state) {
        art::PictureLibrary lib;
        if (name.rfind("item/", 0) == 0 && name.find('/', 5) == std::string::npos) {
            lib.Find(name + "/skin");
            lib.Find(name + "/flesh");
            state.PauseTiming();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(lib.Find(name));
    }
}
BENCHMARK_CAPTURE(BM_Picture, watermelon_skin, std::string("item/watermelon/skin"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, orange_flesh, std::string("item/orange/flesh"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, playfield, std::string("bg/playfield"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, blender, std::string("bg/blender"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, star, std::string("star/filled"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, settings_icon, std::string("icon/settings"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, button, std::string("button/green"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, bonus_fill, std::string("bonus/1/fill"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, stain, std::string("stain/1"))->Unit(benchmark::kMillisecond);

// Every sound.
void BM_SoundLibrary(benchmark::State& state) {
    for (auto _ : state) {
        art::SoundLibrary sounds;
        benchmark::DoNotOptimize(sounds.Clips().size());
    }
}
BENCHMARK(BM_SoundLibrary)->Unit(benchmark::kMillisecond);

// Level load: one item outline of 64 points painted at 96 px per unit (about 200 px across).
void BM_BakeItem(benchmark::State& state) {
    art::PictureLibrary lib;
    lib.Find("item/orange/skin");
    lib.Find("item/orange/flesh");
    std::vector<art::Vec2> outline = art::ItemArt::CanonicalOutline("orange", 64);
    for (art::Vec2& p : outline) p = p * 2.2f;
    for (auto _ : state) {
        art::BakedItem baked = art::ItemBaker::Bake(lib, "orange", outline, 96.0f);
        benchmark::DoNotOptimize(baked.image.pixels.data());
    }
}
BENCHMARK(BM_BakeItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
