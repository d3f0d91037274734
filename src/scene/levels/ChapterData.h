#pragma once
#include <map>
#include <string>

#include "core/Math.h"

// The colours a chapter gives one kind of scenery; a colour left out keeps the kind's own.
struct SceneryColors {
    bool hasColor = false, hasOutlineColor = false;
    core::Color color, outlineColor;
};

// One chapter of the game as the chapters file names it: the levels it holds, its title, the
// background its levels are played on and the colours of their scenery.
struct ChapterData {
    std::string title;
    bool bonus = false;          // the chapter of the bonus levels
    int firstLevel = 0, lastLevel = 0; // regular levels by play number, both included
    std::string background;      // a picture of the library
    bool hasFrame = false;       // a tint for the play field's frame (its walls and chute)
    core::Color frame;
    std::map<std::string, SceneryColors> scenery; // by scenery kind

    bool Holds(int levelNumber) const { return !bonus && levelNumber >= firstLevel && levelNumber <= lastLevel; }
};
