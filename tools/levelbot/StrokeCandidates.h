#pragma once
#include <vector>

#include "geometry/Polygon.h"
#include "levelbot/BotStroke.h"

namespace levelbot {

// Candidate strokes through the outlines of the live items: lines through pairs of points spread
// along each outline, horizontal, vertical and diagonal sweeps across each item, and lines
// joining items. Each line becomes up to two strokes: a short one across its own item (with a
// margin past the rim, so the cut runs all the way through) and a long one across the whole
// field (cutting whatever else lies on the line). Near-duplicates are dropped. Pure geometry:
// whether a stroke is any good is for the simulation to say.
class StrokeCandidates {
public:
    struct Settings {
        int pointsPerOutline = 10;  // points spread along each outline for the chords
        int sweepsPerAxis = 3;      // parallel sweeps per direction across each item
        float margin = 0.3f;        // how far a short stroke reaches past the rim
        float minX = -2.75f, maxX = 2.75f; // where strokes may run (inside the visible field)
        float minY = -2.4f, maxY = 4.4f;
        float minChordShare = 0.25f; // chords shorter than this share of the item's size are skipped
    };

    static std::vector<BotStroke> Generate(const std::vector<geom::Polygon>& outlines, const Settings& settings);
    static std::vector<BotStroke> Generate(const std::vector<geom::Polygon>& outlines) {
        return Generate(outlines, Settings{});
    }

    // The stroke along the line through `p` with direction `d` that crosses `outline` with
    // `margin` to spare at both ends, clipped to the field; false when the line misses it.
    static bool AcrossOutline(const geom::Polygon& outline, geom::Vec2 p, geom::Vec2 d, float margin,
                              const Settings& settings, BotStroke& out);
    // The part of the line through `p` with direction `d` inside the field; false when none.
    static bool AcrossField(geom::Vec2 p, geom::Vec2 d, const Settings& settings, BotStroke& out);

    // Points spread evenly by length along a ring.
    static std::vector<geom::Vec2> SpreadAlong(const geom::Ring& ring, int count);
};

} // namespace levelbot
