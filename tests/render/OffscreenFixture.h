/*
 * Builds a world for each test, draws it with an offscreen renderer and compares single pixels
 * with expected colours. A test adds objects to `world`, calls Frame() so that the renderer draws,
 * then reads the result through Pixel() or PixelIs(). The renderer is built on a reference to the
 * world, so it is created after the world and destroyed before it.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "art/Image.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/Picture.h"

// A world with a main camera at the origin and an offscreen renderer of the given size.
class OffscreenFixture : public ::testing::Test {
protected:
    static constexpr core::Color kBackground{0.2f, 0.4f, 0.6f, 1};

    // SetUp() has already run this with the default size; a test wanting another size calls it
    // again and must fetch `camera` and `cameraObject` afresh.
    void SetUpWorld(int width = 540, int height = 960) {
        // On a second call the assignment below destroys the old world, so the renderer built on
        // it has to go first.
        renderer.reset();
        world = std::make_unique<core::World>();
        cameraObject = world->CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<core::Camera>();
        camera->backgroundColor = kBackground;
        renderer = std::make_unique<core::OffscreenRenderer>(*world, width, height);
    }
    void SetUp() override { SetUpWorld(); }
    void TearDown() override {
        renderer.reset();
        world.reset();
    }

    // Runs one frame (the renderer draws in its Render phase).
    void Frame() { world->Step(1.0f / 60.0f); }

    struct Rgba {
        int r, g, b, a;
    };
    Rgba Pixel(int x, int y) const {
        const uint32_t p = renderer->ReadPixel(x, y);
        return {int(art::RedOf(p)), int(art::GreenOf(p)), int(art::BlueOf(p)), int(art::AlphaOf(p))};
    }
    // True when the pixel is within `tolerance` of the colour on every channel.
    ::testing::AssertionResult PixelIs(int x, int y, core::Color c, int tolerance = 6) const {
        const Rgba p = Pixel(x, y);
        // Rounds to the nearest byte: kBackground becomes 51, 102, 153.
        const int r = int(c.r * 255 + 0.5f), g = int(c.g * 255 + 0.5f), b = int(c.b * 255 + 0.5f);
        if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << p.r << "," << p.g << ","
                                             << p.b << " not " << r << "," << g << "," << b;
    }

    // A picture of one colour, or of two halves (left / right).
    static art::Image Solid(int w, int h, core::Color c) { return Halves(w, h, c, c); }
    static art::Image Halves(int w, int h, core::Color left, core::Color right) {
        art::Image image;
        image.width = w;
        image.height = h;
        image.pixels.resize(size_t(w) * size_t(h));
        // Channels must lie in 0 to 1, as nothing clamps them before the cast.
        auto pack = [](core::Color c) {
            return art::PackRgba(uint8_t(c.r * 255 + 0.5f), uint8_t(c.g * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f),
                                 uint8_t(c.a * 255 + 0.5f));
        };
        // With an odd width the right half gets the extra column: a width of 5 gives 2 left and 3
        // right.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.pixels[size_t(y * w + x)] = pack(x < w / 2 ? left : right);
        return image;
    }

    std::unique_ptr<core::World> world;
    core::GameObject* cameraObject = nullptr;
    core::Camera* camera = nullptr;
    std::unique_ptr<core::OffscreenRenderer> renderer;
};

inline constexpr core::Color kRed{1, 0, 0, 1};
inline constexpr core::Color kGreen{0, 1, 0, 1};
inline constexpr core::Color kBlue{0, 0, 1, 1};
inline constexpr core::Color kYellow{1, 1, 0, 1};
