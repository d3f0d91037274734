#pragma once

// Physics layers of the play field: items and fresh pieces, and pieces that have passed the
// progress zone above the blender. Pieces keep the layer of the object they were cut from.
constexpr int kItemLayer = 10;
constexpr int kProgressedLayer = 18;

// The layers whose objects the blender and the lost-piece collider count.
constexpr bool IsPieceLayer(int layer) { return layer == kItemLayer || layer == kProgressedLayer; }
