#pragma once
#include "core/Component.h"

// Opens the play field for the level it sits on (the root of a level): no side wall where the
// level is open at a side, so a piece thrown over the edge is lost; no chute where it has a pit,
// so what slides there falls past the blender. It acts on the live level only (a template never
// wakes) and changes nothing the next level load does not build anew.
class FieldOpenings : public core::Behaviour<FieldOpenings> {
public:
    bool openLeft = false, openRight = false, pitLeft = false, pitRight = false;

    void Awake() override;
};
