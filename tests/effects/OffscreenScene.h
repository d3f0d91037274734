#pragma once
#include <cstdint>
#include <memory>

#include "art/Image.h"
#include "art/PictureLibrary.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/Picture.h"

// A world drawn offscreen at 540 x 960 (96 pixels per world unit) through a camera on the origin,
// with the game's pictures, for tests that look at pixels.
struct OffscreenScene {
    static constexpr core::Color kBackground{0.1f, 0.1f, 0.1f, 1.0f};

    art::PictureLibrary library;
    core::World world;
    std::unique_ptr<core::OffscreenRenderer> renderer;
    core::Camera* camera = nullptr;

    OffscreenScene() {
        core::Picture::SetLibrary(&library);
        renderer = std::make_unique<core::OffscreenRenderer>(world, 540, 960);
        world.AddSystem(renderer.get());
        auto* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<core::Camera>();
        camera->backgroundColor = kBackground;
    }
    ~OffscreenScene() {
        world.RemoveSystem(renderer.get());
        renderer.reset();
        core::Picture::SetLibrary(nullptr);
    }

    // The frame's pixel under a world point.
    uint32_t PixelAt(core::Vec2 worldPoint) const {
        const core::Vec2 design = camera->WorldToScreenPoint(worldPoint);
        const core::Vec2 out = renderer->viewport().DesignToOutput(design);
        return renderer->ReadPixel(static_cast<int>(out.x), static_cast<int>(out.y));
    }
    static bool IsBackground(uint32_t p) {
        auto near = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255.0f + 0.5f)) <= 2; };
        return near(art::RedOf(p), kBackground.r) && near(art::GreenOf(p), kBackground.g) &&
               near(art::BlueOf(p), kBackground.b);
    }
};
