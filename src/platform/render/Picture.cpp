/*
 * Builds picture references from three sources: a library entry, an image made at run time, or a
 * function that paints the image on first use. Lookups by name go through the library installed as
 * a service of the current world, so that has to be in place before Named is called. Failed
 * lookups still return a picture that carries the name but no pixels.
 */
#include "render/Picture.h"

#include <set>

#include "core/Log.h"
#include "core/World.h"

namespace core {

Picture::Picture(std::string name, const art::Image* image, art::NineSlice insets)
    : pictureName(std::move(name)), pixels(image), borders(insets) {}

Picture Picture::Own(std::string name, art::Image image, art::NineSlice insets) {
    Picture p;
    p.pictureName = std::move(name);
    p.owned = std::make_shared<const art::Image>(std::move(image));
    // The image sits on the heap behind the shared pointer, so this address stays valid in copies
    // and moves, and copies compare equal.
    p.pixels = p.owned.get();
    p.borders = insets;
    return p;
}

Picture Picture::Deferred(std::string name, std::function<art::Image()> make) {
    Picture p;
    p.pictureName = std::move(name);
    p.lazy = std::make_shared<Pending>();
    p.lazy->make = std::move(make);
    return p;
}

// Called from image() when this copy has no pixels yet. The first copy to get here paints the
// image into the shared Pending; later ones only pick up the result, each holding its own
// reference to it.
void Picture::Resolve() const {
    if (!lazy->made) {
        lazy->made = std::make_shared<const art::Image>(lazy->make ? lazy->make() : art::Image{});
        // Drops the function together with whatever it captured. An absent function gives an empty
        // image, which also counts as made.
        lazy->make = nullptr;
    }
    owned = lazy->made;
    pixels = owned.get();
}

Picture Picture::FromLibrary(art::PictureLibrary& library, std::string_view name) {
    const art::Image* image = library.Find(name);
    if (!image) {
        // Once per name: a typo in scene data should be visible, not flood the log every frame.
        thread_local std::set<std::string, std::less<>> reported;
        if (reported.insert(std::string(name)).second)
            Log::Error("picture \"" + std::string(name) +
                       "\" is not in the picture library; it will not be drawn (check the name "
                       "against PictureLibrary::Names())");
        return Picture(std::string(name), nullptr);
    }
    return Picture(std::string(name), image, library.Insets(name));
}

void Picture::InstallLibrary(World& world, art::PictureLibrary* library) {
    world.SetService<art::PictureLibrary>(library);
}

void Picture::SetLibrary(art::PictureLibrary* library) {
    // Removing the library when there is no world is silently accepted; only a real library with
    // nowhere to go is reported.
    if (World* world = World::Current()) InstallLibrary(*world, library);
    else if (library) Log::Error("Picture::SetLibrary: there is no world to install the library in; make the world first");
}

art::PictureLibrary* Picture::Library() {
    const World* world = World::Current();
    return world ? world->Service<art::PictureLibrary>() : nullptr;
}

Picture Picture::Named(std::string_view name) {
    art::PictureLibrary* library = Library();
    if (!library) {
        Log::Error("Picture::Named(\"" + std::string(name) +
                   "\") before a picture library was installed; call Picture::SetLibrary at start-up");
        return Picture(std::string(name), nullptr);
    }
    return FromLibrary(*library, name);
}

} // namespace core
