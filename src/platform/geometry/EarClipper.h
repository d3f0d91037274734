#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Polygon.h"
#include "geometry/Triangulation.h"

namespace geom::detail {

// Ear clipping: holes are bridged into the outer ring, then ears are clipped until nothing is
// left. It takes any input, rings that cross or touch included, which is why it stays beside
// the sweep (SweepTriangulator): outlines that the sweep refuses are triangulated here. Working
// state: vertex positions plus one circular doubly-linked list that becomes the single outer ring
// once the holes are bridged in.
class EarClipper {
public:
    // Returns false when the outline has no area.
    bool Build(const Polygon& poly);
    void Clip(std::vector<IndexTriangle>& out);

    std::vector<double> x, y;

private:
    int AddNode(double px, double py);
    int LinkRing(const Ring& ring);
    double OrientNode(int a, int b, int c) const { return Orient(x[a], y[a], x[b], y[b], x[c], y[c]); }
    bool Same(int a, int b) const { return x[a] == x[b] && y[a] == y[b]; }
    bool LocallyInside(int a, double bx, double by) const;
    int FindBridge(int holeNode);
    void BridgeHole(int holeNode);
    bool IsEar(int b) const;
    bool ReflexInside(int a, int b, int c) const;
    void IndexReflex();
    int CellX(double px) const;
    int CellY(double py) const;
    void Remove(int node);
    bool FilterDegenerate();

    std::vector<int> prev_, next_;
    std::vector<uint8_t> removed_;
    std::vector<int> reflex_;
    // Reflex vertices by grid cell, so that an ear only looks at those under its bounding box
    // instead of at all of them (which made clipping quadratic in the vertex count).
    std::vector<int> cellStart_, cellItems_;
    double gridX_ = 0.0, gridY_ = 0.0, cellScaleX_ = 0.0, cellScaleY_ = 0.0;
    int gridSize_ = 1;
    std::vector<int> duplicates_; // nodes sharing their position with another node
    std::vector<int> holeStarts_;
    int start_ = -1;
    int alive_ = 0;
};

} // namespace geom::detail
