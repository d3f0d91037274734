#pragma once
#include <vector>

#include "core/Math.h"
#include "render/TrailRenderer.h"

namespace core {

enum class LineEnding { None, Round, Square };

// How a stroke's trail looks.
struct TrailSettings {
    float lineWidth = 0.12f;
    float minVertexDistance = 0.2f; // spacing of the stroke's intermediate points
    float zPosition = 0;
    float lineEndSize = 0.22f;      // length of a line ending along the stroke
    float lineEndWidth = 0.22f;     // its width across the stroke
    float vertexSpacing = 0.1f;     // how far each line piece's ends are drawn in, as a share of
                                    // minVertexDistance
    LineEnding lineEndingStyle = LineEnding::Round;
    int edgeCount = 16;             // edges of a round line ending
    Color color{1, 1, 1, 0.9f};
};

// The slicer's own trail: a line piece of the given width between each pair of consecutive
// points, its ends drawn in along the piece, and line endings at the first and last point.
class TrailBuilder {
public:
    static void AddLinePieces(TrailMesh& mesh, const std::vector<Vec2>& points, const TrailSettings& s);
    static void AddLineEnding(TrailMesh& mesh, Vec2 at, Vec2 direction, const TrailSettings& s);
    static TrailMesh Build(const std::vector<Vec2>& points, const TrailSettings& s);
};

} // namespace core
