/*
 * Keeps named pictures and paints each on its first request. Registration stores a generator
 * function, Find runs it and publishes the result through an atomic pointer, and GenerateAll
 * drives Find from several threads to paint ahead of need. Register takes no lock, so it must be
 * finished before other threads start looking names up.
 */
#include "art/PictureLibrary.h"

#include "art/BonusArt.h"
#include "art/ChapterArt.h"
#include "art/EffectArt.h"
#include "art/ItemArt.h"
#include "art/SceneryArt.h"
#include "art/UiArt.h"

#include <thread>

namespace art {

PictureLibrary::PictureLibrary() {
    ItemArt::Register(*this);
    UiArt::Register(*this);
    BonusArt::Register(*this);
    EffectArt::Register(*this);
    SceneryArt::Register(*this);
    ChapterArt::Register(*this);
}

void PictureLibrary::Register(std::string name, Generator generator, NineSlice insets) {
    Entry& e = entries[std::move(name)];
    e.generate = std::move(generator);
    e.insets = insets;
    // Registering a name again drops its painted image, so pointers Find gave out for it earlier
    // become invalid.
    e.ready.store(nullptr);
    e.image.reset();
}

const Image* PictureLibrary::Find(std::string_view name) {
    auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    Entry& e = it->second;
    // The acquire load pairs with the release store below, so a finished picture is returned
    // without locking.
    if (const Image* done = e.ready.load(std::memory_order_acquire)) return done;
    std::lock_guard<std::recursive_mutex> guard(e.lock);
    if (e.image) return e.image.get();
    // The mutex is recursive, so a generator that asks for its own name gets here on the same
    // thread and receives null instead of recursing forever.
    if (e.generating || !e.generate) return nullptr;
    e.generating = true;
    e.image = std::make_unique<Image>(e.generate(*this));
    e.generating = false;
    e.ready.store(e.image.get(), std::memory_order_release);
    return e.image.get();
}

std::vector<std::string> PictureLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& [name, entry] : entries) names.push_back(name);
    return names;
}

bool PictureLibrary::Contains(std::string_view name) const { return entries.find(name) != entries.end(); }

NineSlice PictureLibrary::Insets(std::string_view name) const {
    auto it = entries.find(name);
    return it == entries.end() ? NineSlice{} : it->second.insets;
}

void PictureLibrary::GenerateAll(unsigned threads) {
    std::vector<const std::string*> names;
    for (auto& [name, entry] : entries) names.push_back(&name);
    if (threads <= 1) {
        for (const std::string* n : names) Find(*n);
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < names.size(); i = next++) Find(*names[i]);
    };
    std::vector<std::thread> pool;
    // The caller is a worker too: 4 threads means 3 started here.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

size_t PictureLibrary::GeneratedCount() const {
    size_t n = 0;
    for (const auto& [name, entry] : entries) n += entry.ready.load() ? 1 : 0;
    return n;
}

}  // namespace art
