#include "art/ItemKinds.h"

#include <cmath>

namespace art {

namespace {

using namespace tile;

// Canonical outlines are evaluated in unit-square coordinates, y up.
template <class S>
shape::Any Outline(S s) {
    return shape::Erase(std::move(s));
}

std::vector<ItemKind> MakeKinds() {
    std::vector<ItemKind> kinds;

    kinds.push_back(ItemKind{
        .style = {.kind = "watermelon", .main = Hex(0xF23B4C), .second = Hex(0x5CB84A), .rim = 14, .pith = 12,
                  .pithOuter = Hex(0xBFEA94), .pithInner = Hex(0xFFEDE4), .outline = Hex(0x17561F),
                  .deepLight = 0.12f},
        .outline = Outline(shape::Ellipse{0, 0, 0.46f, 0.35f}),
        .centre = {0, 0},
        .skin = {.seed = 101,
                 .steps = {Stripes{.count = 5,
                                   .light = {Hex(0x5FBF4B), Hex(0x7AD35A), 16, 3, 13},
                                   .dark = {Hex(0x1C6E2A), Hex(0x24843A), 16, 2, 14},
                                   .seed = 11},
                           Dots{.count = 50, .radius = {0.6f, 1.4f}, .color = Hex(0xB6F08A), .alpha = {0.25f, 0.5f}}}},
        .flesh = {.seed = 202,
                  .steps = {Base{Hex(0xE92A42), Hex(0xFF5566), 16, 3, 21},
                            Fibres{.stretch = 4, .cell = 32, .octaves = 2, .seed = 22, .amount = 0.16f},
                            // Juice glints, then seeds.
                            Ovals{.count = 40, .rx = {0.8f, 1.6f}, .ry = {1.6f, 3.0f}, .color = Hex(0xFF9AA0),
                                  .alpha = {0.3f, 0.6f}},
                            Seeds{.at = {{14, 20}, {58, 12}, {100, 34}, {34, 66}, {84, 78}, {120, 96}, {16, 110}, {62, 116}},
                                  .rx = 3.4f, .ry = 5.8f, .angle = {-0.5f, 0.5f}, .halo = 1.6f,
                                  .haloColor = Hex(0xFFB8B0, 0.55f), .top = Hex(0x4A2E22), .bottom = Hex(0x1A0F0B),
                                  .glint = Hex(0xFFFFFF, 0.7f)}}},
    });

    kinds.push_back(ItemKind{
        .style = {.kind = "orange", .main = Hex(0xFF9A1A), .second = Hex(0xFFD05A), .rim = 9, .pith = 5,
                  .pithOuter = Hex(0xFFF0D6), .pithInner = Hex(0xFFFAF0), .outline = Hex(0xC25A00),
                  .centre = {.segments = 10, .membrane = 0.8f, .segmentShade = 0.14f,
                             .membraneColor = Hex(0xFFFAF0), .core = 0.05f, .coreColor = Hex(0xFFFAF0)}},
        .outline = Outline(shape::Circle{0, 0, 0.44f}),
        .centre = {0, 0},
        .skin = {.seed = 303,
                 .steps = {Base{Hex(0xFF8A0C), Hex(0xFFA630), 16, 3, 31},
                           Dots{.count = 260, .radius = {0.6f, 1.3f}, .color = Hex(0xD86A00), .alpha = {0.3f, 0.6f}},
                           Dots{.count = 70, .radius = {0.5f, 1.0f}, .color = Hex(0xFFD699), .alpha = {0.4f, 0.7f}}}},
        .flesh = {.seed = 404,
                  .steps = {Base{Hex(0xFF9B12), Hex(0xFFB23A), 16, 2, 41},
                            Cells{.count = 110, .rx = {2.2f, 3.6f}, .ry = {5.5f, 9.0f}, .angle = {-0.6f, 0.6f},
                                  .rim = 0.8f, .rimColor = Hex(0xF08400, 0.45f), .light = Hex(0xFFE08A),
                                  .dark = Hex(0xFFAA2A)},
                            Dots{.count = 30, .radius = {0.6f, 1.1f}, .color = Hex(0xFFFFFF), .alpha = {0.6f, 0.6f}}}},
    });

    kinds.push_back(ItemKind{
        .style = {.kind = "cake", .main = Hex(0xFF8DB8), .second = Hex(0xF7CF7C), .rim = 9, .topExtra = 16,
                  .pith = 3, .pithOuter = Hex(0xFFFFFF), .pithInner = Hex(0xFFF0DC), .outline = Hex(0xC2476F)},
        .outline = Outline(shape::RoundRect{-0.45f, -0.29f, 0.45f, 0.29f, 0.07f}),
        .centre = {0, 0},
        .skin = {.seed = 505,
                 .steps = {Base{Hex(0xFF86B4), Hex(0xFFA8CA), 32, 3, 51},
                           Sprinkles{.count = 46, .halfLength = {2.5f, 4.0f}, .radius = 1.5f,
                                     .colors = {Hex(0xFFFFFF), Hex(0xFFE14D), Hex(0x5BC8FF), Hex(0x7CE06A),
                                                Hex(0xB07CFF), Hex(0xFF5A5A)},
                                     .shadow = Hex(0xC2476F, 0.35f), .shadowOffset = {0.6f, 1.0f}}}},
        .flesh = {.seed = 606,
                  .steps = {Base{Hex(0xF5C86E), Hex(0xFBDA8E), 16, 3, 61},
                            Dots{.count = 180, .radius = {0.7f, 1.8f}, .color = Hex(0xD9A04A), .alpha = {0.35f, 0.7f}},
                            // Cream and jam layers.
                            Bands{{{48, 6, 71, Hex(0xFFFFFF), Hex(0xFFF4E2), Hex(0xF2DCC0), 0.6f},
                                   {58, 4, 71, Hex(0xFF6A84), Hex(0xE0304F), Hex(0xB81E3C), 0.5f},
                                   {112, 6, 72, Hex(0xFFFFFF), Hex(0xFFF4E2), Hex(0xF2DCC0), 0.6f},
                                   {122, 4, 72, Hex(0xFF6A84), Hex(0xE0304F), Hex(0xB81E3C), 0.5f}}}}},
    });

    kinds.push_back(ItemKind{
        .style = {.kind = "cheese", .main = Hex(0xFFD54F), .second = Hex(0xF5BE48), .rim = 7,
                  .pithOuter = Hex(0xFFD54F), .pithInner = Hex(0xFFD54F), .outline = Hex(0xB87A10)},
        .outline = Outline(shape::Grow(shape::Polygon{{-0.40f, -0.25f}, {0.41f, -0.25f}, {0.41f, 0.27f}}, 0.035f)),
        .centre = {0.14f, -0.08f},
        .skin = {.seed = 808,
                 .steps = {Base{Hex(0xE8A22A), Hex(0xF6BF48), 16, 3, 81},
                           Dots{.count = 90, .radius = {0.5f, 1.1f}, .color = Hex(0xB87A10), .alpha = {0.25f, 0.5f}}}},
        .flesh = {.seed = 909,
                  .steps = {Base{Hex(0xFFD24A), Hex(0xFFE27C), 32, 3, 91},
                            Holes{.at = {{20, 22, 11}, {74, 14, 6}, {104, 44, 13}, {50, 58, 8}, {16, 92, 7},
                                         {70, 100, 12}, {118, 104, 5}, {40, 124, 4}},
                                  .lipOffset = {0, 1.6f}, .lip = Hex(0xFFF2B0, 0.9f), .shadow = Hex(0xC98A14),
                                  .wall = Hex(0xE3AA2E), .floor = Hex(0xF3C546)}}},
    });

    kinds.push_back(ItemKind{
        .style = {.kind = "crate", .main = Hex(0xC8843E), .second = Hex(0x8A5222), .rim = 20, .pith = 3,
                  .pithOuter = Hex(0x5E3212), .pithInner = Hex(0x7A4519), .outline = Hex(0x4A2A10)},
        .outline = Outline(shape::RoundRect{-0.42f, -0.42f, 0.42f, 0.42f, 0.04f}),
        .centre = {0, 0},
        .skin = {.seed = 1111, .steps = {Grain{Hex(0xB8742F), Hex(0x8A4E1E), 111}}},
        .flesh = {.seed = 1212,
                  .steps = {Planks{.height = 32, .lightA = Hex(0xDDA55C), .lightB = Hex(0xE8B46A),
                                   .dark = Hex(0xB9783A), .seed = 121, .shift = 37, .seam = Hex(0x7A4519),
                                   .seamLight = Hex(0xF6CC8A, 0.7f)},
                            Knots{.at = {{40, 15}, {100, 78}, {18, 110}}, .rx = 6.0f, .ry = 3.2f,
                                  .outer = Hex(0xA8652A, 0.7f), .inner = Hex(0x7A4519, 0.9f)}}},
    });

    kinds.push_back(ItemKind{
        .style = {.kind = "jelly", .main = Hex(0x9B62F2), .second = Hex(0xC9A6FF), .rim = 8, .pith = 7,
                  .pithOuter = Hex(0x6A38C8), .pithInner = Hex(0x9C68F4), .outline = Hex(0x4A2596),
                  .deepLight = 0.12f, .gloss = 0.45f},
        .outline = Outline(shape::Grow(
            shape::Polygon{{-0.36f, -0.30f}, {0.36f, -0.30f}, {0.25f, 0.26f}, {-0.25f, 0.26f}}, 0.06f)),
        .centre = {0.0f, -0.03f},
        .skin = {.seed = 1313,
                 .steps = {Base{Hex(0x6A36D6), Hex(0x8450EA), 32, 2, 131},
                           Ovals{.count = 14, .rx = {4, 9}, .ry = {2, 4}, .color = Hex(0xFFFFFF),
                                 .alpha = {0.16f, 0.16f}, .feather = 4.0f}}},
        .flesh = {.seed = 1414,
                  .steps = {Base{Hex(0x9C68F4), Hex(0xB68CFF), 32, 3, 141},
                            Bubbles{.count = 16, .radius = {1.5f, 4.5f}, .fill = Hex(0xE6D6FF, 0.35f),
                                    .edge = Hex(0xFFFFFF, 0.55f), .glint = Hex(0xFFFFFF, 0.85f)}}},
    });

    return kinds;
}

}  // namespace

const std::vector<ItemKind>& ItemKinds::All() {
    static const std::vector<ItemKind> kinds = MakeKinds();
    return kinds;
}

const ItemKind* ItemKinds::Find(std::string_view kind) {
    for (const ItemKind& k : All())
        if (k.style.kind == kind) return &k;
    return nullptr;
}

}  // namespace art
