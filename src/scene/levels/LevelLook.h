#pragma once
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Picture.h"

// The look of the chapter a level belongs to, on the root of the level: when the level is
// created, the play field's background (and its mirrored copies above and below) show the
// chapter's picture, and its frame (the side walls and the chute, painted near white) is tinted
// in the chapter's colour. It acts on the live level only (a template never wakes); every load
// builds the play field anew with its own look, so a level without one shows that.
class LevelLook : public core::Behaviour<LevelLook> {
public:
    std::string chapter;      // the chapter's title
    core::Picture background;      // empty: the play field's own
    core::Color frameTint = core::Color::White();

    void Awake() override;
};
