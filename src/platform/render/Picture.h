#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "art/Image.h"
#include "art/PictureLibrary.h"

namespace core {

class World;

// A reference to one picture: its name, the pixels (owned by the picture library, or by the
// picture itself for pictures made at run time) and its nine-slice borders. Cheap to copy;
// components store it by value. The GPU texture is cached by each renderer that draws it.
class Picture {
public:
    Picture() = default;
    // Refers to an image that lives elsewhere (a picture library) for as long as it is drawn.
    Picture(std::string name, const art::Image* image, art::NineSlice insets = {});

    // Takes ownership of a picture made at run time (a baked item picture).
    static Picture Own(std::string name, art::Image image, art::NineSlice insets = {});
    // A picture made at run time the first time it is needed (drawn or measured), once for the
    // picture and all its copies: levels load every template at start-up, but only the level
    // being played paints its items.
    static Picture Deferred(std::string name, std::function<art::Image()> make);

    // The picture of that name from the library; an unknown name logs what is wrong once and
    // gives an empty picture, which draws nothing.
    static Picture FromLibrary(art::PictureLibrary& library, std::string_view name);

    // The library that Named() looks pictures up in: the current world's (the game installs it
    // at start-up; not owned; nullptr removes it).
    static void InstallLibrary(World& world, art::PictureLibrary* library);
    static void SetLibrary(art::PictureLibrary* library);
    static art::PictureLibrary* Library();
    static Picture Named(std::string_view name);

    const std::string& name() const { return pictureName; }
    const art::Image* image() const {
        if (!pixels && lazy) Resolve();
        return pixels;
    }
    art::NineSlice insets() const { return borders; }
    int width() const { return image() ? pixels->width : 0; }
    int height() const { return image() ? pixels->height : 0; }
    bool IsEmpty() const { return !image() || pixels->Empty(); }
    explicit operator bool() const { return !IsEmpty(); }
    // Owned pictures keep their pixels alive; renderers check this before reusing a texture.
    std::weak_ptr<const art::Image> Owner() const {
        image();
        return owned;
    }

    // Two pictures are the same when they show the same pixels.
    bool operator==(const Picture& o) const { return image() == o.image(); }

private:
    struct Pending {
        std::function<art::Image()> make;
        std::shared_ptr<const art::Image> made;
    };
    void Resolve() const;

    std::string pictureName;
    mutable const art::Image* pixels = nullptr;
    mutable std::shared_ptr<const art::Image> owned;
    std::shared_ptr<Pending> lazy; // shared by every copy, so the picture is made once
    art::NineSlice borders;
};

} // namespace core
