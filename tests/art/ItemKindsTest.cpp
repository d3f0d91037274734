#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ArtTestSupport.h"
#include "art/ItemArt.h"
#include "art/ItemKinds.h"

using arttest::Library;

namespace {

struct Mean {
    double r = 0, g = 0, b = 0;
    int n = 0;
};

Mean MeanColour(const art::Image& img) {
    Mean m;
    for (uint32_t p : img.pixels) {
        if (art::AlphaOf(p) < 255) continue;
        m.r += art::RedOf(p), m.g += art::GreenOf(p), m.b += art::BlueOf(p);
        ++m.n;
    }
    if (m.n > 0) m.r /= m.n, m.g /= m.n, m.b /= m.n;
    return m;
}

double Distance(const Mean& a, const Mean& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST(ItemKinds, EveryKindIsFoundByItsOwnNameAndNamesAreUnique) {
    const auto& kinds = art::ItemKinds::All();
    ASSERT_EQ(kinds.size(), art::ItemArt::Styles().size());
    std::set<std::string> names;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string name(kinds[i].style.kind);
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "listed twice";
        EXPECT_EQ(art::ItemKinds::Find(name), &kinds[i]);
        ASSERT_NE(art::ItemArt::Style(name), nullptr);
        EXPECT_EQ(art::ItemArt::Style(name)->kind, name);
        EXPECT_EQ(art::ItemArt::Styles()[i].kind, name);  // the game lists them in table order
    }
    EXPECT_EQ(art::ItemKinds::Find("banana"), nullptr);
    EXPECT_EQ(art::ItemKinds::Find(""), nullptr);
}

// CanonicalOutline bisects along rays from the centre, which finds the outline only if every
// ray leaves the shape once and stays out.
TEST(ItemKinds, EveryRayFromTheCentreCrossesTheOutlineOnceInsideTheUnitSquare) {
    for (const art::ItemKind& kind : art::ItemKinds::All()) {
        SCOPED_TRACE(std::string(kind.style.kind));
        const art::Vec2 c = kind.centre;
        EXPECT_LT(kind.outline(c.x, c.y), -0.05f) << "the centre is not well inside";
        for (int ray = 0; ray < 120; ++ray) {
            float ang = 6.2831853f * float(ray) / 120.0f;
            art::Vec2 dir{std::cos(ang), std::sin(ang)};
            int crossings = 0;
            bool inside = true;
            for (int step = 1; step <= 500; ++step) {
                art::Vec2 p = c + dir * (float(step) / 500.0f);
                bool in = kind.outline(p.x, p.y) < 0.0f;
                if (in) {
                    EXPECT_LT(std::fabs(p.x), 0.5f);
                    EXPECT_LT(std::fabs(p.y), 0.5f);
                }
                crossings += in != inside;
                inside = in;
            }
            EXPECT_EQ(crossings, 1) << "ray at " << ang;
        }
    }
}

// The rim of each picture is painted from the kind's skin and the inside from its flesh: a row
// with the two recipes swapped shows here.
TEST(ItemKinds, TheRimShowsTheSkinAndTheInsideTheFlesh) {
    for (const art::ItemKind& kind : art::ItemKinds::All()) {
        const std::string name(kind.style.kind);
        SCOPED_TRACE(name);
        const art::Image& picture = *Library().Find("item/" + name);
        const Mean skin = MeanColour(*Library().Find("item/" + name + "/skin"));
        const Mean flesh = MeanColour(*Library().Find("item/" + name + "/flesh"));
        // Half way through the rim, all the way round.
        Mean rim;
        const float size = float(picture.width), k = 0.9f * size / 240.0f;
        for (const art::Vec2& p : art::ItemArt::CanonicalOutline(name, 96)) {
            art::Vec2 in = kind.centre - p;
            in = p + in * (0.5f * kind.style.rim * k / size / art::Length(in));
            uint32_t px = picture.At(int((in.x + 0.5f) * size), int((0.5f - in.y) * size));
            rim.r += art::RedOf(px), rim.g += art::GreenOf(px), rim.b += art::BlueOf(px);
            ++rim.n;
        }
        rim.r /= rim.n, rim.g /= rim.n, rim.b /= rim.n;
        EXPECT_LT(Distance(rim, skin), Distance(rim, flesh));
    }
}

// Kinds are told apart at a glance by their shape or their colours: a new row copied from
// another and left unchanged shows here.
TEST(ItemKinds, NoTwoKindsLookAlike) {
    const auto& kinds = art::ItemKinds::All();
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j) {
            const std::string a(kinds[i].style.kind), b(kinds[j].style.kind);
            SCOPED_TRACE(a + " vs " + b);
            const art::Image& x = *Library().Find("item/" + a);
            const art::Image& y = *Library().Find("item/" + b);
            ASSERT_EQ(x.pixels.size(), y.pixels.size());
            int both = 0, either = 0;
            for (size_t p = 0; p < x.pixels.size(); ++p) {
                bool inX = art::AlphaOf(x.pixels[p]) > 128, inY = art::AlphaOf(y.pixels[p]) > 128;
                both += inX && inY;
                either += inX || inY;
            }
            const bool sameShape = double(both) / double(either) > 0.9;
            const bool sameColours = Distance(MeanColour(x), MeanColour(y)) < 60.0;
            EXPECT_FALSE(sameShape && sameColours);
        }
}

}  // namespace
