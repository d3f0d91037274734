/*
 * Builds a stroke's trail as one indexed triangle mesh. Build appends a rectangle for each pair of
 * neighbouring points and then a cap at each end of the stroke. The helpers append to the same
 * mesh through AddVertex, which keeps colours parallel to vertices and returns the index that the
 * triangles refer to.
 */
#include "slicing/TrailBuilder.h"

#include <cmath>

namespace core {

namespace {
int AddVertex(TrailMesh& m, Vec2 v, const Color& c) {
    m.vertices.push_back(v);
    m.colors.push_back(c);
    return static_cast<int>(m.vertices.size()) - 1;
}
} // namespace

void TrailBuilder::AddLinePieces(TrailMesh& mesh, const std::vector<Vec2>& points, const TrailSettings& s) {
    // With the default settings the inset is 0.2 * 0.1 = 0.02, so a piece 0.2 long is drawn 0.16
    // long, leaving gaps between pieces.
    const float inset = s.minVertexDistance * s.vertexSpacing;
    const float half = s.lineWidth * 0.5f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        const float len = Vec2::Distance(a, b);
        // A piece no longer than both insets would turn inside out; the second test keeps the
        // division by `len` away from zero.
        if (len <= 2 * inset || len <= 1e-6f) continue;
        const Vec2 d = (b - a) / len;
        const Vec2 n{-d.y * half, d.x * half};
        const Vec2 p = a + d * inset, q = b - d * inset;
        const int i0 = AddVertex(mesh, p + n, s.color);
        const int i1 = AddVertex(mesh, p - n, s.color);
        const int i2 = AddVertex(mesh, q - n, s.color);
        const int i3 = AddVertex(mesh, q + n, s.color);
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i0, i2, i3});
    }
}

void TrailBuilder::AddLineEnding(TrailMesh& mesh, Vec2 at, Vec2 direction, const TrailSettings& s) {
    if (s.lineEndingStyle == LineEnding::None) return;
    const float len = direction.Length();
    // A tap without movement has no direction, so its endings point up.
    const Vec2 d = len > 1e-6f ? direction / len : Vec2{0, 1};
    const Vec2 n{-d.y, d.x};
    const float along = s.lineEndSize * 0.5f, across = s.lineEndWidth * 0.5f;
    if (s.lineEndingStyle == LineEnding::Square) {
        const int i0 = AddVertex(mesh, at + d * along + n * across, s.color);
        const int i1 = AddVertex(mesh, at - d * along + n * across, s.color);
        const int i2 = AddVertex(mesh, at - d * along - n * across, s.color);
        const int i3 = AddVertex(mesh, at + d * along - n * across, s.color);
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i0, i2, i3});
        return;
    }
    const int edges = s.edgeCount < 3 ? 3 : s.edgeCount;
    // The rim vertices must directly follow the centre, because the triangles below compute their
    // indices from it.
    const int centre = AddVertex(mesh, at, s.color);
    for (int k = 0; k < edges; ++k) {
        const float t = 2 * kPi * static_cast<float>(k) / static_cast<float>(edges);
        AddVertex(mesh, at + d * (std::cos(t) * along) + n * (std::sin(t) * across), s.color);
    }
    // The modulo closes the fan: with 16 edges, the last triangle joins rim vertex 15 back to rim
    // vertex 0.
    for (int k = 0; k < edges; ++k)
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % edges});
}

TrailMesh TrailBuilder::Build(const std::vector<Vec2>& points, const TrailSettings& s) {
    TrailMesh mesh;
    AddLinePieces(mesh, points, s);
    // Both caps use the overall first-to-last direction.
    if (points.size() >= 2) {
        const Vec2 dir = points.back() - points.front();
        AddLineEnding(mesh, points.front(), dir, s);
        AddLineEnding(mesh, points.back(), dir, s);
    }
    return mesh;
}

} // namespace core
